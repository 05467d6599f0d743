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

// Eight lists side by side (value i of list l at x[i lanes + l]) and their
// masks; eight double-precision lanes for the passes.
using Floats = float __attribute__((vector_size(8 * sizeof(float))));
using Ints = int __attribute__((vector_size(8 * sizeof(float))));
using Lanes = double __attribute__((vector_size(8 * sizeof(double))));
using Flags = long long __attribute__((vector_size(8 * sizeof(double))));
static_assert(sizeof(Lanes) / sizeof(double) == lanes && sizeof(Floats) / sizeof(float) == lanes);

// Row i (0-based) of the eight lists into v.  (The helpers take and give
// their vectors by reference: a vector passed by value would change the
// calling convention between the instruction sets.)
#define KORVEL_LANEFN __attribute__((always_inline)) inline
KORVEL_LANEFN void row(const float* x, int i, Floats& v) {
  std::memcpy(&v, x + static_cast<std::ptrdiff_t>(i) * lanes, sizeof v);
}

// |x(i) - m| of row i, as std::fabs takes it: the sign bit cleared.
KORVEL_LANEFN void deviation(const float* x, int i, const Floats& m, Floats& d) {
  Floats v;
  row(x, i, v);
  v -= m;
  Ints bits;
  std::memcpy(&bits, &v, sizeof v);
  bits &= Ints{} + 0x7fffffff;
  std::memcpy(&d, &bits, sizeof d);
}

// The k-th smallest of the absolute deviations d(i) = |x(i) - m| of each of
// the eight lists, sorted ascending, around its median m, and the (k+1)-th
// when `next` is asked for (k < n).  Along a sorted list the deviations
// fall to the median and rise after it (a rounded difference never reverses
// the order of two values), so the deviations at or below any bound lie in
// one run of the list, and the k-th smallest is the least, over the runs of
// k values, of the larger deviation at the run's two ends.
KORVEL_LANEFN void kthdevs(const float* x, int n, const Floats& m, int k, Floats& kth, Floats* next) {
  const Floats far = Floats{} + std::numeric_limits<float>::infinity();
  Floats a = far, b = far, start, end;
  deviation(x, k - 1, m, end);  // the deviation at the run's upper end
  for (int lo = 0; lo + k <= n; ++lo) {
    deviation(x, lo, m, start);
    Floats top = end > start ? end : start;
    a = top < a ? top : a;
    if (lo + k == n) break;
    deviation(x, lo + k, m, end);  // the next run's upper end, and this run's one value more
    top = end > start ? end : start;
    b = top < b ? top : b;
  }
  kth = a;
  if (next) *next = b;
}

// The start of the biweight passes of each list of location_lanes: out[l]
// the median (or the quantile, or the one value), and for a list the passes
// work on, busy[l], its median t[l] and tuning times MAD cmad[l].  Only the
// quantiles need each list's hinges; the biweight's median and MAD are taken
// for the eight lists at once.
KORVEL_LANEFN void starts(int method, const float* x, int n, int k, float c, float* out, bool* busy, double* t, double* cmad) {
  for (int l = 0; l < lanes; ++l) {
    busy[l] = false;
    t[l] = 0;
    cmad[l] = 1;
  }
  if (n == 1 || method < 0) {
    for (int l = 0; l < k; ++l) {
      const float* v = x + l;
      if (n == 1) {
        out[l] = v[0];
        continue;
      }
      float median, uhinge, lhinge, hspread, xmin, xmax;
      mfs_sorted(v, n, lanes, median, uhinge, lhinge, hspread, xmin, xmax);
      out[l] = quantile(v, lanes, n, -static_cast<long long>(method), median, uhinge, lhinge);
    }
    return;
  }
  // the median of mfs: the mean of the middle value(s)
  const int h = n / 2;
  Floats lower, upper;
  row(x, n - h - 1, lower);
  row(x, h, upper);
  const Floats median = (lower + upper) / 2.0f;
  for (int l = 0; l < k; ++l) out[l] = median[l];
  if (n <= small_n) return;
  // the median absolute deviation from its two order statistics
  const int h1 = (n + 1) / 2, h2 = n - h1 + 1;
  Floats d1, after;
  kthdevs(x, n, median, h1, d1, h2 > h1 ? &after : nullptr);
  const Floats mad = (d1 + (h2 > h1 ? after : d1)) / 2.0f;
  for (int l = 0; l < k; ++l) {
    const float m = mad[l];
    if (m < mad_floor) continue;
    const double cm = static_cast<double>(c) * static_cast<double>(m);
    if (!(cm > 0)) continue;
    busy[l] = true;
    t[l] = median[l];
    cmad[l] = cm;
  }
}

}  // namespace

KORVEL_WIDE void location_lanes(int method, const float* x, int n, int k, float c, float* out, const double* wide) {
  assert(method != 1 && n >= 1 && k >= 1 && k <= lanes);
  double t0[lanes], cm[lanes];
  bool busy[lanes];
  starts(method, x, n, k, c, out, busy, t0, cm);
  if (std::none_of(busy, busy + lanes, [](bool b) { return b; })) return;
  // the passes of every busy lane side by side; each lane's sums are added
  // value by value in its list's order, a value outside the weights adding 0
  Lanes t, cmad;
  std::memcpy(&t, t0, sizeof t);
  std::memcpy(&cmad, cm, sizeof cmad);
  // the busy lanes hold 1 in live, the others 0 (a mask kept as doubles:
  // the comparisons then stay in the vector registers)
  Lanes live;
  for (int l = 0; l < lanes; ++l) live[l] = busy[l] ? 1.0 : 0.0;
  const Lanes zero = {}, one1 = zero + 1;
  for (int pass = 1; pass <= passes; ++pass) {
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
    // a zero sum leaves the lane at its median; the others take their step
    // (the quotient of a stopped lane is never used)
    live = sd == zero ? zero : live;
    live = sb == zero ? zero : live;
    const Lanes next = t + sc / sd;
    t = live > zero ? next : t;
    double any = 0;
    for (int l = 0; l < lanes; ++l) any += live[l];
    if (any == 0) return;
  }
  for (int l = 0; l < k; ++l)
    if (live[l] > 0) out[l] = static_cast<float>(t[l]);
}

KORVEL_WIDE void rows_without(const float* __restrict sorted, int n, const int* at, int k, float* __restrict rows,
                              double* __restrict wide) {
  Ints cut;  // the entry each list leaves out (none: the lists from k on)
  for (int l = 0; l < lanes; ++l) cut[l] = l < k ? at[l] : n;
  for (int i = 0; i + 1 < n; ++i) {
    const Floats here = Floats{} + sorted[i], after = Floats{} + sorted[i + 1];
    const Floats v = Ints{} + i >= cut ? after : here;
    std::memcpy(rows + static_cast<std::ptrdiff_t>(i) * lanes, &v, sizeof v);
    const Lanes d = __builtin_convertvector(v, Lanes);
    std::memcpy(wide + static_cast<std::ptrdiff_t>(i) * lanes, &d, sizeof d);
  }
}

KORVEL_WIDE void rows_of_counts(const float* __restrict sorted, const int* __restrict order, int* __restrict count,
                                int n, float* __restrict rows, double* __restrict wide) {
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
  // the value whose places hold the row; and the row in double precision
  Floats top = none;
  for (std::size_t i = 0; i < un; ++i) {
    Floats v;
    std::memcpy(&v, rows + i * width, sizeof v);
    top = v > top ? v : top;
    std::memcpy(rows + i * width, &top, sizeof top);
    const Lanes d = __builtin_convertvector(top, Lanes);
    std::memcpy(wide + i * width, &d, sizeof d);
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
