// paircor, devstat, pairr, cross: pair correlation over common years,
// constant stretches left out.
#include "signal/paircor.h"

#include <cmath>
#include <cstring>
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

// Four single-precision lanes: four pairs at a time, one lane each.
using Lanes = float __attribute__((vector_size(16)));

Lanes load(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void store(float* p, const Lanes& v) { std::memcpy(p, &v, sizeof v); }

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

void yearblock(Yearblock& blk, const float* const* starts, int n, int w) {
  blk.n = n;
  blk.w = w;
  const std::size_t un = static_cast<std::size_t>(n);
  blk.dev.resize(un * static_cast<std::size_t>(w));
  blk.st.resize(un);
  for (std::size_t k = 0; k < un; ++k) {
    const Devstat s = devstat(starts[k], w);
    blk.st[k] = s;
    for (int t = 0; t < w; ++t) blk.dev[static_cast<std::size_t>(t) * un + k] = starts[k][t] - s.mean;
  }
}

void blockcross(const Yearblock& blk, int a, float* sxy) {
  const std::size_t n = static_cast<std::size_t>(blk.n), ua = static_cast<std::size_t>(a);
  const std::size_t w = static_cast<std::size_t>(blk.w);
  const float* dev = blk.dev.data();
  std::size_t b = ua + 1;
  // sixteen pairs a time in four lanes of four
  for (; b + 16 <= n; b += 16) {
    Lanes c0{}, c1{}, c2{}, c3{};
    for (std::size_t t = 0; t < w; ++t) {
      const float* row = dev + t * n;
      const float d = row[ua];
      const Lanes dv = {d, d, d, d};
      c0 += dv * load(row + b);
      c1 += dv * load(row + b + 4);
      c2 += dv * load(row + b + 8);
      c3 += dv * load(row + b + 12);
    }
    store(sxy + b, c0);
    store(sxy + b + 4, c1);
    store(sxy + b + 8, c2);
    store(sxy + b + 12, c3);
  }
  for (; b + 4 <= n; b += 4) {
    Lanes c0{};
    for (std::size_t t = 0; t < w; ++t) {
      const float* row = dev + t * n;
      const float d = row[ua];
      const Lanes dv = {d, d, d, d};
      c0 += dv * load(row + b);
    }
    store(sxy + b, c0);
  }
  for (; b < n; ++b) {
    float c = 0;
    for (std::size_t t = 0; t < w; ++t) c += dev[t * n + ua] * dev[t * n + b];
    sxy[b] = c;
  }
}

}  // namespace signals
