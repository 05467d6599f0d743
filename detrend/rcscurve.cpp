// rcs_curve: the regional curve fitted to the age-aligned mean, its report
// lines, and its dialogue: the plot, the truncation of the curve and the
// change of the curve option.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "detrend/calind.h"
#include "detrend/curveopts.h"
#include "detrend/negend.h"
#include "detrend/rcs.h"
#include "detrend/windows.h"
#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "options/query.h"
#include "options/rdfree.h"
#include "plots/crnplt1.h"
#include "plots/pltdec1.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "state/store.h"

namespace detrend {

using kernel::Layout;

namespace {

constexpr float regional_slot = -2.0f;  // coef slot 7 of a regional curve
constexpr int start_curve_none = -999;  // first value of the sixth plot array: no start curve

void con(const Layout& l, std::initializer_list<kernel::Arg> a = {}) { kernel::uwrite(kernel::console_out, l, a); }

// The option legend of the report (from column 3).
constexpr std::array<std::string_view, 15> legend{{
    "  -5: friedman variable span smoother         f(i) = variable span smooth",
    "  -4: lowess robust smoother         f(i) = pct series length",
    "  -3: median smoothing               f(i) = median width in years",
    "  -2:  regional curve detrending      f(i) = one age-aligned curve",
    "  -1:  first-differences              f(i) = y(i) - y(i-1)",
    "   1:  neg expon curve, no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)",
    "   2:  neg expon curve, no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)",
    "   3:  neg expon curve, (general)     f(i) = a*exp(-b*t(i+p)) + d (any d)",
    "   4:  linear regression (any slope)  f(i) = +/-c*t(i) + d",
    "   5:  linear regression (neg slope)  f(i) = -c*t(i) + d   ",
    "   6:  horizontal line through mean   f(i) = mean(y(i)) = d",
    "   7:  hugershoff growth function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
    "   8:  general exponential (b = 1)    f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
    "  >9:  cubic smoothing spline         fixed 50 pct variance cutoff",
    " <-9:  cubic smoothing spline         pct n 50 pct variance cutoff",
}};

// The options the change question offers (from column 3).
constexpr std::array<std::string_view, 13> choices{{
    "  -5:  friedman super smoother        lower alpha (0-9) gives more local fit",
    "  -4:  robust lowess smoother         integer percent of series length",
    "  -3:  median smoothing               must have odd window length",
    "   1:  neg expon curve, no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)",
    "   2:  neg expon curve, no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)",
    "   3:  neg expon curve  (general)     f(i) = a*exp(-b*t(i+p)) + d (any d)",
    "   4:  linear regression (any slope)  f(i) = +/-c*t(i) + d",
    "   5:  linear regression (neg slope)  f(i) = -c*t(i) + d   ",
    "   6:  horizontal line through mean   f(i) = mean(y(i)) = d",
    "   7:  hugershoff growth function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
    "   8:  general exponential (b = 1)    f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
    "  >9: cubic smoothing spline         fixed 50 pct variance cutoff",
    " <-9: cubic smoothing spline         pct n 50 pct variance cutoff",
}};

bool batch_mode() {
  const std::string& b = driver::commands().batchmode;
  return b[0] == 'y' || b[0] == 'Y';
}

void report_head(int robdet) {
  static const Layout plain("(/1x,'|--------------- growth curve used for detrending tree-ring data --------------|')");
  static const Layout robust("(/1x,'|----------- robust growth curve used for detrending tree-ring data -----------|')");
  static const Layout optline("(1x,'  option'/)");
  static const Layout line("(2x,a)");
  static const Layout note("(/3x,'(a, b, c are coefficients, d is intercept or asymptote, p is pith offset)')");
  static const Layout cols("(/1x,'series   ident     option       a           b           c           d         p')");
  kernel::uwrite(series::luout, robdet == 1 ? plain : robust);
  kernel::uwrite(series::luout, optline);
  for (std::string_view l : legend) kernel::uwrite(series::luout, line, {l});
  kernel::uwrite(series::luout, note);
  kernel::uwrite(series::luout, cols);
}

void curve_line(int option, int width, std::span<const float, ncoef> coef) {
  static const Layout window("('   all     rcs ',i5,i7,8x,a)");
  static const Layout coefs("('   all     rcs ',i8,2x,4f12.6,i8)");
  const char* text = option == medianflt   ? "median smoothed rcs curve and window width"
                     : option == lowessflt ? "lowess smoothed rcs curve and window width"
                     : option == supersmooth ? "friedman variable span smoothed rcs curve"
                     : is_spline(option)   ? "spline smoothed rcs curve and window width"
                                           : nullptr;
  if (text) {
    kernel::uwrite(series::luout, window, {option, width, text});
    return;
  }
  const bool offset = option == negexpany || option == hugershoff || option == genexp;
  kernel::uwrite(series::luout, coefs,
                 {option, coef[0], coef[1], coef[2], coef[4], offset ? static_cast<int>(coef[5]) : 0});
}

}  // namespace

void rcs_curve(std::span<const float> mean, int l0, int shortest, std::span<float> curve, std::span<float> w5,
               std::span<float> w6, std::span<float> w7, std::span<float> w8, std::span<const int> depth,
               std::span<float, ncoef> coef, RcsFit& f) {
  static const Layout rule("(/1x,a)");
  static const Layout title("(/1x,'regional curve estimation')");
  static const Layout negative("(/1x,'*** rcs growth curve goes negative! ***'/1x,'year: ',i6,2x,f7.3)");
  static const Layout refit("(1x,'*** curve refitted with option 6: horizontal line through the mean ***')");
  static const Layout truncq("(/1x,'truncate the rcs curve? y/<n>/h',t45,'==> ',$)");
  static const Layout lenq("(1x,'new length must be <',i4,' years'/1x,'please enter the new rcs curve length',t45,'==> ',$)");
  static const Layout truncated("(16x,'*** rcs curve and data truncated at age: ',i5,' ***')");
  static const Layout changeq("(/1x,'change curve fit? y/<n>/h',t45,'==> ',$)");
  static const Layout optq("(1x,'enter new option (h for help)',t45,'==> ',$)");
  const auto& t = options::table();
  const auto& c = driver::commands();
  const int printout = t[options::printout], interact = t[options::interact], sumplots = t[options::sumplots];
  const int indexcalc = t[options::indexcalc];
  const bool batch = batch_mode();
  float* xwork = series::store().xwork();
  std::span<float> xw(xwork, static_cast<std::size_t>(kernel::maxlen));

  // 1.-4. heading, console, legend
  kernel::uwrite(series::luout, rule, {std::string(80, '=')});
  std::fill(coef.begin(), coef.end(), 0.0f);
  con(title);
  if (printout > 1) report_head(t[options::robdet]);
  f.len = l0;
  auto load_mean = [&] {
    std::copy_n(mean.begin(), f.len, xw.begin());
    std::copy_n(mean.begin(), f.len, w5.begin());
  };
  load_mean();

  // 5. the fit; `report` adds the curve line and the block plot
  auto fit = [&] {
    if (is_spline(f.option)) f.width = f.option;
    if (f.option == medianflt || f.option == lowessflt || f.option <= splinepct) {
      if (f.width > f.len) f.width = f.len;
      if (f.width < 0) f.width = static_cast<int>(static_cast<float>(-f.width) / 100.0f * static_cast<float>(f.len));
      if (f.option == medianflt && f.width % 2 == 0) f.width -= 1;
    }
    for (;;) {
      std::fill(coef.begin(), coef.end(), 0.0f);
      int n = f.len;
      detrend1(xw, curve, w6, w7, n, coef, f.option, kernel::maxlen, kernel::maxser, f.width);
      coef[6] = regional_slot;
      f.negative = false;
      int k = 0;
      for (int r = 1; r <= f.len && k == 0; ++r)
        if (!(curve[static_cast<std::size_t>(r - 1)] > 0)) k = r;
      if (k == 0) break;
      f.negative = true;
      con(negative, {k, curve[static_cast<std::size_t>(k - 1)]});
      if (!batch) {
        negative_pause();
        return;
      }
      // batch mode asks nothing: the horizontal line through the mean, as
      // the detrending passes refit a negative curve
      if (f.option == hmean) negative_end({});
      con(refit);
      f.option = hmean;
      f.width = 0;
      load_mean();
    }
    if (printout > 1) curve_line(f.option, f.width, coef);
    calind(xw, curve, f.len, indexcalc);
    if (printout == 4)
      plots::pltdec1(w5.data(), curve.data(), xwork, f.len, 1, block_length(f.len), series::luout, 4, interact);
  };
  fit();

  // 6. shown and asked only when wanted (in batch mode a negative curve has
  // been replaced before)
  auto wanted = [&] {
    return interact == 2 || interact == 3 || f.plotsw == 1 || f.negative || sumplots == 2 || sumplots == 3;
  };
  if (!wanted()) return;
  auto plot = [&] {
    std::copy_n(mean.begin(), f.len, w5.begin());
    std::fill_n(w6.begin(), f.len, 1.0f);
    w8[0] = static_cast<float>(start_curve_none);
    plots::crnplt1(w5.data(), curve.data(), w7.data(), xwork, w6.data(), w8.data(), depth.data(), f.len, 1, 1,
                   c.datafile, " rcs growth trend", " rcs residuals", "years", "measurements (y)", "years",
                   "indices (z)", 6, c.pltflag, f.plotsw, kernel::maxlen, coef.data(), f.option, driver::commands().datafile, driver::commands().batch());
  };
  for (bool first = true;; first = false) {
    // after a change of option the condition of step 6 is asked again
    if (!first && !wanted()) return;
    // 7. plot, 8. truncation
    plot();
    con(truncq);
    if (const char a = options::typed(1)[0]; a == 'y' || a == 'Y') {
      int v = 0;
      for (;;) {
        con(lenq, {l0});
        if (options::free_int(kernel::answer(), v) && v >= std::max(1, shortest) && v <= l0) break;
      }
      f.len = v;
      kernel::uwrite(series::luout, truncated, {f.len});
      load_mean();
      fit();
      plot();
    }
    // 9. change of the option
    for (;;) {
      char a = 'n';
      if (wanted()) {
        con(changeq);
        a = options::typed(1)[0];
        if (a == ' ') a = 'n';
      }
      if (a == 'h' || a == 'H') {
        show_choices(choices, true);
        continue;
      }
      if (a == 'n' || a == 'N') {
        if (!f.negative) return;
        negative_question({});  // returns on n: back to the plot
        break;
      }
      if (a != 'y' && a != 'Y') continue;
      con(optq);
      int v = 0;
      // a code no curve of this length can take counts as h: -3 and -4 on a curve
      // shorter than their smallest window would ask for a width forever
      if (!options::free_int(kernel::answer(), v) || !choice_ok(v, f.len)) {
        show_choices(choices, true);
        continue;
      }
      f.option = v;
      // the super smoother keeps alpha 0 here
      f.width = v == medianflt || v == lowessflt ? ask_window(v, f.len) : 0;
      load_mean();
      fit();
      break;  // the plot and the questions again
    }
  }
}

}  // namespace detrend
