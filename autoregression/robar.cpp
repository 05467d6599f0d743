// robar: plain and robust autoregression of one series.
#include "autoregression/robar.h"

#include <algorithm>
#include <cmath>

#include "autoregression/filters.h"
#include "kernel/capacity.h"
#include "kernel/memcof.h"
#include "kernel/qn.h"

namespace autoregression {

namespace {

constexpr int passes = 5;     // fits of the robust methods
constexpr float bound = 3.0f; // residuals beyond this many scales are cleaned out

void centre(std::span<float> x, int n) {
  float sum = 0.0f;
  for (int t = 0; t < n; ++t) sum += x[static_cast<std::size_t>(t)];
  const float m = sum / static_cast<float>(n);
  for (int t = 0; t < n; ++t) x[static_cast<std::size_t>(t)] -= m;
}

}  // namespace

float clean(float e, float s) {
  const float u = e / (bound * s);
  if (std::fabs(u) >= 1.0f) return 0.0f;
  return bound * s * u * std::exp(-std::exp(3.0f * (std::fabs(u) - 3.0f)));
}

void robar(int method, std::span<float> x, int n, std::span<float> w1, std::span<float> w2, std::span<float> w3,
           std::span<float> w4, std::span<float> w5, int maxp, int fixed, std::span<float> phi, int& p,
           float& rsq, int nmax) {
  p = 0;
  rsq = 0.0f;
  if (n < 1) return;
  for (auto s : {x, w2, w3, w4}) kernel::need_capacity(s.size(), n, "robar", "values");
  if (method != 1) kernel::need_capacity(w5.size(), n, "robar", "values");
  const auto len = static_cast<std::size_t>(n);
  std::copy_n(x.begin(), len, w4.begin());
  for (int k = 1; k <= passes; ++k) {
    kernel::memcof(x, n, maxp, p, rsq, phi, fixed, w1, w2, w3);
    if (method == 2 && k == passes) {
      albino(x, w1, n, p, phi, nmax);  // the cleaned series under the last fit
      for (std::size_t t = 0; t < len; ++t) w2[t] = x[t] + 1.0f;
    }
    if (method != 3 || k < passes) std::copy_n(w4.begin(), len, x.begin());
    albino(x, w1, n, p, phi, nmax);
    centre(x, n);
    if (method == 1) return;
    if (k == 1) std::copy_n(x.begin(), len, w5.begin());
    if (k == passes) {
      for (std::size_t t = 0; t < len; ++t) {
        w1[t] = w5[t] + 1.0f;
        if (method == 3) w2[t] = x[t] + 1.0f;
        w3[t] = w1[t] - w2[t] + 1.0f;
      }
      return;
    }
    // A scale of 0 would clean every residual away (and one value has no
    // scale): such a pass keeps its residuals as they are.
    const float s = n > 1 ? kernel::qn(x, n) : 0.0f;
    if (s > 0.0f)
      for (std::size_t t = 0; t < len; ++t) x[t] = clean(x[t], s);
    commie(x, w1, n, phi, p, nmax);
  }
}

}  // namespace autoregression
