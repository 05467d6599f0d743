// paircor, devstat, pairr, cross: pair correlation over common years,
// constant stretches left out.
#include "signal/paircor.h"

#include <cmath>
#include <span>

#include "kernel/pearsn.h"

namespace signals {

namespace {

bool constant(const float* x, int n) {
  for (int t = 1; t < n; ++t)
    if (x[t] != x[0]) return false;
  return true;
}

// K sums side by side: each its own accumulator, added in year order, so
// every sum is the one a single pair would form, while the K chains of
// additions overlap in the processor.
template <int K>
void crossk(const float* da, int n, const float* const* b, const float* m, float* sxy) {
  float acc[K] = {};
  const float* v[K];
  float mk[K];
#pragma GCC unroll 8
  for (int q = 0; q < K; ++q) {
    v[q] = b[q];
    mk[q] = m[q];
  }
  for (int t = 0; t < n; ++t) {
    const float d = da[t];
#pragma GCC unroll 8
    for (int q = 0; q < K; ++q) acc[q] += d * (v[q][t] - mk[q]);
  }
#pragma GCC unroll 8
  for (int q = 0; q < K; ++q) sxy[q] = acc[q];
}

}  // namespace

bool paircor(const float* a, const float* b, int n, float& r) {
  if (n < 2 || constant(a, n) || constant(b, n)) return false;
  float ia = 0, slope = 0;
  const auto un = static_cast<std::size_t>(n);
  kernel::pearsn(std::span<const float>(a, un), std::span<const float>(b, un), n, r, ia, slope);
  return true;
}

Devstat devstat(const float* a, int n) {
  Devstat s;
  if (n < 1) return s;
  float sum = 0;
  for (int t = 0; t < n; ++t) {
    sum += a[t];
    s.flat = s.flat && a[t] == a[0];
  }
  s.mean = sum / static_cast<float>(n);
  float ss = 0;
  for (int t = 0; t < n; ++t) {
    const float d = a[t] - s.mean;
    ss += d * d;
  }
  s.ss = ss;
  return s;
}

float pairr(float sxy, float sxx, float syy) {
  if (!(sxx > 0) || !(syy > 0)) return 0;
  const float root = std::sqrt(syy * sxx);
  return root > 0 ? sxy / root : 0.0f;
}

void cross(const float* da, int n, const float* const* b, const float* m, int k, float* sxy) {
  switch (k) {
    case 8: crossk<8>(da, n, b, m, sxy); break;
    case 7: crossk<7>(da, n, b, m, sxy); break;
    case 6: crossk<6>(da, n, b, m, sxy); break;
    case 5: crossk<5>(da, n, b, m, sxy); break;
    case 4: crossk<4>(da, n, b, m, sxy); break;
    case 3: crossk<3>(da, n, b, m, sxy); break;
    case 2: crossk<2>(da, n, b, m, sxy); break;
    case 1: crossk<1>(da, n, b, m, sxy); break;
    default: break;
  }
}

}  // namespace signals
