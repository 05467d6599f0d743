// moment, moment1: descriptive statistics of a series, all in single precision.
#include "kernel/moment.h"

#include <cassert>
#include <cmath>

#include "kernel/consts.h"

namespace kernel {

namespace {

// One routine for both twins: mask null means every position is valid.
// The only difference besides the mask is the divisor of ac1: moment divides
// by n, moment1 by the number of valid adjacent pairs.
void moments(const float* x, const int* mask, int n, float& ave, float& adev, float& sdev,
             float& var, float& skew, float& kurt, float& sens, float& ac1) {
  auto valid = [&](int i) { return mask == nullptr || mask[i] > 0; };
  ave = adev = sdev = var = skew = kurt = sens = ac1 = undefined;
  if (n < 1) return;

  int m = 0;
  float sum = 0;
  for (int i = 0; i < n; ++i) {
    if (!valid(i)) continue;
    sum += x[i];
    ++m;
  }
  // No valid value: nothing to divide by, every statistic stays undefined.
  if (m == 0) return;
  const float fm = static_cast<float>(m);
  ave = sum / fm;
  if (m == 1) return;

  float sabs = 0, s2 = 0, s3 = 0, s4 = 0;
  for (int i = 0; i < n; ++i) {
    if (!valid(i)) continue;
    const float d = x[i] - ave;
    sabs += std::fabs(d);
    const float d2 = d * d;
    s2 += d2;
    s3 += d2 * d;
    s4 += d2 * d2;
  }
  adev = sabs / fm;
  var = s2 / static_cast<float>(m - 1);

  // Mean sensitivity over adjacent pairs; a pair whose mean is not above 0
  // adds nothing but still counts in the divisor.
  int p = 0;
  float ssens = 0;
  for (int i = 0; i + 1 < n; ++i) {
    if (!valid(i) || !valid(i + 1)) continue;
    ++p;
    const float pm = (x[i] + x[i + 1]) / 2.0f;
    if (pm > 0) ssens += std::fabs(x[i + 1] - x[i]) / pm;
  }
  // moment1 with valid values but no valid adjacent pair keeps sens undefined.
  if (p > 0) sens = ssens / static_cast<float>(p);

  if (var <= 0) return;

  sdev = std::sqrt(var);
  skew = s3 / (sdev * sdev * sdev * fm);
  if (m >= 3) skew *= std::sqrt(std::fabs((fm - 1.0f) * fm)) / (fm - 2.0f) * (1.0f + 8.5f / fm);
  kurt = s4 / (var * var * fm);
  if (m >= 4) kurt *= (fm + 1.0f) * fm * fm / ((fm - 3.0f) * (fm - 2.0f) * (fm - 1.0f));

  // Autocorrelation of the values standardized by the population standard
  // deviation; the standardized values are formed here, so x is not touched.
  if (p == 0) return;
  const float sp = std::sqrt((fm - 1.0f) * var / fm);
  float sac = 0;
  for (int i = 0; i + 1 < n; ++i) {
    if (!valid(i) || !valid(i + 1)) continue;
    sac += ((x[i + 1] - ave) / sp) * ((x[i] - ave) / sp);
  }
  ac1 = sac / static_cast<float>(mask == nullptr ? n : p);
}

}  // namespace

void moment(std::span<const float> x, int n, float& ave, float& adev, float& sdev, float& var,
            float& skew, float& kurt, float& sens, float& ac1) {
  assert(n <= static_cast<int>(x.size()));
  moments(x.data(), nullptr, n, ave, adev, sdev, var, skew, kurt, sens, ac1);
}

void moment1(std::span<const float> x, std::span<const int> mask, int n, float& ave,
             float& adev, float& sdev, float& var, float& skew, float& kurt, float& sens,
             float& ac1) {
  assert(n <= static_cast<int>(x.size()) && n <= static_cast<int>(mask.size()));
  moments(x.data(), mask.data(), n, ave, adev, sdev, var, skew, kurt, sens, ac1);
}

}  // namespace kernel
