// pearsn, pearsn1: correlation and straight-line regression of two series.
#include "kernel/pearsn.h"

#include <cassert>
#include <cmath>

namespace kernel {

namespace {

// Both twins: mask null means every pair is used.  Two passes: means, then
// centred sums; every sum, mean and root in single precision.
void correlate(const float* x, const float* y, const int* mask, int n, float& r, float& a,
               float& b) {
  auto used = [&](int i) { return mask == nullptr || mask[i] > 0; };
  int m = 0;
  float sx = 0, sy = 0;
  for (int i = 0; i < n; ++i) {
    if (!used(i)) continue;
    sx += x[i];
    sy += y[i];
    ++m;
  }
  r = 0;
  b = 0;
  a = 0;
  if (m < 1) return;
  const float fm = static_cast<float>(m);
  const float xbar = sx / fm, ybar = sy / fm;
  a = ybar;
  if (m < 2) return;

  float sxx = 0, syy = 0, sxy = 0;
  for (int i = 0; i < n; ++i) {
    if (!used(i)) continue;
    const float dx = x[i] - xbar, dy = y[i] - ybar;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  // A constant series has no correlation and no slope: keep r = b = 0, a = mean(y).
  if (!(sxx > 0) || !(syy > 0)) return;
  const float sdy = std::sqrt(syy / (fm - 1.0f));
  const float sdx = std::sqrt(sxx / (fm - 1.0f));
  const float root = std::sqrt(syy * sxx);
  if (!(root > 0)) return;  // the product of two tiny sums can underflow to 0
  r = sxy / root;
  b = (sdy / sdx) * r;
  a = ybar - b * xbar;
}

}  // namespace

void pearsn(std::span<const float> x, std::span<const float> y, int n, float& r, float& a,
            float& b) {
  assert(n <= static_cast<int>(x.size()) && n <= static_cast<int>(y.size()));
  correlate(x.data(), y.data(), nullptr, n, r, a, b);
}

void pearsn1(std::span<const float> x, std::span<const float> y, std::span<const int> mask, int n,
             float& r, float& a, float& b) {
  assert(n <= static_cast<int>(x.size()) && n <= static_cast<int>(y.size()) &&
         n <= static_cast<int>(mask.size()));
  correlate(x.data(), y.data(), mask.data(), n, r, a, b);
}

}  // namespace kernel
