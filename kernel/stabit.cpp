#include "kernel/stabit.h"

#include <array>
#include <cassert>
#include <cmath>

#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/moment.h"
#include "kernel/spline.h"

namespace kernel {

namespace {

// Private work area, one entry per year (so n <= maxlen): the signed
// deviation of each year from the reference mean, later its ratio to the curve.
std::array<float, maxlen> ratio;

void check_length(int n, int cap) {
  if (n > cap || n > maxlen) {
    static const Layout l("(/t2,'*** chronology too long for variance stabilization:',i6,' years ***'/)");
    stop(message_text(l, {n}));
  }
}

// Mean and standard deviation of the years with cnt > floor (all years when
// floor is below every count), in one single-precision pass.
void meansd(std::span<const float> v, std::span<const int> cnt, int n, int floor, float& m, float& s) {
  float sum = 0.0f, sum2 = 0.0f;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (cnt[i] <= floor) continue;
    sum += v[i];
    sum2 += v[i] * v[i];
    ++k;
  }
  m = sum / static_cast<float>(k);
  const float var = (sum2 - m * m * static_cast<float>(k)) / static_cast<float>(k - 1);
  // A spread lost to cancellation is no spread.
  s = var > 0.0f ? std::sqrt(var) : 0.0f;
}

// Every year takes part in stabit: a count floor below any count.
constexpr int all_years = -2147483647 - 1;

// The common middle of both routines, over the years with cnt > floor:
// centre on m0, smooth the absolute deviations with the cutoff stiff, and
// leave the signed ratios of the deviations to the curve in `ratio`.
// Returns false when the curve cannot be used; fit is the spline's status.
bool ratios(std::span<float> x, std::span<float> c, std::span<const int> cnt, int n, int& stiff, int floor,
            float m0, SplineStatus& fit) {
  for (int i = 0; i < n; ++i) {
    if (cnt[i] <= floor) continue;
    ratio[i] = x[i] - m0;
    x[i] = std::fabs(ratio[i]);
  }
  if (stiff < -9)
    stiff = static_cast<int>(std::fabs(static_cast<float>(stiff) / 100.0f * static_cast<float>(n)));
  // A percent cutoff on a very short chronology can come to 0 years, for
  // which the spline is undefined.
  if (stiff == 0) return false;

  float p = 0.0f;
  fit = spline(n, x, c, p, stiff);
  if (c[0] == spline_short || c[0] == spline_singular) return false;
  // A curve of local spread that is not above 0 cannot divide the deviations.
  for (int i = 0; i < n; ++i)
    if (cnt[i] > floor && !(c[i] > 0.0f)) return false;
  for (int i = 0; i < n; ++i)
    if (cnt[i] > floor) ratio[i] = ratio[i] / c[i];
  return true;
}

// Brings the ratios to the reference mean and standard deviation.
void rescale(std::span<float> out, std::span<const int> cnt, int n, int floor, float m0, float s0, float mr,
             float sr) {
  for (int i = 0; i < n; ++i) {
    if (cnt[i] <= floor) continue;
    const float v = s0 * (ratio[i] - mr) / sr + m0;
    out[i] = v < 0.0f ? 0.0f : v;
  }
}

}  // namespace

SplineStatus stabit(std::span<float> x, std::span<float> c, std::span<float> out, std::span<const int> cnt, int n,
                    int& stiff) {
  check_length(n, maxlen);
  // Until the stabilized values are known, out holds the chronology as given.
  for (int i = 0; i < n; ++i) out[i] = x[i];
  if (n < spline_min_values) {
    if (n > 0) c[0] = spline_short;
    return SplineStatus::too_short;
  }
  SplineStatus fit = SplineStatus::ok;

  float m = 0.0f, s = 0.0f;
  meansd(x, cnt, n, all_years, m, s);
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (cnt[i] > 3) ++k;
  float m0 = m, s0 = s;
  if (k > n / 3) meansd(x, cnt, n, 3, m0, s0);
  if (!(s0 > 0.0f)) return fit;

  if (!ratios(x, c, cnt, n, stiff, all_years, m0, fit)) return fit;
  float mr = 0.0f, sr = 0.0f;
  meansd(ratio, cnt, n, all_years, mr, sr);
  if (!(sr > 0.0f) || !std::isfinite(sr)) return fit;
  rescale(out, cnt, n, all_years, m0, s0, mr, sr);
  return fit;
}

SplineStatus stabit1(std::span<float> x, std::span<float> c, std::span<float> out, std::span<const int> cnt,
                     int n, int& stiff, int declared) {
  check_length(n, declared);
  for (int i = 0; i < n; ++i)
    if (cnt[i] > 0) out[i] = x[i];
  if (n < spline_min_values) {
    if (n > 0) c[0] = spline_short;
    return SplineStatus::too_short;
  }
  SplineStatus fit = SplineStatus::ok;

  float m0, adev, s0, var, skew, kurt, sens, ac1;
  moment1(x, cnt, n, m0, adev, s0, var, skew, kurt, sens, ac1);
  // s0 is undefined (-99) for fewer than two years or no spread.
  if (!(s0 > 0.0f)) return fit;

  if (!ratios(x, c, cnt, n, stiff, 0, m0, fit)) return fit;
  float mr, sr;
  moment1(ratio, cnt, n, mr, adev, sr, var, skew, kurt, sens, ac1);
  if (!(sr > 0.0f) || !std::isfinite(sr)) return fit;
  rescale(out, cnt, n, 0, m0, s0, mr, sr);
  return fit;
}

}  // namespace kernel
