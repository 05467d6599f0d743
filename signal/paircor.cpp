// paircor, devstat, pairr, yearblock, blockcross, sitelanes, groupr: pair
// correlation over common years, constant stretches left out.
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

namespace {

// The cross products of column a of dev (n columns, w rows) with the
// columns b..n-1: sixty-four at a time in four sets of sixteen lanes, then
// sixteen at a time, then one by one; each still summed in year order.
KORVEL_WIDE void crosslanes(const float* dev, std::size_t n, std::size_t w, std::size_t ua, std::size_t b, float* sxy) {
  const Wide zero = {};
  for (; b + 64 <= n; b += 64) {
    Wide c0 = zero, c1 = zero, c2 = zero, c3 = zero;
    for (std::size_t t = 0; t < w; ++t) {
      const float* row = dev + t * n;
      const Wide dv = zero + row[ua];
      Wide v0, v1, v2, v3;
      std::memcpy(&v0, row + b, sizeof v0);
      std::memcpy(&v1, row + b + 16, sizeof v1);
      std::memcpy(&v2, row + b + 32, sizeof v2);
      std::memcpy(&v3, row + b + 48, sizeof v3);
      c0 += dv * v0;
      c1 += dv * v1;
      c2 += dv * v2;
      c3 += dv * v3;
    }
    std::memcpy(sxy + b, &c0, sizeof c0);
    std::memcpy(sxy + b + 16, &c1, sizeof c1);
    std::memcpy(sxy + b + 32, &c2, sizeof c2);
    std::memcpy(sxy + b + 48, &c3, sizeof c3);
  }
  for (; b + 16 <= n; b += 16) {
    Wide c0 = zero;
    for (std::size_t t = 0; t < w; ++t) {
      const float* row = dev + t * n;
      const Wide dv = zero + row[ua];
      Wide v0;
      std::memcpy(&v0, row + b, sizeof v0);
      c0 += dv * v0;
    }
    std::memcpy(sxy + b, &c0, sizeof c0);
  }
  for (; b < n; ++b) {
    float c = 0;
    for (std::size_t t = 0; t < w; ++t) c += dev[t * n + ua] * dev[t * n + b];
    sxy[b] = c;
  }
}

}  // namespace

void blockcross(const Yearblock& blk, int a, float* sxy) {
  const std::size_t ua = static_cast<std::size_t>(a);
  crosslanes(blk.dev.data(), static_cast<std::size_t>(blk.n), static_cast<std::size_t>(blk.w), ua, ua + 1, sxy);
}

namespace {

// The sums of series x with the lanes of two groups (a, b) over the years
// cut[0] .. cut[segs] - 1 (0-based: x[t], a[t * pairlanes + q]), lane q
// (0..rowlanes-1, those of b from pairlanes on) counting in segment s (years
// cut[s] .. cut[s + 1] - 1) when on[s * rowlanes + q] (len[q] years in all):
// two passes as devstat takes each stretch (sums, then squared deviations
// from the mean) and the cross products; a lane outside its years adds an
// exact 0, which leaves its sums as they are.  The two groups side by side
// keep more sums in flight.  out: the cross products and the two sums of
// squares (x, then y), rowlanes each.
KORVEL_WIDE void groupsums(const float* x, const float* a, const float* b, const int* cut, const int* on, int segs,
                           const float* len, float* out) {
  Wide na, nb;
  std::memcpy(&na, len, sizeof na);
  std::memcpy(&nb, len + pairlanes, sizeof nb);
  const Wide zero = {};
  Wide sxa = zero, sya = zero, sxb = zero, syb = zero;
  for (int s = 0; s < segs; ++s) {
    Widemask ina, inb;
    std::memcpy(&ina, on + s * rowlanes, sizeof ina);
    std::memcpy(&inb, on + s * rowlanes + pairlanes, sizeof inb);
    for (int t = cut[s]; t < cut[s + 1]; ++t) {
      const Wide vx = zero + x[t];
      Wide va, vb;
      std::memcpy(&va, a + static_cast<std::ptrdiff_t>(t) * pairlanes, sizeof va);
      std::memcpy(&vb, b + static_cast<std::ptrdiff_t>(t) * pairlanes, sizeof vb);
      sxa += ina ? vx : zero;
      sya += ina ? va : zero;
      sxb += inb ? vx : zero;
      syb += inb ? vb : zero;
    }
  }
  const Wide mxa = sxa / na, mya = sya / na, mxb = sxb / nb, myb = syb / nb;
  Wide sxxa = zero, syya = zero, sxya = zero, sxxb = zero, syyb = zero, sxyb = zero;
  for (int s = 0; s < segs; ++s) {
    Widemask ina, inb;
    std::memcpy(&ina, on + s * rowlanes, sizeof ina);
    std::memcpy(&inb, on + s * rowlanes + pairlanes, sizeof inb);
    for (int t = cut[s]; t < cut[s + 1]; ++t) {
      const Wide vx = zero + x[t];
      Wide va, vb;
      std::memcpy(&va, a + static_cast<std::ptrdiff_t>(t) * pairlanes, sizeof va);
      std::memcpy(&vb, b + static_cast<std::ptrdiff_t>(t) * pairlanes, sizeof vb);
      const Wide dxa = vx - mxa, dya = va - mya, dxb = vx - mxb, dyb = vb - myb;
      sxxa += ina ? dxa * dxa : zero;
      syya += ina ? dya * dya : zero;
      sxya += ina ? dxa * dya : zero;
      sxxb += inb ? dxb * dxb : zero;
      syyb += inb ? dyb * dyb : zero;
      sxyb += inb ? dxb * dyb : zero;
    }
  }
  std::memcpy(out, &sxya, sizeof sxya);
  std::memcpy(out + pairlanes, &sxyb, sizeof sxyb);
  std::memcpy(out + rowlanes, &sxxa, sizeof sxxa);
  std::memcpy(out + rowlanes + pairlanes, &sxxb, sizeof sxxb);
  std::memcpy(out + 2 * rowlanes, &syya, sizeof syya);
  std::memcpy(out + 2 * rowlanes + pairlanes, &syyb, sizeof syyb);
}

}  // namespace

void sitelanes(Sitelanes& site, const kernel::MatView<const float>& x, kernel::VecView<const int> from,
               kernel::VecView<const int> to, int nser, int years) {
  const int groups = (nser + pairlanes - 1) / pairlanes;
  site.nser = nser;
  site.years = years;
  site.v.assign(static_cast<std::size_t>(groups) * static_cast<std::size_t>(years) * pairlanes, 0.0f);
  site.run.assign(static_cast<std::size_t>(nser), 0);
  const kernel::MatView<float> lanes{site.v.data(), pairlanes, groups * years};
  for (int k = 1; k <= nser; ++k) {
    // lane q + 1 of group g: year t in column g * years + t
    const int g = (k - 1) / pairlanes, q = (k - 1) % pairlanes;
    for (int t = from(k); t <= to(k); ++t) lanes(q + 1, g * years + t) = x(t, k);
    int& most = kernel::vec(site.run)(k);
    for (int t = from(k), len = 0; t <= to(k); ++t) {
      len = t > from(k) && x(t, k) == x(t - 1, k) ? len + 1 : 1;
      most = std::max(most, len);
    }
  }
}

void groupr(int i, const kernel::MatView<const float>& x, const Sitelanes& site, int g, const Lanespans& span,
            float* r, bool* flat) {
  // one value over the years lo..hi: a run of equal values that long
  auto flatover = [&](int k, int lo, int hi) {
    if (kernel::vec(site.run)(k) < hi - lo + 1) return false;
    for (int t = lo + 1; t <= hi; ++t)
      if (x(t, k) != x(lo, k)) return false;
    return true;
  };
  // the lanes to sum: not flat over their years; the years where a lane
  // starts or stops counting, ascending, each once
  int lo[rowlanes], hi[rowlanes], cut[2 * rowlanes], ncut = 0;
  auto addcut = [&](int c) {
    int k = ncut;
    while (k > 0 && cut[k - 1] > c) --k;
    if (k > 0 && cut[k - 1] == c) return;
    std::copy_backward(cut + k, cut + ncut, cut + ncut + 1);
    cut[k] = c;
    ++ncut;
  };
  float len[rowlanes];
  for (int q = 0; q < rowlanes; ++q) {
    const int j = g * pairlanes + q + 1;
    lo[q] = 1;
    hi[q] = 0;
    len[q] = 1;
    if (span.lo[q] > span.hi[q] || j > site.nser) continue;
    flat[q] = flatover(i, span.lo[q], span.hi[q]) || flatover(j, span.lo[q], span.hi[q]);
    if (flat[q]) continue;
    lo[q] = span.lo[q];
    hi[q] = span.hi[q];
    len[q] = static_cast<float>(hi[q] - lo[q] + 1);
    addcut(lo[q] - 1);  // 0-based from here
    addcut(hi[q]);
  }
  if (ncut == 0) return;
  // the segments of years over which the same lanes count
  const int segs = ncut - 1;
  int on[(2 * rowlanes - 1) * rowlanes];
  for (int s = 0; s < segs; ++s)
    for (int q = 0; q < rowlanes; ++q) on[s * rowlanes + q] = lo[q] - 1 <= cut[s] && cut[s] < hi[q] ? -1 : 0;
  // the second group: group g again when the site has no more (its lanes all off)
  const float* b = site.group(g + 1 < (site.nser + pairlanes - 1) / pairlanes ? g + 1 : g);
  float out[3 * rowlanes];
  groupsums(&x(1, i), site.group(g), b, cut, on, segs, len, out);
  for (int q = 0; q < rowlanes; ++q)
    if (lo[q] <= hi[q]) r[q] = pairr(out[q], out[rowlanes + q], out[2 * rowlanes + q]);
}

}  // namespace signals
