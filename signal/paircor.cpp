// paircor, devstat, pairr, cross: pair correlation over common years,
// constant stretches left out.
#include "signal/paircor.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>

#include "kernel/pearsn.h"
#include "kernel/wide.h"

namespace signals {

namespace {

bool constant(const float* x, int n) {
  for (int t = 1; t < n; ++t)
    if (x[t] != x[0]) return false;
  return true;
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

namespace {

// Sixteen single-precision lanes, one stretch or one pair each.
using Wide = float __attribute__((vector_size(16 * sizeof(float))));
using Widemask = int __attribute__((vector_size(16 * sizeof(int))));

// devstat of sixteen stretches side by side: columns k0.. of the values laid
// out year by year (year t at dev + t n); each sum still runs through the
// years in order.  The columns then hold the deviations from each mean.
KORVEL_WIDE void blockstats(float* dev, std::size_t n, int w, std::size_t k0, float* mean, float* ss, float* unlike) {
  const Wide zero = {}, one = zero + 1;
  Wide sum = zero, u = zero, first;
  std::memcpy(&first, dev + k0, sizeof first);
  for (int t = 0; t < w; ++t) {
    Wide v;
    std::memcpy(&v, dev + static_cast<std::size_t>(t) * n + k0, sizeof v);
    sum += v;
    u += v == first ? zero : one;
  }
  const Wide m = sum / static_cast<float>(w);
  Wide s = zero;
  for (int t = 0; t < w; ++t) {
    float* row = dev + static_cast<std::size_t>(t) * n + k0;
    Wide v;
    std::memcpy(&v, row, sizeof v);
    const Wide d = v - m;
    s += d * d;
    std::memcpy(row, &d, sizeof d);
  }
  std::memcpy(mean, &m, sizeof m);
  std::memcpy(ss, &s, sizeof s);
  std::memcpy(unlike, &u, sizeof u);
}

// The masks of the four rounds of a 16 x 16 transpose: round d swaps the
// d x d blocks off the diagonal of every 2d x 2d block; row i (bit d clear)
// takes the first mask over rows i and i + d, row i + d the second.
struct Swapmasks {
  Widemask lo[4], hi[4];
  Swapmasks() {
    for (int r = 0, d = 8; r < 4; ++r, d /= 2)
      for (int c = 0; c < 16; ++c) {
        lo[r][c] = (c & d) == 0 ? c : 16 + c - d;
        hi[r][c] = (c & d) == 0 ? c + d : 16 + c;
      }
  }
};

// Lays out sixteen stretches year by year: value t of stretch q at
// out[t * stride + q] for t = 0..most-1; src[q] holds n[q] values, past them
// its first value again (0 for a stretch of none).  Sixteen years of the
// sixteen at a time, turned over in registers.
KORVEL_WIDE void layout(const float* const* src, const int* n, int most, float* out, std::size_t stride) {
  static const Swapmasks sm;
  Widemask lo[4], hi[4];
  for (int r = 0; r < 4; ++r) {
    lo[r] = sm.lo[r];
    hi[r] = sm.hi[r];
  }
  for (int t0 = 0; t0 < most; t0 += 16) {
    Wide row[16];
    for (int q = 0; q < 16; ++q) {
      if (n[q] >= t0 + 16) {
        std::memcpy(&row[q], src[q] + t0, sizeof row[q]);
        continue;
      }
      float part[16];
      const float first = n[q] > 0 ? src[q][0] : 0.0f;
      for (int c = 0; c < 16; ++c) part[c] = t0 + c < n[q] ? src[q][t0 + c] : first;
      std::memcpy(&row[q], part, sizeof row[q]);
    }
    for (int r = 0, d = 8; r < 4; ++r, d /= 2)
      for (int i = 0; i < 16; ++i)
        if ((i & d) == 0) {
          const Wide a = __builtin_shuffle(row[i], row[i + d], lo[r]);
          const Wide b = __builtin_shuffle(row[i], row[i + d], hi[r]);
          row[i] = a;
          row[i + d] = b;
        }
    const int t1 = std::min(16, most - t0);
    for (int t = 0; t < t1; ++t) std::memcpy(out + static_cast<std::size_t>(t0 + t) * stride, &row[t], sizeof row[t]);
  }
}

}  // namespace

void yearblock(Yearblock& blk, const float* const* starts, int n, int w) {
  blk.n = n;
  blk.w = w;
  const std::size_t un = static_cast<std::size_t>(n);
  blk.dev.resize(un * static_cast<std::size_t>(std::max(w, 0)));
  blk.st.resize(un);
  std::size_t k0 = 0;
  if (w >= 1) {
    // the values year by year, sixteen stretches at a time
    constexpr std::size_t lanes = sizeof(Wide) / sizeof(float);
    const int len[lanes] = {w, w, w, w, w, w, w, w, w, w, w, w, w, w, w, w};
    for (std::size_t k = 0; k + lanes <= un; k += lanes) layout(starts + k, len, w, blk.dev.data() + k, un);
    for (; k0 + lanes <= un; k0 += lanes) {
      float mean[lanes], ss[lanes], unlike[lanes];
      blockstats(blk.dev.data(), un, w, k0, mean, ss, unlike);
      for (std::size_t q = 0; q < lanes; ++q) blk.st[k0 + q] = {mean[q], ss[q], unlike[q] == 0};
    }
  }
  // the last few stretches one by one
  for (std::size_t k = k0; k < un; ++k) {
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

namespace {

using Pairs = Wide;
using Pairmask = Widemask;
static_assert(sizeof(Pairs) / sizeof(float) == pairlanes);

// The sums of the pairs laid out year by year in x and y (value t of lane q
// at t * pairlanes + q; past the lane's n years its first value again):
// two passes as devstat takes each stretch (sums, then squared deviations
// from the mean) and the cross products; a lane past its years adds 0,
// which leaves its sums as they are.  out: the cross products, the two sums
// of squares and the count of values unlike the first (x, then y).
KORVEL_WIDE void pairsums(const float* x, const float* y, const float* len, int most, float* out) {
  Pairs n, fx, fy;
  std::memcpy(&n, len, sizeof n);
  std::memcpy(&fx, x, sizeof fx);
  std::memcpy(&fy, y, sizeof fy);
  const Pairs zero = {}, one = zero + 1;
  Pairs sx = zero, sy = zero, ux = zero, uy = zero, t = zero;
  for (int i = 0; i < most; ++i, t += one) {
    Pairs vx, vy;
    std::memcpy(&vx, x + static_cast<std::ptrdiff_t>(i) * pairlanes, sizeof vx);
    std::memcpy(&vy, y + static_cast<std::ptrdiff_t>(i) * pairlanes, sizeof vy);
    const Pairmask in = t < n;
    sx += in ? vx : zero;
    sy += in ? vy : zero;
    ux += vx == fx ? zero : one;
    uy += vy == fy ? zero : one;
  }
  const Pairs mx = sx / n, my = sy / n;
  Pairs sxx = zero, syy = zero, sxy = zero;
  t = zero;
  for (int i = 0; i < most; ++i, t += one) {
    Pairs vx, vy;
    std::memcpy(&vx, x + static_cast<std::ptrdiff_t>(i) * pairlanes, sizeof vx);
    std::memcpy(&vy, y + static_cast<std::ptrdiff_t>(i) * pairlanes, sizeof vy);
    const Pairmask in = t < n;
    const Pairs dx = vx - mx, dy = vy - my;
    sxx += in ? dx * dx : zero;
    syy += in ? dy * dy : zero;
    sxy += in ? dx * dy : zero;
  }
  std::memcpy(out, &sxy, sizeof sxy);
  std::memcpy(out + pairlanes, &sxx, sizeof sxx);
  std::memcpy(out + 2 * pairlanes, &syy, sizeof syy);
  std::memcpy(out + 3 * pairlanes, &ux, sizeof ux);
  std::memcpy(out + 4 * pairlanes, &uy, sizeof uy);
}

}  // namespace

void pairsr(const Pairjob* jobs, int k, float* r, bool* flat, std::vector<float>& work) {
  int most = 1;
  float len[pairlanes];
  for (int q = 0; q < pairlanes; ++q) {
    len[q] = q < k ? static_cast<float>(jobs[q].n) : 1.0f;  // an unused lane: one value 0
    if (q < k) most = std::max(most, jobs[q].n);
  }
  const std::size_t rows = static_cast<std::size_t>(most) * pairlanes;
  work.resize(2 * rows);
  float* x = work.data();
  float* y = x + rows;
  const float* xs[pairlanes];
  const float* ys[pairlanes];
  int ns[pairlanes];
  for (int q = 0; q < pairlanes; ++q) {
    xs[q] = q < k ? jobs[q].x : nullptr;
    ys[q] = q < k ? jobs[q].y : nullptr;
    ns[q] = q < k ? jobs[q].n : 0;
  }
  layout(xs, ns, most, x, pairlanes);
  layout(ys, ns, most, y, pairlanes);
  float out[5 * pairlanes];
  pairsums(x, y, len, most, out);
  for (int q = 0; q < k; ++q) {
    flat[q] = out[3 * pairlanes + q] == 0 || out[4 * pairlanes + q] == 0;
    if (!flat[q]) r[q] = pairr(out[q], out[pairlanes + q], out[2 * pairlanes + q]);
  }
}

}  // namespace signals
