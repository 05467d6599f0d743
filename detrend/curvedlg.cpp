// curvedlg: the curve dialogue of one series in a detrending pass.
#include "detrend/curvedlg.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "detrend/curveopts.h"
#include "detrend/negend.h"
#include "detrend/windows.h"
#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/spline.h"
#include "kernel/units.h"
#include "options/rdfree.h"
#include "plots/crnplt1.h"
#include "state/logunits.h"

namespace detrend {

using kernel::Layout;

namespace {

constexpr int intdetr = 2;         // `interact`: interactive detrending
constexpr int intboth = 3;         // `interact`: interactive gap filling and detrending
constexpr int smooth_share = 10;   // the smooth line of the indices: cutoff n/10 years
constexpr int negative_alpha = 5;  // alpha of a super smoother chosen for a negative curve

// The option list of the dialogue, each line from column 1.
constexpr std::array<std::string_view, 13> option_lines{
    "  -5:  friedman super smoother        lower alpha (0-9) gives more local fit",
    "  -4:  robust lowess smoother         integer percent or fixed length of n",
    "  -3:  median smoothing               must have odd window length",
    "   1:  neg expon curve, no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)",
    "   2:  neg expon curve, no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)",
    "   3:  neg expon curve  (general)     f(i) = a*exp(-b*t(i)) + d   (any d)",
    "   4:  linear regression (any slope)  f(i) = +/-c*t(i) + d",
    "   5:  linear regression (neg slope)  f(i) = -c*t(i) + d   ",
    "   6:  horizontal line through mean   f(i) = mean(y(i)) = d",
    "   7:  hugershoff growth function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
    "   8:  general exponential (b = 1)    f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
    "  >9:  cubic smoothing spline         fixed 50 pct variance cutoff",
    " <-9:  cubic smoothing spline         pct n 50 pct variance cutoff",
};

// The sample depth handed to the plot (not drawn by kind 1): maxlen values.
std::vector<int>& depth() {
  static std::vector<int> d(kernel::maxlen, 0);
  return d;
}

std::string no_blanks(const std::string& id) {
  std::string s;
  for (char c : id)
    if (c != ' ') s += c;
  return s;
}

// Steps 1-2: the smooth line and the plot.
void draw(int& plot, SeriesFit& fit, const CurvePlot& p, std::span<float> w2, std::span<float, ncoef> coef,
          int pass, int det2) {
  std::fill_n(w2.begin(), p.n, 1.0f);
  if (!fit.negative) {
    fit.mustchange = false;
    // a cutoff of no whole year has no spline: the plot then shows no smooth line
    if (const int period = p.n / smooth_share; period >= 1) {
      float sp = 0;
      if (kernel::spline(p.n, std::span<const float>(p.x, static_cast<std::size_t>(p.n)), w2, sp, period) ==
          kernel::SplineStatus::singular)
        kernel::say(kernel::spline_singular_line);
    } else {
      w2[0] = kernel::spline_short;
    }
  } else {
    w2[0] = 0.0f;
  }
  const char* caption = pass == 2 ? " 2nd detrending  " : det2 == 0 ? " detrending      " : " 1st detrending  ";
  plots::crnplt1(p.w1, p.curve, p.w3, p.x, w2.data(), p.w4, depth().data(), p.n, p.first, 1, no_blanks(p.ident),
                 caption, " tree-ring indices", "years", "measurements (y)", "years", "indices (z)", 1,
                 p.flag, plot, kernel::maxlen, coef.data(), fit.opt, p.datafile, p.batch);
}

// One answer character of a yes/no question ('n' for an empty line).
char first_char(const std::string& a) { return a.empty() ? 'n' : a[0]; }

}  // namespace

bool curvedlg(int& interact, int& plot, SeriesFit& fit, const CurvePlot& p, std::span<float> w2,
              std::span<float, ncoef> coef, int pass, int det2, int passopt, bool scratch) {
  static const Layout change("(/1x,'change curve fit? y/<n>',t45,'==> ',$)");
  static const Layout cont("(1x,'continue interactive detrending? <y>/n',t45,'==> ',$)");
  static const Layout newopt("(/1x,'enter new option (h for help)',t45,'==> ',$)");
  for (;;) {
    const bool runs =
        interact == intdetr || interact == intboth || plot == 1 || fit.negative || fit.forced;
    char a = ' ';
    if (runs) {
      draw(plot, fit, p, w2, coef, pass, det2);
      for (;;) {
        kernel::uwrite(kernel::console_out, change);
        a = first_char(kernel::answer());
        if (a == 'y' || a == 'Y' || a == 'n' || a == 'N' || a == 'h' || a == 'H') break;
      }
    }
    if (a == 'n' || a == 'N') {
      kernel::uwrite(kernel::console_out, cont);
      const std::string c = kernel::answer();
      if (!c.empty() && (c[0] == 'n' || c[0] == 'N')) interact = plot = 0;
    } else if (a != ' ') {
      show_choices(option_lines, false);
      if (a == 'y' || a == 'Y') {
        kernel::uwrite(kernel::console_out, newopt);
        int v = 0;
        if (options::free_int(kernel::answer(), v) && choice_ok(v, p.n)) {
          fit.opt = v;
          fit.width = 0;
          if (fit.opt == supersmooth)
            fit.width = passopt != supersmooth && fit.negative ? negative_alpha : ask_alpha();
          else if (fit.opt == medianflt || fit.opt == lowessflt)
            fit.width = ask_window(fit.opt, p.n);
          return true;
        }
        show_choices(option_lines, false);
      }
    }
    // 7. a negative curve that was not replaced
    if (!fit.mustchange) return false;
    if (scratch)
      negative_question({series::luaux, series::lutmp});
    else
      negative_question({});
  }
}

}  // namespace detrend
