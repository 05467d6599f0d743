// biwgt: arithmetic mean, quantile or Tukey biweight of a set of values,
// chosen by the caller's method (the option `meanchron` for a chronology).
#include "kernel/biwgt.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "kernel/console.h"
#include "kernel/mfs.h"

namespace kernel {

namespace {

constexpr float mad_floor = 0.0001f;  // a MAD below this counts as no spread
constexpr int small_n = 5;            // up to this many values the biweight is the median
constexpr int passes = 4;             // biweight passes after the median start

// The q-th quantile of the sorted x(1..n): the extremes, hinges and median
// for 1, 100, 25, 75 and 50, otherwise the mean of x(i1) and x(i2) with
// p = q n / 100, i1 = int(p), i2 = int(p + 0.5).
float quantile(std::span<const float> x, int n, long long q, float median, float uhinge, float lhinge) {
  if (q == 1) return x[0];
  if (q == 25) return lhinge;
  if (q == 50) return median;
  if (q == 75) return uhinge;
  if (q == 100) return x[n - 1];
  const float p = static_cast<float>(q) * static_cast<float>(n) / 100.0f;
  // An index below 1 (p < 1) takes the smallest value, one above n the
  // largest, so the rule never reads outside the values.
  auto clamp = [n](float v) { return static_cast<int>(std::clamp(v, 1.0f, static_cast<float>(n))); };
  const int i1 = clamp(p), i2 = clamp(p + 0.5f);
  return (x[i1 - 1] + x[i2 - 1]) / 2.0f;
}

}  // namespace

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
    mean = quantile(x, n, -static_cast<long long>(v), median, uhinge, lhinge);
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
