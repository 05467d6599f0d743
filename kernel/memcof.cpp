/*
 * Fits an autoregressive model to a series, optionally skipping masked entries, by estimating one
 * reflection coefficient per order from forward and backward prediction errors. memcof and memcof1
 * only check sizes and hand off to burg. burg centres the series on the mean of the used entries
 * and raises the order one step at a time. Unless fixed is positive, it stops when a corrected
 * information criterion rises. Every return after centring adds the mean back, so callers get x
 * back as given, up to float rounding.
 */
#include "kernel/memcof.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernel/capacity.h"
#include "kernel/matview.h"
#include "kernel/spread.h"

namespace kernel {

namespace {

// Both twins: a null mask means every entry is used.  Spans are read 1-based
// through views so the steps read as described.
void burg(std::span<float> xs, const int* mask, int n, int maxp, int& p, float& rsq,
          std::span<float> phis, int fixed, std::span<float> w1s, std::span<float> w2s,
          std::span<float> w3s) {
  // A null mask gives a zero-length view that is never indexed, because used() tests the null
  // first.
  const VecView<const int> mv{mask, mask != nullptr ? n : 0};
  auto used = [&](int i) { return mask == nullptr || mv(i) > 0; };
  const VecView<float> x = vec(xs), phi = vec(phis), w1 = vec(w1s), w2 = vec(w2s), w3 = vec(w3s);

  need_capacity(xs.size(), n, "memcof", "values");
  need_capacity(w1s.size(), n - 1, "memcof", "forward errors");
  need_capacity(w2s.size(), n - 1, "memcof", "backward errors");
  need_capacity(phis.size(), maxp, "memcof", "coefficients");
  need_capacity(w3s.size(), maxp, "memcof", "kept coefficients");
  p = 0;
  rsq = 0.0f;
  int count = 0;
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) {
    if (used(i)) {
      sum += x(i);
      ++count;
    }
  }
  // With no used entries or maxp < 1, p and rsq stay zero and x is left untouched.
  if (count == 0 || maxp < 1) return;
  float fn = static_cast<float>(count);
  float mean = sum / fn;
  float ss = 0.0f;
  for (int i = 1; i <= n; ++i) {
    if (used(i)) {
      x(i) -= mean;
      ss += x(i) * x(i);
    }
  }
  float var0 = ss / fn;
  auto restore = [&] {
    for (int i = 1; i <= n; ++i)
      if (used(i)) x(i) += mean;
  };
  if (!has_spread(xs, mask, n) || var0 <= 0.0f) {  // a constant series: nothing to model
    restore();
    return;
  }
  // Criterion of the order-zero model; if the best order found scores worse than this, order 0 is
  // chosen instead.
  float aic0 = fn * std::log(var0) + 2.0f;

  // Forward errors start as x(1..n-1) and backward errors as x(2..n).
  for (int j = 1; j <= n - 1; ++j) {
    w1(j) = x(j);
    w2(j) = x(j + 1);
  }

  int order = 0;
  float var_prev = var0, aic_prev = 0.0f;
  for (int k = 1; k <= maxp; ++k) {
    float num = 0.0f, den = 0.0f;
    for (int j = 1; j <= n - k; ++j) {
      if (used(j)) {
        num += w1(j) * w2(j);
        den += w1(j) * w1(j) + w2(j) * w2(j);
      }
    }
    // errors that are all zero leave nothing to fit: no reflection
    phi(k) = den > 0.0f ? 2.0f * num / den : 0.0f;
    // |phi| <= 1 holds exactly; keep rounding from making the variance negative
    phi(k) = std::clamp(phi(k), -1.0f, 1.0f);
    // Each order scales the residual variance by 1 - phi², e.g. 2.0 with phi 0.5 gives 1.5.
    float var_k = var_prev * (1.0f - phi(k) * phi(k));
    float corr_den = fn - static_cast<float>(k) - 2.0f;
    float fk1 = static_cast<float>(k + 1);
    // without degrees of freedom for the correction the criterion counts as
    // infinite, and reaching it counts as a rise
    bool defined = corr_den > 0.0f;
    // Example: fn = 10, k = 1 gives corr_den 7 and a penalty of 4 + 12/7.
    float aic_k = defined ? fn * std::log(var_k) + 2.0f * fk1 + 2.0f * fk1 * static_cast<float>(k + 2) / corr_den
                          : std::numeric_limits<float>::infinity();
    // Recursion from the previous order's coefficients kept in w3.
    for (int i = 1; i <= k - 1; ++i) phi(i) = w3(i) - phi(k) * w3(k - i);

    if (fixed <= 0 && k >= 2 && (aic_k > aic_prev || !defined)) {
      order = k - 1;
      if (aic_prev > aic0) order = 0;
      break;
    }
    // Order maxp's coefficients are computed but not copied to w3, so the model kept is order maxp
    // - 1.
    if (k == maxp) {
      order = maxp - 1;
      break;
    }
    for (int i = 1; i <= k; ++i) w3(i) = phi(i);
    var_prev = var_k;
    aic_prev = aic_k;
    // Errors are updated only where both j and j + 1 are used.
    for (int j = 1; j <= n - k - 1; ++j) {
      if (used(j) && used(j + 1)) {
        w1(j) -= w3(k) * w2(j);
        w2(j) = w2(j + 1) - w3(k) * w1(j + 1);
      }
    }
  }

  p = order;
  for (int i = 1; i <= p; ++i) phi(i) = w3(i);
  rsq = p > 0 ? 1.0f - var_prev / var0 : 0.0f;
  restore();
}

}  // namespace

void memcof(std::span<float> x, int n, int maxp, int& p, float& rsq, std::span<float> phi, int fixed,
            std::span<float> w1, std::span<float> w2, std::span<float> w3) {
  burg(x, nullptr, n, maxp, p, rsq, phi, fixed, w1, w2, w3);
}

void memcof1(std::span<float> x, std::span<const int> mask, int n, int maxp, int& p, float& rsq,
             std::span<float> phi, int fixed, std::span<float> w1, std::span<float> w2,
             std::span<float> w3) {
  // memcof1 also needs a mask entry for each of the n values.
  need_capacity(mask.size(), n, "memcof1", "mask entries");
  burg(x, mask.data(), n, maxp, p, rsq, phi, fixed, w1, w2, w3);
}

}  // namespace kernel
