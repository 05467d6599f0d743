// biwgt: arithmetic mean, quantile or Tukey biweight of a set of values,
// chosen by the caller's method (the option `meanchron` for a chronology).
#include "kernel/biwgt.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "kernel/console.h"
#include "kernel/mfs.h"
#include "kernel/wide.h"

namespace kernel {

namespace {

constexpr float mad_floor = 0.0001f;  // a MAD below this counts as no spread
constexpr int small_n = 5;            // up to this many values the biweight is the median
constexpr int passes = 4;             // biweight passes after the median start

// The q-th quantile of the sorted x(1..n), x(i) at x[(i-1) stride]: the
// extremes, hinges and median for 1, 100, 25, 75 and 50, otherwise the mean
// of x(i1) and x(i2) with p = q n / 100, i1 = int(p), i2 = int(p + 0.5).
float quantile(const float* x, int stride, int n, long long q, float median, float uhinge, float lhinge) {
  auto at = [x, stride](int i) { return x[static_cast<std::ptrdiff_t>(i - 1) * stride]; };  // 1-based
  if (q == 1) return at(1);
  if (q == 25) return lhinge;
  if (q == 50) return median;
  if (q == 75) return uhinge;
  if (q == 100) return at(n);
  const float p = static_cast<float>(q) * static_cast<float>(n) / 100.0f;
  // An index below 1 (p < 1) takes the smallest value, one above n the
  // largest, so the rule never reads outside the values.
  auto clamp = [n](float v) { return static_cast<int>(std::clamp(v, 1.0f, static_cast<float>(n))); };
  const int i1 = clamp(p), i2 = clamp(p + 0.5f);
  return (at(i1) + at(i2)) / 2.0f;
}

// The k-th smallest (1-based) of the absolute deviations |x(i) - m| of
// x(1..n) sorted ascending, and the one after it (k < n), for the eight lists
// of x side by side (x(i) of list l at x[(i-1) lanes + l]) around m[l], into
// kth[l] and next[l].  The deviations of the values below m grow as x falls,
// those of the others as x rises (a rounded difference never reverses the
// order of two values): two sorted runs, whose first k values together are
// found by halving.  The lists' searches run interleaved, each halving its
// range a fixed number of times without a branch on the values (whose
// outcomes would be guessed wrong half the time); every search of a sorted
// order finds the same place.
void kthdevs(const float* x, int n, const float* m, int k, float* kth, float* next) {
  auto at = [x](int i, int l) { return x[static_cast<std::ptrdiff_t>(i) * lanes + l]; };  // 0-based
  // the least place in 0..len where less fails (less holds below it and
  // fails from it on), for every list at once: base[l]
  auto search = [](int len, int* base, auto less) {
    for (int l = 0; l < lanes; ++l) base[l] = 0;
    for (; len > 1; len -= len / 2) {
      const int half = len / 2;
#pragma GCC unroll 8
      for (int l = 0; l < lanes; ++l) base[l] += less(base[l] + half - 1, l) ? half : 0;
    }
    for (int l = 0; l < lanes; ++l) base[l] += len == 1 && less(base[l], l) ? 1 : 0;
  };
  // the values below m: the first run, from m outwards; m lies in the middle
  // of the values, so the count is found from there (a step or two at most
  // unless the values near m are equal)
  int below[lanes], lo[lanes];
  for (int l = 0; l < lanes; ++l) {
    int& c = below[l];
    for (c = n / 2; c > 0 && at(c - 1, l) >= m[l];) --c;
    while (c < n && at(c, l) < m[l]) ++c;
  }
  auto a = [&](int p, int l) { return std::fabs(at(below[l] - 1 - p, l) - m[l]); };
  auto b = [&](int q, int l) { return std::fabs(at(below[l] + q, l) - m[l]); };
  // i values of the first run and k - i of the second are the k smallest:
  // i the least in k - nb .. na with a(i) >= b(k - i - 1), or na; a place
  // below k - nb counts as passed and one from na on as not, unread
  search(k, lo, [&](int i, int l) {
    const int na = below[l], from = k - (n - na);
    const bool inside = i >= from && i < na;
    const int ia = inside ? i : 0, ib = inside ? k - i - 1 : 0;
    return i < from || (inside && a(ia, l) < b(ib, l));
  });
  for (int l = 0; l < lanes; ++l) {
    const int na = below[l], nb = n - na, i = lo[l], j = k - i;
    kth[l] = i == 0 ? b(j - 1, l) : j == 0 ? a(i - 1, l) : std::max(a(i - 1, l), b(j - 1, l));
    next[l] = i == na ? b(j, l) : j == nb ? a(i, l) : std::min(a(i, l), b(j, l));
  }
}

// Eight double-precision lanes, one list each, and their masks.
using Lanes = double __attribute__((vector_size(8 * sizeof(double))));
using Flags = long long __attribute__((vector_size(8 * sizeof(double))));
using Floats = float __attribute__((vector_size(8 * sizeof(float))));
static_assert(sizeof(Lanes) / sizeof(double) == lanes);

// The start of the biweight passes of each list of location_lanes: out[l]
// the median (or the quantile, or the one value), and for a list the passes
// work on, busy[l], its median t[l] and tuning times MAD cmad[l].
void starts(int method, const float* x, int n, int k, float c, float* out, bool* busy, double* t, double* cmad) {
  float median[lanes];
  bool mad[lanes];  // the lists that need their median absolute deviation
  bool any = false;
  for (int l = 0; l < lanes; ++l) {
    busy[l] = mad[l] = false;
    t[l] = 0;
    cmad[l] = 1;
    median[l] = x[l];
    if (l >= k) continue;
    const float* v = x + l;
    float& mean = out[l];
    if (n == 1) {
      mean = v[0];
      continue;
    }
    float uhinge, lhinge, hspread, xmin, xmax;
    mfs_sorted(v, n, lanes, median[l], uhinge, lhinge, hspread, xmin, xmax);
    mean = median[l];
    if (method < 0) {
      mean = quantile(v, lanes, n, -static_cast<long long>(method), median[l], uhinge, lhinge);
      continue;
    }
    mad[l] = n > small_n;
    any = any || mad[l];
  }
  if (!any) return;
  // the median absolute deviation from its two order statistics
  const int h1 = (n + 1) / 2, h2 = n - h1 + 1;
  float d1[lanes], after[lanes];
  kthdevs(x, n, median, h1, d1, after);
  for (int l = 0; l < lanes; ++l) {
    if (!mad[l]) continue;
    const float m = (d1[l] + (h2 > h1 ? after[l] : d1[l])) / 2.0f;
    if (m < mad_floor) continue;
    const double cm = static_cast<double>(c) * static_cast<double>(m);
    if (!(cm > 0)) continue;
    busy[l] = true;
    t[l] = median[l];
    cmad[l] = cm;
  }
}

}  // namespace

KORVEL_WIDE void location_lanes(int method, const float* x, int n, int k, float c, float* out, double* wide) {
  assert(method != 1 && n >= 1 && k >= 1 && k <= lanes);
  double t0[lanes], cm[lanes];
  bool busy[lanes];
  starts(method, x, n, k, c, out, busy, t0, cm);
  if (std::none_of(busy, busy + lanes, [](bool b) { return b; })) return;
  // the values in double precision, once for every pass
  for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(n) * lanes; i += lanes) {
    Floats f;
    std::memcpy(&f, x + i, sizeof f);
    const Lanes d = __builtin_convertvector(f, Lanes);
    std::memcpy(wide + i, &d, sizeof d);
  }
  // the passes of every busy lane side by side; each lane's sums are added
  // value by value in its list's order, a value outside the weights adding 0
  Lanes t, cmad;
  std::memcpy(&t, t0, sizeof t);
  std::memcpy(&cmad, cm, sizeof cmad);
  const Lanes zero = {}, one1 = zero + 1;
  for (int pass = 1; pass <= passes; ++pass) {
    bool any = false;
    for (bool b : busy) any = any || b;
    if (!any) break;
    Lanes sb = zero, sc = zero, sd = zero;
    for (int i = 0; i < n; ++i) {
      Lanes v;
      std::memcpy(&v, wide + static_cast<std::ptrdiff_t>(i) * lanes, sizeof v);
      const Lanes dev = v - t;
      const Lanes u = dev / cmad;
      const Lanes u2 = u * u;
      // |u| < 1 exactly when u^2 rounds below 1: the largest double below
      // 1, squared, rounds to the one below it
      const Flags in = u2 < one1;
      const Lanes one = 1 - u2;
      sb += in ? one * (1 - 5 * u2) : zero;
      sc += in ? dev * one * one : zero;
      sd += in ? one * one : zero;
    }
    for (int l = 0; l < lanes; ++l) {
      if (!busy[l]) continue;
      if (sd[l] == 0 || sb[l] == 0) {
        busy[l] = false;  // the mean stays the median
        continue;
      }
      t[l] = t[l] + sc[l] / sd[l];
    }
  }
  for (int l = 0; l < k; ++l)
    if (busy[l]) out[l] = static_cast<float>(t[l]);
}

KORVEL_WIDE void rows_of_counts(const float* sorted, const int* order, int* count, int n, float* rows) {
  constexpr auto width = static_cast<std::size_t>(lanes);
  const auto un = static_cast<std::size_t>(n);
  const Floats none = Floats{} - std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i <= un; ++i) std::memcpy(rows + i * width, &none, sizeof none);
  // each value marks the row where its places start in each resample; a
  // value drawn no time marks the row of the next one, which marks it again
  // later
  std::size_t at[width] = {};
  for (std::size_t r = 0; r < un; ++r) {
    int* cnt = count + static_cast<std::size_t>(order[r]) * width;
#pragma GCC unroll 8
    for (std::size_t l = 0; l < width; ++l) {
      rows[at[l] * width + l] = sorted[r];
      at[l] += static_cast<std::size_t>(cnt[l]);
    }
    std::fill_n(cnt, width, 0);
  }
  // each row the largest mark at or above it: the values ascend, so that is
  // the value whose places hold the row
  Floats top = none;
  for (std::size_t i = 0; i < un; ++i) {
    Floats v;
    std::memcpy(&v, rows + i * width, sizeof v);
    top = v > top ? v : top;
    std::memcpy(rows + i * width, &top, sizeof top);
  }
}

void biwgt(int method, std::span<float> x, std::span<float> work, float c, int n, float& mean, float& s,
           float& se, float& eff, int& iter, std::span<float> w) {
  assert(n < 1 || (static_cast<int>(x.size()) >= n && static_cast<int>(work.size()) >= n));
  const int v = method;
  iter = 0;
  if (n < 1) {
    mean = -999.0f;
    stop_after_pause("fatal error in biwgt: n is zero or negative");
  }
  if (n == 1) {
    mean = x[0];
    s = se = eff = 0;
    return;
  }

  const float fn = static_cast<float>(n);
  float sum = 0;
  for (int i = 0; i < n; ++i) sum += x[i];
  const float xbar = sum / fn;
  float ss = 0;
  for (int i = 0; i < n; ++i) ss += (x[i] - xbar) * (x[i] - xbar);
  const float var = ss / static_cast<float>(n - 1);
  if (v == 1) {
    mean = xbar;
    s = std::sqrt(var);
    se = s / std::sqrt(fn);
    eff = 1;
    return;
  }

  float median, uhinge, lhinge, hspread, xmin, xmax;
  mfs(x, n, median, uhinge, lhinge, hspread, xmin, xmax);
  if (v < 0) {
    mean = quantile(x.data(), 1, n, -static_cast<long long>(v), median, uhinge, lhinge);
    s = se = eff = 0;
    return;
  }

  // Biweight: start at the median, scale by the median absolute deviation.
  mean = median;
  const int h1 = (n + 1) / 2, h2 = n - h1 + 1;
  for (int i = 0; i < n; ++i) work[i] = std::fabs(x[i] - median);
  qcksrt(n, work);
  const float mad = (work[h1 - 1] + work[h2 - 1]) / 2.0f;
  if (mad < mad_floor && n > small_n) {
    s = mad;
    se = mad / std::sqrt(fn);
    return;
  }
  auto median_row = [&] {
    mean = median;
    s = 3.0f * mad * 0.5f;
    se = s / std::sqrt(fn);
    eff = 1;
  };
  if (n <= small_n) {
    median_row();
    return;
  }

  const double cmad = static_cast<double>(c) * static_cast<double>(mad);
  // A tuning constant that is not positive leaves no scale to work with.
  if (!(cmad > 0)) {
    median_row();
    return;
  }
  assert(static_cast<int>(w.size()) >= n);
  const double dn = n;
  double t = median, scale = 0;
  for (int k = 1; k <= passes; ++k) {
    double sa = 0, sb = 0, sc = 0, sd = 0;
    for (int i = 0; i < n; ++i) {
      const double dev = static_cast<double>(x[i]) - t;
      const double u = dev / cmad;
      if (!(std::fabs(u) < 1)) continue;
      const double u2 = u * u;
      const double one = 1 - u2;
      sa += dev * dev * (one * one) * (one * one);
      sb += one * (1 - 5 * u2);
      sc += dev * one * one;
      sd += one * one;
    }
    // A zero sum would divide by zero: fall back to the median and 1.5 MAD.
    if (sd == 0 || sb == 0) {
      median_row();
      return;
    }
    if (k >= 2) {
      for (int i = 0; i < n; ++i) {
        const double u = (static_cast<double>(x[i]) - t) / cmad;
        w[i] = std::fabs(u) < 1 ? static_cast<float>((1 - u * u) * (1 - u * u)) : 0.0f;
      }
    }
    t = t + sc / sd;
    scale = (dn / std::sqrt(dn - 1)) * std::sqrt(sa) / std::fabs(sb);
  }
  mean = static_cast<float>(t);
  s = static_cast<float>(scale);
  iter = passes - 1;
  se = s / std::sqrt(fn);
  eff = s > 0 ? var / (s * s) : 1.0f;
}

}  // namespace kernel
