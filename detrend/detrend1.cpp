// detrend1: one growth curve for one series by its curve option, with the
// fallbacks of the exponential and linear options.
#include "detrend/detrend1.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "detrend/amoeba.h"
#include "detrend/curve.h"
#include "detrend/curveopts.h"
#include "detrend/smoothers.h"
#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/matview.h"
#include "kernel/moment.h"
#include "kernel/spline.h"
#include "kernel/xmean.h"

namespace detrend {

namespace {

// Private work area of the super smoother: all weights 1 and the scratch
// table of 7 columns, one row per value (maxlen rows).
std::array<float, kernel::maxlen> ones = [] {
  std::array<float, kernel::maxlen> a{};
  a.fill(1.0f);
  return a;
}();
std::array<float, kernel::maxlen * 7> supscratch;

constexpr int supsmu_short = 40;        // below this many values the super smoother takes one fixed span
constexpr float supsmu_fixed_span = 0.3f;
constexpr int firstdiff_min = 5;        // values first differences need (four differences for the spline)
constexpr float bad_curve = -999.0f;    // curve value of an overflowing model

void mean_line(std::span<const float> y, std::span<float> fit, int n, std::span<float, ncoef> coef, int& opt) {
  float m;
  kernel::xmean(y, n, m);
  std::fill(coef.begin(), coef.end(), 0.0f);
  coef[4] = m;
  std::fill(fit.begin(), fit.begin() + n, m);
  opt = hmean;
}

void line(std::span<const float> y, std::span<float> fit, int n, std::span<float, ncoef> coef) {
  std::fill(coef.begin(), coef.end(), 0.0f);
  trend(n, y, fit, coef[2], coef[4]);
}

// A simplex fit of the given type from the start vertex v (type order); the
// note of a search stopped at its evaluation limit.
FitNote simplex(std::span<const float> y, std::span<float> fit, std::span<float> t, int n, int type,
             std::span<const float> v, std::array<float, 5>& best) {
  const auto vv = kernel::vec(v);
  const auto tv = kernel::vec(t), bestv = kernel::vec(best);
  std::array<float, simplex_mp * simplex_np> cells{};
  const kernel::MatView<float> p{cells.data(), simplex_mp, simplex_np};
  std::array<float, simplex_mp> vals{};
  std::array<float, simplex_np> psum{};
  const int ndim = type + 2;
  for (int j = 1; j <= ndim; ++j) p(1, j) = vv(j);
  for (int i = 1; i <= n; ++i) tv(i) = static_cast<float>(i);
  int iter = 0;
  float sse = 0;
  const bool limit = gamoeba(p, vals, psum, ndim, iter, type, simplex_nmax, n, t, y, fit, sse);
  best.fill(0);
  for (int j = 1; j <= ndim; ++j) bestv(j) = p(1, j);
  return limit ? FitNote{FitNote::simplex_limit, 0} : FitNote{};
}

void first_differences(std::span<float> y, std::span<float> fit, std::span<float> w1, int& n, int& singular) {
  // dy(i) is the value after yv(i): it becomes their difference
  const auto yv = kernel::vec(y), w1v = kernel::vec(w1), dy = yv.from(2);
  const int m = n - 1;
  for (int i = 1; i <= m; ++i) w1v(i) = dy(i);
  for (int i = m; i >= 1; --i) dy(i) = dy(i) - yv(i);
  yv(1) = kernel::missing;
  n = m;
  float p;
  if (kernel::spline(n, w1, fit, p, n / 3) == kernel::SplineStatus::singular) ++singular;
  // ratios of the undifferenced values to their spline, in place in w1
  for (int i = 0; i < n; ++i) w1[i] = w1[i] / fit[i];
  float md, sd, mr, sr, adev, var, skew, kurt, sens, ac1;
  kernel::moment(y.subspan(1, n), n, md, adev, sd, var, skew, kurt, sens, ac1);
  kernel::moment(w1, n, mr, adev, sr, var, skew, kurt, sens, ac1);
  // No spread in the differences or the ratios: every value is the mean ratio.
  const bool flat = sd == kernel::undefined || sr == kernel::undefined;
  for (int i = 1; i <= n; ++i) dy(i) = flat ? mr : (dy(i) - md) / sd * sr + mr;
}

// The spline of first differences needs a positive reference curve of the
// undifferenced values from the second year on.
bool spline_reference_positive(std::span<const float> y, std::span<float> fit, int n, int& singular) {
  float p;
  if (kernel::spline(n - 1, y.subspan(1), fit, p, (n - 1) / 3) == kernel::SplineStatus::singular) ++singular;
  for (int i = 0; i < n - 1; ++i)
    if (!(fit[i] > 0)) return false;
  return true;
}

// The running median of y; an input error forms no curve: the mean line
// takes its place.
FitNote median_curve(std::span<float> y, std::span<float> fit, std::span<float> w1, std::span<float> w2, int n,
                     std::span<float, ncoef> coef, int& opt, int maxlen, int& width) {
  std::copy(y.begin(), y.begin() + n, w1.begin());
  int ier = 0, iter = 0;
  msmoor(w1, fit, w2, n, width, ier, iter, maxlen);
  if (ier == 20) return {FitNote::median_passes, 0};
  if (ier == 0) return {};
  mean_line(y, fit, n, coef, opt);
  return {FitNote::median_input, ier};
}

// The modified negative exponential of options 1 and 2, with their
// fallbacks to a straight line (1 -> 4, 2 -> 5) or the mean line (2 -> 6).
FitNote negexp_curve(std::span<float> y, std::span<float> fit, int n, std::span<float, ncoef> coef, int& opt) {
  const FitNote note = curve(n, y, fit, coef);
  if (coef[1] <= 0 || coef[4] < 0) {
    line(y, fit, n, coef);
    if (opt == negexp4) {
      opt = linear;
    } else if (coef[2] <= 0) {
      opt = linearneg;
    } else {
      mean_line(y, fit, n, coef, opt);
    }
  }
  return note;
}

}  // namespace

FitNote detrend1(std::span<float> y, std::span<float> fit, std::span<float> w1, std::span<float> w2, int& n,
                 std::span<float, ncoef> coef, int& opt, int maxlen, int /*maxser*/, int& width) {
  const auto w1v = kernel::vec(w1);
  FitNote note;
  int singular = 0;  // splines whose system could not be solved
  std::fill(coef.begin(), coef.end(), 0.0f);
  if (curve_option(opt) == nullptr || opt == nodetrend || opt == regional)
    kernel::stop(" *** detrend1: no growth curve for option " + std::to_string(opt));

  if (is_spline(opt)) {
    float p;
    if (kernel::spline(n, y, fit, p, spline_cutoff(opt, n)) == kernel::SplineStatus::singular) ++singular;
  } else {
    switch (opt) {
      case supersmooth: {
        for (int i = 1; i <= n; ++i) w1v(i) = static_cast<float>(i);
        const kernel::MatView<float> sc{supscratch.data(), std::max(n, 1), 7};
        const float span = n < supsmu_short ? supsmu_fixed_span : 0.0f;
        supsmu(n, w1, y, ones, 1, span, static_cast<float>(width), fit, sc);
        break;
      }
      case lowessflt: {
        // the span fraction whose window count trunc(f*n) is exactly `width`
        float f = static_cast<float>(width) / static_cast<float>(n);
        while (static_cast<int>(f * static_cast<float>(n)) < width) f = std::nextafter(f, 2.0f);
        lowess(y, fit, n, f);
        break;
      }
      case medianflt:
        note = median_curve(y, fit, w1, w2, n, coef, opt, maxlen, width);
        break;
      case firstdiff:
        if (n < firstdiff_min || !spline_reference_positive(y, fit, n, singular)) {
          mean_line(y, fit, n, coef, opt);
        } else {
          first_differences(y, fit, w1, n, singular);
        }
        break;
      case negexp4:
      case negexp5:
        note = negexp_curve(y, fit, n, coef, opt);
        break;
      case negexpany: {
        const std::array<float, 3> start{0, 0, 0};
        std::array<float, 5> b{};
        note = simplex(y, fit, w1, n, 1, start, b);  // A, C, D
        if (b[1] >= 0) {
          line(y, fit, n, coef);
          opt = linear;
        } else {
          coef[0] = b[0];
          coef[1] = std::fabs(b[1]);
          coef[4] = b[2];
        }
        break;
      }
      case linear:
      case linearneg:
        line(y, fit, n, coef);
        if (opt == linearneg && coef[2] > 0) mean_line(y, fit, n, coef, opt);
        break;
      case hmean:
        mean_line(y, fit, n, coef, opt);
        break;
      case hugershoff: {
        for (int i = 1; i <= n; ++i) w1v(i) = static_cast<float>(i);
        hughdi(w1, y, n, fit, coef, 0.0f);
        std::copy(fit.begin(), fit.begin() + n, w2.begin());
        const std::array<float, 5> start{coef[0], coef[1], coef[2], 0, 0};
        std::array<float, 5> b{};
        note = simplex(y, fit, w1, n, 3, start, b);  // A, B, C, P, D
        coef[0] = b[0];
        coef[1] = b[1];
        coef[2] = std::fabs(b[2]);
        coef[4] = b[4];
        coef[5] = b[3];
        coef[6] = static_cast<float>(hugershoff);
        break;
      }
      case genexp: {
        gexp(y, n, fit, w1, w2, coef, 0.0f);
        std::copy(fit.begin(), fit.begin() + n, w2.begin());
        const std::array<float, 4> start{coef[0], coef[1], 0, 0};
        std::array<float, 5> b{};
        note = simplex(y, fit, w1, n, 2, start, b);  // A, C, P, D
        std::fill(coef.begin(), coef.end(), 0.0f);
        coef[0] = b[0];
        coef[1] = 1.0f;
        coef[2] = std::fabs(b[1]);
        coef[4] = b[3];
        coef[5] = b[2];
        coef[6] = static_cast<float>(genexp);
        break;
      }
      default:
        break;
    }
  }

  // An overflowing model is an unusable curve, never a value that is not finite.
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(fit[i])) fit[i] = bad_curve;
  if (opt == hugershoff || opt == genexp)
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(w2[i])) w2[i] = bad_curve;
  if (singular > 0) note = {FitNote::spline_singular, singular};
  return note;
}

}  // namespace detrend
