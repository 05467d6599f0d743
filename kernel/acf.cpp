#include "kernel/acf.h"

#include <array>
#include <cmath>

#include "kernel/capacity.h"
#include "kernel/consts.h"
#include "kernel/matview.h"
#include "kernel/spread.h"

namespace kernel {

namespace {

// Running autoregressive coefficients of the recursion; one per lag, at
// most maxlen lags.
std::array<float, maxlen> phi_work;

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
  const VecView<float> v = vec(x);
  const VecView<const int> mv{mask, mask != nullptr ? n : 0};
  auto used = [&](int i) { return mask == nullptr || mv(i) > 0; };
  const VecView<float> acv = vec(ac);
  const VecView<float> pacv = vec(pac);
  const VecView<float> sev = vec(se);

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
    for (int k = 1; k <= lags; ++k) {
      acv(k) = 0.0f;
      pacv(k) = 0.0f;
      sev(k) = count > 0 ? 2.0f / root_n : 0.0f;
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
    acv(k) = s / fn;
  }

  // Durbin-Levinson: after step k, phi(1..k-1) is the order k-1 model.
  const VecView<const float> r = acv;
  const VecView<float> phi = vec(phi_work);
  pacv(1) = acv(1);
  for (int k = 2; k <= lags; ++k) {
    int q = k - 1;
    float pq = pacv(q);
    phi(q) = pq;
    if (k > 2) {
      for (int j = 1; j <= q / 2; ++j) {
        float a = phi(j), b = phi(q - j);
        phi(j) = a - pq * b;
        phi(q - j) = b - pq * a;  // the same cell again when j = q - j
      }
    }
    float s1 = 0.0f, s2 = 0.0f;
    for (int j = 1; j <= q; ++j) {
      s1 += phi(j) * r(k - j);
      s2 += phi(j) * r(j);
    }
    float den = 1.0f - s2;
    // a perfectly predictable series leaves nothing to divide by
    pacv(k) = den != 0.0f ? (r(k) - s1) / den : 0.0f;
  }

  sev(1) = 2.0f / root_n;
  float sq = 0.0f;
  for (int k = 2; k <= lags; ++k) {
    sq += r(k - 1) * r(k - 1);
    sev(k) = 2.0f * std::sqrt(1.0f + 2.0f * sq) / root_n;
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
