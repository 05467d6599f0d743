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
#include "kernel/console.h"
#include "kernel/spline.h"
#include "plots/crnplt1.h"
#include "detrend/trnreport.h"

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

// The summary of serstats columns 1-10 over the nser series, stored in rows
// 1-8 of each column.
void summarize(kernel::MatView<float> ss, int nser) {
  for (int c = 1; c <= 10; ++c) {
    std::span<float> col(&ss(1, c), static_cast<std::size_t>(std::max(nser, 8)));
    float ave, adev, sdev, var, skew, kurt, sens, ac1;
    kernel::moment(col, nser, ave, adev, sdev, var, skew, kurt, sens, ac1);
    float median, uhinge, lhinge, hspread, xmin, xmax;
    kernel::mfs(col, nser, median, uhinge, lhinge, hspread, xmin, xmax);
    const float rows[8] = {ave, sdev, median, hspread, xmin, lhinge, uhinge, xmax};
    for (int k = 1; k <= 8; ++k) ss(k, c) = rows[k - 1];
  }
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

namespace {

// The statistics of one series before and after its transformation.
struct TrnSeries {
  float skew0 = 0, r1 = 0, p = 0;  // skewness, spread-versus-level correlation and power before
  int m = 0;                       // spread-versus-level pairs before
  float ave = 0, sdev = 0, skew = 0, kurt = 0, sens = 0, ac1 = 0;  // moments after
  float r2 = 0, b2 = 0;  // correlation and slope after
  bool kept = false;     // the values were left as they were
};

// transform_series: v(1..n) transformed in place by code (level `mode` of the
// spread-versus-level pairs), mapped back onto its own minimum and maximum.
TrnSeries transform_series(kernel::VecView<float> v, int code, int mode, TrnWork& w) {
  const int n = v.size();
  TrnSeries t;
  std::copy_n(v.begin(), n, w.w4.begin());
  std::copy_n(v.begin(), n, w.w1.begin());
  float ave, adev, sdev, var, skew, kurt, sens, ac1;
  kernel::moment(w.w1, n, ave, adev, sdev, var, skew, kurt, sens, ac1);
  t.skew0 = skew;
  float vmin, vmax;
  range_of(w.w1, n, w.w2, vmin, vmax);
  const float range = vmax - vmin;

  float b = 0;
  spread_level(w.w1, n, mode, w.w5, w.w6, t.m, t.r1, b);
  t.p = 1.0f - b;
  if (t.p < p_least) t.p = 0;
  if (t.p > 1) t.p = 1;

  // Codes 1-3 and the power transform change the values; any other code
  // leaves them exactly as they are (no rescaling either).
  t.kept = code < 1;
  if (!t.kept) {
    for (int k = 0; k < n; ++k) {
      float& z = w.w1[static_cast<std::size_t>(k)];
      z = transform_value(z, code, t.p);
    }
    float tmin, tmax;
    range_of(w.w1, n, w.w2, tmin, tmax);
    if (tmax > tmin) {
      for (int k = 0; k < n; ++k) {
        float& z = w.w1[static_cast<std::size_t>(k)];
        z = (z - tmin) * range / (tmax - tmin) + vmin;
      }
    } else {
      // transformed values without spread cannot be mapped back onto the
      // series' range: the series keeps its own values
      std::copy_n(w.w4.begin(), n, w.w1.begin());
      t.kept = true;
    }
  }
  std::copy_n(w.w1.begin(), n, v.begin());

  kernel::moment(w.w1, n, t.ave, adev, t.sdev, var, t.skew, t.kurt, t.sens, t.ac1);
  int m = 0;
  spread_level(w.w1, n, mode, w.w5, w.w6, m, t.r2, t.b2);
  return t;
}

// The statistics of series i into serstats and year-table row i.
void record(const TrnSeries& t, int i, kernel::MatView<float> ss, kernel::MatView<float> tab) {
  const float tabrow[6] = {t.skew0, t.r1, t.p, t.skew, t.r2, 1.0f - t.b2};
  for (int c = 1; c <= 6; ++c) tab(i, c) = tabrow[c - 1];
  const float ssrow[10] = {t.ave, t.sdev, t.skew, t.kurt, t.sens, t.ac1, static_cast<float>(t.m), t.r1, t.r2, t.p};
  for (int c = 1; c <= 10; ++c) ss(i, c) = ssrow[c - 1];
}

// The code of the transformation of a series as itn records it: the code for
// transform 1-3, else trunc(1000 p) or 4 (p below 0.004); 0 when kept.
int itn_code(const TrnSeries& t, int transform) {
  if (t.kept) return 0;
  if (transform < 4) return transform;
  const int k = static_cast<int>(1000.0f * t.p);
  return k > 3 ? k : 4;
}

// The series (w4) and the transformed series (w1) with their n/10-year
// splines (at least a one-year cutoff: 0 would have no frequency), as the
// two-panel transformation plot; "n" at its menu ends these plots.
void plot_series(TrnWork& w, int n, int first, std::string id, const TrnOptions& o, float p, int& plotsw) {
  const int cutoff = std::max(n / 10, 1);
  float sp = 0;
  if (kernel::spline(n, w.w4, w.w5, sp, cutoff) == kernel::SplineStatus::singular) trnreport::spline_singular();
  if (kernel::spline(n, w.w1, w.w6, sp, cutoff) == kernel::SplineStatus::singular) trnreport::spline_singular();
  std::erase(id, ' ');
  const std::vector<float> none(static_cast<std::size_t>(n), 0.0f);
  const float fit[7] = {};
  int method = 0;
  plots::crnplt1(w.w4.data(), w.w5.data(), none.data(), w.w1.data(), w.w6.data(), none.data(), nullptr, n, first, 1,
                 id, " original series", transformed_caption(o.transform, p), "years", "measurement (y)", "years",
                 "measurement (z)", 2, o.pltflag, plotsw, kernel::maxlen, fit, method, o.datafile, o.batch);
}

}  // namespace

void trnfrm(series::Tsi1& s, kernel::MatView<float> tab, const TrnOptions& o, TrnWork& w,
            std::span<float> serstats) {
  const kernel::MatView<float> ss{serstats.data(), kernel::maxser, serstat_cols};
  const int nser = s.nseries;
  const int mode = o.transform == 4 ? 2 : 1;  // level: the later value of a pair, or the pair mean
  int plotsw = o.transplot;
  trnreport::begin();
  const int f0 = s.detail(nser + 1, series::ify);
  for (int i = 1; i <= nser; ++i) {
    const std::string& id = s.idents[static_cast<std::size_t>(i - 1)];
    trnreport::which(i, id);
    const int code = o.batch ? s.detail(i, series::itn) : o.transform;
    const int row0 = s.detail(i, series::ify) - f0 + 1;
    // the span as the store holds it, never beyond its rows
    const int n = std::min(s.detail(i, series::ily) - s.detail(i, series::ify) + 1, kernel::maxlen - row0 + 1);
    if (row0 < 1 || n < 1) continue;
    const TrnSeries t = transform_series(kernel::VecView<float>{s.column(i), kernel::maxlen}.from(row0).first(n),
                                         code, mode, w);
    record(t, i, ss, tab);
    if (o.printout > 1) trnreport::row(i, id, ss);
    if (!o.batch) s.detail(i, series::itn) = itn_code(t, o.transform);
    if (plotsw == 1) plot_series(w, n, s.detail(i, series::ify), id, o, t.p, plotsw);
  }
  summarize(ss, nser);
  trnreport::summary(ss);
}

}  // namespace detrend
