// rcs_curve: the regional curve fitted to the age-aligned mean, its report
// lines, and its dialogue: the plot, the truncation of the curve and the
// change of the curve option.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "detrend/calind.h"
#include "detrend/curveopts.h"
#include "detrend/detreport.h"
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
#include "state/logunits.h"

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

// The regional curve in work: what its fit, plot and questions read and change.
struct RcsCurve {
  series::Tsi1& s;
  const RcsOptions& o;
  std::span<const float> mean;
  int l0, shortest;
  std::span<float> curve, w5, w6, w7, w8;
  std::span<const int> depth;
  std::span<float, ncoef> coef;
  RcsFit& f;
  std::span<float> xw;  // xwork: the mean, then its indices

  // the mean as the curve's length keeps it, into xwork and w5
  void load_mean() {
    std::copy_n(mean.begin(), f.len, xw.begin());
    std::copy_n(mean.begin(), f.len, w5.begin());
  }
  // the plot, the truncation question and the change question are wanted
  bool wanted() const {
    return o.interact == 2 || o.interact == 3 || f.plotsw == 1 || f.negative || o.sumplots == 2 || o.sumplots == 3;
  }
};

// The window of the option in values for the curve's length.
void window_in_values(RcsFit& f) {
  if (is_spline(f.option)) f.width = f.option;
  if (f.option == medianflt || f.option == lowessflt || f.option <= splinepct) {
    if (f.width > f.len) f.width = f.len;
    if (f.width < 0) f.width = static_cast<int>(static_cast<float>(-f.width) / 100.0f * static_cast<float>(f.len));
    if (f.option == medianflt && f.width % 2 == 0) f.width -= 1;
  }
}

// 5. The fit; a negative curve in batch mode is refitted as the mean line
// (as the detrending passes refit it), else it waits for the dialogue.
// Then the curve line, the mean's indices in xwork and the block plot.
void fit(RcsCurve& c) {
  RcsFit& f = c.f;
  window_in_values(f);
  for (;;) {
    std::fill(c.coef.begin(), c.coef.end(), 0.0f);
    int n = f.len;
    report::fit_note(
        detrend1(c.xw, c.curve, c.w6, c.w7, n, c.coef, f.option, kernel::maxlen, kernel::maxser, f.width));
    c.coef[6] = regional_slot;
    f.negative = false;
    int k = 0;
    for (int r = 1; r <= f.len && k == 0; ++r)
      if (!(c.curve[static_cast<std::size_t>(r - 1)] > 0)) k = r;
    if (k == 0) break;
    f.negative = true;
    report::rcs_negative(k, c.curve[static_cast<std::size_t>(k - 1)]);
    if (!c.o.batch) {
      negative_pause();
      return;
    }
    if (f.option == hmean) negative_end({});
    report::refitted();
    f.option = hmean;
    f.width = 0;
    c.load_mean();
  }
  if (c.o.printout > 1) report::rcs_curve_line(f.option, f.width, c.coef);
  calind(c.xw, c.curve, f.len, c.o.indexcalc);
  if (c.o.printout == 4)
    plots::pltdec1(c.w5.data(), c.curve.data(), c.xw.data(), f.len, 1, block_length(f.len), series::luout, 4,
                   c.o.interact);
}

// 7. The plot of the mean with its curve and indices.
void plot(RcsCurve& c) {
  std::copy_n(c.mean.begin(), c.f.len, c.w5.begin());
  std::fill_n(c.w6.begin(), c.f.len, 1.0f);
  c.w8[0] = static_cast<float>(start_curve_none);
  plots::crnplt1(c.w5.data(), c.curve.data(), c.w7.data(), c.xw.data(), c.w6.data(), c.w8.data(), c.depth.data(),
                 c.f.len, 1, 1, c.o.datafile, " rcs growth trend", " rcs residuals", "years", "measurements (y)",
                 "years", "indices (z)", 6, c.o.pltflag, c.f.plotsw, kernel::maxlen, c.coef.data(), c.f.option, c.o.datafile, c.o.batch);
}

// 8. The truncation question: a new length of the curve, refitted and shown.
// A length on which the curve option forms no curve (a spline on fewer than
// four ages, or with a cutoff below a year) is refused with a line that says
// so, and the truncation question comes again.
void truncation(RcsCurve& c) {
  static const Layout truncq("(/1x,'truncate the rcs curve? y/<n>/h',t45,'==> ',$)");
  static const Layout lenq("(1x,'new length must be <',i4,' years'/1x,'please enter the new rcs curve length',t45,'==> ',$)");
  static const Layout nofit("(1x,'*** curve option',i6,' fits no curve of length',i5,' ***')");
  int v = 0;
  for (;;) {
    con(truncq);
    if (const char a = options::typed(1)[0]; a != 'y' && a != 'Y') return;
    for (;;) {
      con(lenq, {c.l0});
      if (options::free_int(kernel::answer(), v) && v >= std::max(1, c.shortest) && v <= c.l0) break;
    }
    if (curve_fits(c.f.option, v)) break;
    con(nofit, {c.f.option, v});
  }
  c.f.len = v;
  report::rcs_truncated(c.f.len);
  c.load_mean();
  fit(c);
  plot(c);
}

// 9. The change question; true when the curve is done, false after a new
// option was fitted (the plot and the questions again).
bool change(RcsCurve& c) {
  static const Layout changeq("(/1x,'change curve fit? y/<n>/h',t45,'==> ',$)");
  static const Layout optq("(1x,'enter new option (h for help)',t45,'==> ',$)");
  for (;;) {
    char a = 'n';
    if (c.wanted()) {
      con(changeq);
      a = options::typed(1)[0];
      if (a == ' ') a = 'n';
    }
    if (a == 'h' || a == 'H') {
      show_choices(choices, true);
      continue;
    }
    if (a == 'n' || a == 'N') {
      if (!c.f.negative) return true;
      negative_question({});  // returns on n: back to the plot
      return false;
    }
    if (a != 'y' && a != 'Y') continue;
    con(optq);
    int v = 0;
    // a code no curve of this length can take counts as h: -3 and -4 on a curve
    // shorter than their smallest window would ask for a width forever
    if (!options::free_int(kernel::answer(), v) || !choice_ok(v, c.f.len)) {
      show_choices(choices, true);
      continue;
    }
    c.f.option = v;
    // the super smoother keeps alpha 0 here
    c.f.width = v == medianflt || v == lowessflt ? ask_window(v, c.f.len) : 0;
    c.load_mean();
    fit(c);
    return false;
  }
}

}  // namespace

void rcs_curve(series::Tsi1& s, const RcsOptions& o, std::span<const float> mean, int l0, int shortest,
               std::span<float> curve, std::span<float> w5, std::span<float> w6, std::span<float> w7,
               std::span<float> w8, std::span<const int> depth, std::span<float, ncoef> coef, RcsFit& f) {
  RcsCurve c{s, o, mean, l0, shortest, curve, w5, w6, w7, w8, depth, coef, f,
             std::span<float>(s.xwork(), static_cast<std::size_t>(kernel::maxlen))};
  // 1.-4. heading, console, legend
  report::rcs_rule();
  std::fill(coef.begin(), coef.end(), 0.0f);
  report::rcs_title();
  if (o.printout > 1) {
    report::listing_head(o.robdet, legend, true);
    report::listing_columns();
  }
  f.len = l0;
  c.load_mean();
  fit(c);
  // 6. shown and asked only when wanted (in batch mode a negative curve has
  // been replaced before); after a change of option the condition is asked again
  while (c.wanted()) {
    plot(c);
    truncation(c);
    if (change(c)) return;
  }
}

}  // namespace detrend
