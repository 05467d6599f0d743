// trnfrm: data transformation of every series, with the spread-versus-level
// power, the per-series report table and the summary of the statistics.
#include "detrend/trnfrm.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "detrend/mndf.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/matview.h"
#include "kernel/mfs.h"
#include "kernel/moment.h"
#include "kernel/pearsn.h"
#include "kernel/spline.h"
#include "kernel/units.h"
#include "plots/crnplt1.h"
#include "plots/power1.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "state/yeartable.h"
#include "state/store.h"

namespace detrend {

using kernel::Layout;

namespace {

using series::serstat_cols;
constexpr float sixth = 0.16666667f;  // the offset of ln(rt + 1/6)
constexpr float power_low = 0.01f;  // a value below it is raised to it before a power
constexpr float p_least = 0.05f;    // an estimated power below it becomes 0 (the logarithm)

// The spread-versus-level pairs of v(1..n) in `mode` and the least-squares
// line of log spread on log level: m pairs, correlation r, slope b (r = b = 0
// with fewer than two pairs, as pearsn has it).
void spread_level(std::span<const float> v, int n, int mode, std::span<float> lvl, std::span<float> spr, int& m,
                  float& r, float& b) {
  mndf(v, n, m, lvl, spr, mode);
  float a = 0;
  kernel::pearsn(lvl, spr, m, r, a, b);
}

// min and max of v(1..n) through a sorted copy in work.
void range_of(std::span<const float> v, int n, std::span<float> work, float& lo, float& hi) {
  std::copy_n(v.begin(), n, work.begin());
  kernel::qcksrt(n, work);
  lo = work[0];
  hi = work[static_cast<std::size_t>(n - 1)];
}

void report_header(bool first) {
  static const Layout start(
      "(/1x,'|------------------ statistics of transformed tree-ring data ------------------|'//"
      "t61,'spread vs level tests')");
  static const Layout head("(1x,'series   ident    mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2  power')");
  static const Layout again("(/1x,'series   ident    mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2  power')");
  if (first) kernel::uwrite(series::luout, start);
  kernel::uwrite(series::luout, first ? head : again);
}

// The summary of serstats columns 1-10 over the nser series, stored in rows
// 1-8 of each column and written to the report.
void summary(kernel::MatView<float> ss, int nser) {
  static const Layout head(
      "(/1x,'|------------- summary of transformed tree-ring series statistics -------------|'//"
      "t61,'spread vs level tests'/"
      "t16,'   mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2   power')");
  static const Layout row("(1x,a,t16,2f7.3,f8.3,4f7.3,f8.3,f8.3)");
  static const char* const labels[8] = {"arith mean",    "std deviation", "median",      "interquartile",
                                        "minimum value", "lower hinge",   "upper hinge", "maximum value"};
  for (int c = 1; c <= 10; ++c) {
    std::span<float> col(&ss(1, c), static_cast<std::size_t>(std::max(nser, 8)));
    float ave, adev, sdev, var, skew, kurt, sens, ac1;
    kernel::moment(col, nser, ave, adev, sdev, var, skew, kurt, sens, ac1);
    float median, uhinge, lhinge, hspread, xmin, xmax;
    kernel::mfs(col, nser, median, uhinge, lhinge, hspread, xmin, xmax);
    const float rows[8] = {ave, sdev, median, hspread, xmin, lhinge, uhinge, xmax};
    for (int k = 1; k <= 8; ++k) ss(k, c) = rows[k - 1];
  }
  kernel::uwrite(series::luout, head);
  for (int k = 1; k <= 8; ++k)
    kernel::uwrite(series::luout, row,
                   {labels[k - 1], ss(k, 1), ss(k, 2), ss(k, 3), ss(k, 4), ss(k, 5), ss(k, 6), ss(k, 8), ss(k, 9),
                    ss(k, 10)});
}

}  // namespace

float transform_value(float v, int code, float p) {
  switch (code) {
    case 1:
      return v > 0 ? std::log(v) : lnrt_floor;
    case 2: {
      // a value at or below -1/6 has no logarithm: it takes the floor of code 1
      const float a = v + sixth;
      return a > 0 ? std::log(a) : lnrt_floor;
    }
    case 3:
      // ln(v + sqrt(v^2 + 1)); a negative v through the odd symmetry, so that
      // the sum never cancels to 0
      if (v >= 0) return std::log(v + std::sqrt(v * v + 1.0f));
      return -std::log(-v + std::sqrt(v * v + 1.0f));
    default:
      break;
  }
  if (code < 4) return v;
  if (p <= 0) return v > 0 ? std::log(v) : power_floor;
  return std::pow(std::max(v, power_low), p);
}

namespace {

// The lower caption of the transformation plot by the transformation code.
std::string transformed_caption(int transform, float p) {
  static const Layout power("(' transformed series, p =',t26,f5.2)");
  switch (transform) {
    case 1: return " transformed series, ln(rt)";
    case 2: return " transformed series, ln(rt+1/6)";
    case 3: return " transformed series, inverse hypersine";
    default: break;
  }
  std::string c = kernel::format(power, {p});
  if (!c.empty() && c.back() == '\n') c.pop_back();
  return c;
}

}  // namespace

void trnfrm(float* x, std::span<float> w1, std::span<float> w2, std::span<float> w4, std::span<float> w5,
            std::span<float> w6, int* iyr, const std::vector<std::string>& ids, int nser, float* serstats) {
  static const Layout begin("(/1x,'transform the individual tree-ring series'/)");
  static const Layout which("(1x,i6,2x,a8)");
  static const Layout row("(1x,i5,2x,a8,2f7.3,f8.3,4f7.3,f8.3,f7.3)");
  const options::Icommands& t = options::table();
  const driver::Commands& c = driver::commands();
  auto& tab = driver::tsi2();
  const kernel::MatView<float> xs{x, kernel::maxlen, kernel::maxser};
  const kernel::MatView<int> det{iyr, kernel::maxser + 2, 10};
  const kernel::MatView<float> ss{serstats, kernel::maxser, serstat_cols};
  constexpr int ify = 1, ily = 2, itn = 4;

  const int transform = t[options::transform];
  const bool batch = c.batchmode[0] == 'y' || c.batchmode[0] == 'Y';
  const int mode = transform == 4 ? 2 : 1;  // level: the later value of a pair, or the pair mean
  const bool table = t[options::printout] > 1;
  int plotsw = t[options::transplot];

  kernel::uwrite(kernel::console_out, begin);
  const int f0 = det(nser + 1, ify);
  for (int i = 1; i <= nser; ++i) {
    kernel::uwrite(kernel::console_out, which, {i, ids[static_cast<std::size_t>(i - 1)]});
    const int code = batch ? det(i, itn) : transform;
    const int row0 = det(i, ify) - f0 + 1;
    // the span as the store holds it, never beyond its rows
    const int n = std::min(det(i, ily) - det(i, ify) + 1, kernel::maxlen - row0 + 1);
    if (row0 < 1 || n < 1) continue;
    float* v = &xs(row0, i);
    std::copy_n(v, n, w4.begin());
    std::copy_n(v, n, w1.begin());

    float ave, adev, sdev, var, skew, kurt, sens, ac1;
    kernel::moment(w1, n, ave, adev, sdev, var, skew, kurt, sens, ac1);
    tab.crntab(i, 1) = skew;
    float vmin, vmax;
    range_of(w1, n, w2, vmin, vmax);
    const float range = vmax - vmin;

    int m = 0;
    float r = 0, b = 0;
    spread_level(w1, n, mode, w5, w6, m, r, b);
    ss(i, 7) = static_cast<float>(m);
    tab.crntab(i, 2) = r;
    ss(i, 8) = r;
    float p = 1.0f - b;
    if (p < p_least) p = 0;
    if (p > 1) p = 1;
    ss(i, 10) = p;
    tab.crntab(i, 3) = p;

    // Codes 1-3 and the power transform change the values; any other code
    // leaves them exactly as they are (no rescaling either).
    bool kept = code < 1;
    if (!kept) {
      for (int k = 0; k < n; ++k) {
        float& z = w1[static_cast<std::size_t>(k)];
        z = transform_value(z, code, p);
      }
      float tmin, tmax;
      range_of(w1, n, w2, tmin, tmax);
      if (tmax > tmin) {
        for (int k = 0; k < n; ++k) {
          float& z = w1[static_cast<std::size_t>(k)];
          z = (z - tmin) * range / (tmax - tmin) + vmin;
        }
      } else {
        // transformed values without spread cannot be mapped back onto the
        // series' range: the series keeps its own values
        std::copy_n(w4.begin(), n, w1.begin());
        kept = true;
      }
    }
    std::copy_n(w1.begin(), n, v);

    kernel::moment(w1, n, ave, adev, sdev, var, skew, kurt, sens, ac1);
    tab.crntab(i, 4) = skew;
    ss(i, 1) = ave;
    ss(i, 2) = sdev;
    ss(i, 3) = skew;
    ss(i, 4) = kurt;
    ss(i, 5) = sens;
    ss(i, 6) = ac1;
    float r2 = 0, b2 = 0;
    spread_level(w1, n, mode, w5, w6, m, r2, b2);
    tab.crntab(i, 5) = r2;
    ss(i, 9) = r2;
    tab.crntab(i, 6) = 1.0f - b2;

    if (table) {
      if (i == 1 || i % 20 == 0) report_header(i == 1);
      kernel::uwrite(series::luout, row,
                     {i, ids[static_cast<std::size_t>(i - 1)], ss(i, 1), ss(i, 2), ss(i, 3), ss(i, 4), ss(i, 5),
                      ss(i, 6), ss(i, 8), ss(i, 9), ss(i, 10)});
    }
    if (!batch) {
      if (kept) det(i, itn) = 0;
      else if (transform < 4) det(i, itn) = transform;
      else {
        const int k = static_cast<int>(1000.0f * p);
        det(i, itn) = k > 3 ? k : 4;
      }
    }
    if (plotsw == 1) {
      // The series and the transformed series with their n/10-year splines
      // (at least a one-year cutoff: 0 would have no frequency), as the
      // two-panel transformation plot; "n" at its menu ends these plots.
      const int cutoff = std::max(n / 10, 1);
      float sp = 0;
      kernel::spline(n, w4, w5, sp, cutoff);
      kernel::spline(n, w1, w6, sp, cutoff);
      std::string id = ids[static_cast<std::size_t>(i - 1)];
      std::erase(id, ' ');
      const std::vector<float> none(static_cast<std::size_t>(n), 0.0f);
      const float fit[7] = {};
      int method = 0;
      plots::crnplt1(w4.data(), w5.data(), none.data(), w1.data(), w6.data(), none.data(), nullptr, n, det(i, ify),
                     1, id, " original series", transformed_caption(transform, p), "years", "measurement (y)",
                     "years", "measurement (z)", 2, c.pltflag, plotsw, kernel::maxlen, fit, method, driver::commands().datafile, driver::commands().batch());
    }
  }
  summary(ss, nser);
  // the transformation statistics of every series
  if (t[options::transplot] == 1 || t[options::sumplots] == 2 || t[options::sumplots] == 3)
    plots::power1(driver::tsi2(), nser, c.datafile, driver::commands().batch());
}

}  // namespace detrend
