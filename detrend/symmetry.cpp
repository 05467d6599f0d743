// symmetry: compounding power transformations toward the least skewed
// version of a chronology, rescaled to its own mean and spread.
#include "detrend/symmetry.h"

#include <algorithm>
#include <cmath>

#include "detrend/mndf.h"
#include "kernel/moment.h"
#include "kernel/pearsn.h"

namespace detrend {

namespace {

constexpr int cycles = 10;  // power transformations tried
constexpr int later = 2;    // level of a pair: its later year

}  // namespace

void symmetry(std::span<float> x, std::span<float> w1, std::span<float> w2, std::span<float> w3,
              std::span<float> w4, int n, std::span<const int> depth) {
  if (n < 1) return;
  const auto un = static_cast<std::size_t>(n);
  std::copy_n(x.begin(), un, w1.begin());
  std::copy_n(x.begin(), un, w4.begin());
  float m0, adev, s0, var, skew, kurt, sens, ac1;
  kernel::moment1(x, depth, n, m0, adev, s0, var, skew, kurt, sens, ac1);
  // no spread (or no two years): the skewness is undefined and nothing is
  // adjusted; nor when the moments themselves overflow
  if (!(s0 > 0) || !std::isfinite(s0) || !std::isfinite(skew)) return;
  float best = std::fabs(skew);
  float s = skew;
  float p = 1.0f;
  bool recorded = false;

  for (int k = 1; k <= cycles; ++k) {
    int m = 0;
    mndf1(w1, depth, n, m, w2, w3, later);
    float r = 0, a = 0, b = 0;
    kernel::pearsn(w2, w3, m, r, a, b);
    if ((s > 0 && b > 0) || (s < 0 && b < 0)) p = 1.0f - b;
    else if ((s > 0 && b < 0) || (s < 0 && b > 0)) p = 1.0f + b;
    // 0 to a power not above 0 is never formed, nor the reversed order of a
    // negative power: the cycles end here
    if (!(p > 0)) break;
    bool finite = true;
    for (std::size_t i = 0; i < un; ++i) {
      if (depth[i] <= 0) continue;
      w1[i] = std::pow(std::max(w1[i], 0.0f), p);
      finite = finite && std::isfinite(w1[i]);
    }
    if (!finite) break;  // compounding powers above 1 can overflow
    float mk, sk;
    kernel::moment1(w1, depth, n, mk, adev, sk, var, s, kurt, sens, ac1);
    // a version without spread has no skewness to go on from
    if (!(sk > 0) || !std::isfinite(sk) || !std::isfinite(s)) break;
    if (std::fabs(s) < best) {
      best = std::fabs(s);
      recorded = true;
      std::copy_n(w1.begin(), un, w4.begin());
    }
  }
  if (!recorded) return;
  float m4, s4;
  kernel::moment1(w4, depth, n, m4, adev, s4, var, skew, kurt, sens, ac1);
  if (!(s4 > 0)) return;  // the chosen version has no spread: keep the chronology
  for (std::size_t i = 0; i < un; ++i)
    if (depth[i] > 0) x[i] = (w4[i] - m4) / s4 * s0 + m0;
}

}  // namespace detrend
