#include "kernel/acf.h"

#include <array>
#include <cmath>

#include "kernel/capacity.h"
#include "kernel/consts.h"
#include "kernel/spread.h"

namespace kernel {

namespace {

// Running autoregressive coefficients of the recursion, 1-based (element 0
// unused); one per lag, at most maxlen lags.
std::array<float, maxlen + 1> phi_work;

// Both twins: a null mask means every entry is used.
void acf_core(std::span<float> x, const int* mask, int n, int nlag, std::span<float> ac,
              std::span<float> pac, std::span<float> se) {
  int lags = nlag + 1;
  if (lags < 1) return;
  need_capacity(maxlen, lags, "acf", "lags");
  need_capacity(ac.size(), lags, "acf", "autocorrelations");
  need_capacity(pac.size(), lags, "acf", "partial autocorrelations");
  need_capacity(se.size(), lags, "acf", "limits");
  need_capacity(x.size(), n, "acf", "values");
  auto used = [&](int i) { return mask == nullptr || mask[i - 1] > 0; };
  auto v = [&](int i) -> float& { return x[static_cast<std::size_t>(i - 1)]; };

  int count = 0;
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) {
    if (used(i)) {
      sum += v(i);
      ++count;
    }
  }
  float fn = static_cast<float>(count);
  float mean = count > 0 ? sum / fn : 0.0f;
  float ss = 0.0f;
  for (int i = 1; i <= n; ++i) {
    if (used(i)) ss += (v(i) - mean) * (v(i) - mean);
  }
  float sd = count > 0 ? std::sqrt(ss / fn) : 0.0f;
  float root_n = std::sqrt(fn);
  if (!has_spread(x, mask, n) || sd <= 0.0f) {
    // Nothing to correlate: no entries, or all used values equal.
    for (int k = 0; k < lags; ++k) {
      ac[k] = 0.0f;
      pac[k] = 0.0f;
      se[k] = count > 0 ? 2.0f / root_n : 0.0f;
    }
    return;
  }

  for (int i = 1; i <= n; ++i) {
    if (used(i)) v(i) = (v(i) - mean) / sd;
  }

  for (int k = 1; k <= lags; ++k) {
    float s = 0.0f;
    for (int i = k + 1; i <= n; ++i) {
      if (used(i) && used(i - k)) s += v(i) * v(i - k);
    }
    ac[k - 1] = s / fn;
  }

  // Durbin-Levinson: after step k, phi(1..k-1) is the order k-1 model.
  auto r = [&](int k) { return ac[static_cast<std::size_t>(k - 1)]; };
  auto& phi = phi_work;
  pac[0] = ac[0];
  for (int k = 2; k <= lags; ++k) {
    int q = k - 1;
    float pq = pac[q - 1];
    phi[q] = pq;
    if (k > 2) {
      for (int j = 1; j <= q / 2; ++j) {
        float a = phi[j], b = phi[q - j];
        phi[j] = a - pq * b;
        phi[q - j] = b - pq * a;  // the same cell again when j = q - j
      }
    }
    float s1 = 0.0f, s2 = 0.0f;
    for (int j = 1; j <= q; ++j) {
      s1 += phi[j] * r(k - j);
      s2 += phi[j] * r(j);
    }
    float den = 1.0f - s2;
    // a perfectly predictable series leaves nothing to divide by
    pac[k - 1] = den != 0.0f ? (r(k) - s1) / den : 0.0f;
  }

  se[0] = 2.0f / root_n;
  float sq = 0.0f;
  for (int k = 2; k <= lags; ++k) {
    sq += r(k - 1) * r(k - 1);
    se[k - 1] = 2.0f * std::sqrt(1.0f + 2.0f * sq) / root_n;
  }

  for (int i = 1; i <= n; ++i) {
    if (used(i)) v(i) = v(i) * sd + mean;
  }
}

}  // namespace

void acf1(std::span<float> x, std::span<const int> mask, int n, int nlag, std::span<float> ac,
          std::span<float> pac, std::span<float> se) {
  need_capacity(mask.size(), n, "acf1", "mask entries");
  acf_core(x, mask.data(), n, nlag, ac, pac, se);
}

void acf(std::span<float> x, int n, int nlag, std::span<float> ac, std::span<float> pac,
         std::span<float> se) {
  acf_core(x, nullptr, n, nlag, ac, pac, se);
}

}  // namespace kernel
