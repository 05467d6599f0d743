// Plain double-precision oracles of the data transformation: spread-versus-
// level pairs and their line, the power, the transformations mapped back onto
// a series' range, the moments of a series, Tukey's summary, and the
// symmetry adjustment of a chronology.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/oracles.h"

namespace trnoracle {

struct Line {
  int m = 0;       // pairs
  double r = 0, b = 0;
};

// Log level / log spread pairs of v (level: pair mean in mode 1, later value
// in mode 2; both above 0) and the least-squares line of log spread on log
// level (r = b = 0 with fewer than two pairs or no spread).
inline Line spread_level(const std::vector<double>& v, int mode) {
  std::vector<double> x, y;
  for (std::size_t i = 0; i + 1 < v.size(); ++i) {
    const double level = mode == 1 ? (v[i] + v[i + 1]) / 2 : v[i + 1];
    const double spread = std::fabs(v[i + 1] - v[i]);
    if (level > 0 && spread > 0) {
      x.push_back(std::log(level));
      y.push_back(std::log(spread));
    }
  }
  Line l;
  l.m = static_cast<int>(x.size());
  if (l.m < 2) return l;
  double mx = 0, my = 0;
  for (int k = 0; k < l.m; ++k) {
    mx += x[k];
    my += y[k];
  }
  mx /= l.m;
  my /= l.m;
  double sxx = 0, syy = 0, sxy = 0;
  for (int k = 0; k < l.m; ++k) {
    sxx += (x[k] - mx) * (x[k] - mx);
    syy += (y[k] - my) * (y[k] - my);
    sxy += (x[k] - mx) * (y[k] - my);
  }
  if (sxx <= 0 || syy <= 0) return l;
  l.r = sxy / std::sqrt(sxx * syy);
  l.b = sxy / sxx;
  return l;
}

// The power of a series: 1 - slope, 0 below 0.05, at most 1.
inline double power(const std::vector<double>& v, int mode) {
  double p = 1 - spread_level(v, mode).b;
  if (p < 0.05) p = 0;
  return std::min(p, 1.0);
}

inline double transform(double v, int code, double p) {
  switch (code) {
    case 1: return v > 0 ? std::log(v) : std::log(0.01);
    case 2: return std::log(v + 1.0 / 6.0);
    case 3: return std::asinh(v);
    default: break;
  }
  if (code < 4) return v;
  if (p <= 0) return v > 0 ? std::log(v) : std::log(0.05);
  return std::pow(std::max(v, 0.01), p);
}

// v transformed by code and mapped linearly back onto v's own minimum and
// maximum; v itself when the transformed values have no spread.
inline std::vector<double> transformed(const std::vector<double>& v, int code, double p) {
  std::vector<double> t;
  for (double x : v) t.push_back(transform(x, code, p));
  const auto [tlo, thi] = std::minmax_element(t.begin(), t.end());
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  if (!(*thi > *tlo)) return v;
  const double a = *tlo, b = *thi;
  for (double& x : t) x = (x - a) * (*hi - *lo) / (b - a) + *lo;
  return t;
}

using oracle::Moments;
using oracle::moments;

struct Summary {
  double median, iqr, min, lhinge, uhinge, max;
};

// Tukey's summary: the hinges are the medians of the lower and the upper
// (n+1)/2 values.
inline Summary tukey(const std::vector<double>& v) {
  const oracle::Five f = oracle::five(v);
  return {f.median, f.upper - f.lower, f.min, f.lower, f.upper, f.max};
}

// The values of the years with depth above 0.
inline std::vector<double> used(const std::vector<double>& x, const std::vector<int>& depth) {
  std::vector<double> v;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (depth[i] > 0) v.push_back(x[i]);
  return v;
}

// Slope of log spread on log level over the pairs of neighbouring years that
// both have depth (level: the later year).
inline double depth_slope(const std::vector<double>& x, const std::vector<int>& depth) {
  std::vector<double> lx, ly;
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    if (depth[i] < 1 || depth[i + 1] < 1) continue;
    const double level = x[i + 1], spread = std::fabs(x[i + 1] - x[i]);
    if (level > 0 && spread > 0) {
      lx.push_back(std::log(level));
      ly.push_back(std::log(spread));
    }
  }
  const std::size_t m = lx.size();
  if (m < 2) return 0;
  double mx = 0, my = 0;
  for (std::size_t k = 0; k < m; ++k) {
    mx += lx[k];
    my += ly[k];
  }
  mx /= static_cast<double>(m);
  my /= static_cast<double>(m);
  double sxx = 0, syy = 0, sxy = 0;
  for (std::size_t k = 0; k < m; ++k) {
    sxx += (lx[k] - mx) * (lx[k] - mx);
    syy += (ly[k] - my) * (ly[k] - my);
    sxy += (lx[k] - mx) * (ly[k] - my);
  }
  return sxx > 0 && syy > 0 ? sxy / sxx : 0;
}

// The adjustment as described, in double: ten cycles on the running version,
// the least skewed kept (strictly less), rescaled to the incoming mean and
// standard deviation.  `cycle` gets the cycle chosen (0: none).
inline std::vector<double> symmetry(const std::vector<double>& x, const std::vector<int>& depth, int& cycle) {
  const auto m0 = moments(used(x, depth));
  std::vector<double> w = x, best_w = x;
  double best = std::fabs(m0.skew), s = m0.skew, p = 1;
  cycle = 0;
  for (int k = 1; k <= 10; ++k) {
    const double b = depth_slope(w, depth);
    if ((s > 0 && b > 0) || (s < 0 && b < 0)) p = 1 - b;
    else if (s != 0 && b != 0) p = 1 + b;
    if (p <= 0) break;
    for (std::size_t i = 0; i < w.size(); ++i)
      if (depth[i] > 0) w[i] = std::pow(std::max(w[i], 0.0), p);
    s = moments(used(w, depth)).skew;
    if (std::fabs(s) < best) {
      best = std::fabs(s);
      best_w = w;
      cycle = k;
    }
  }
  if (cycle == 0) return x;
  const auto m4 = moments(used(best_w, depth));
  std::vector<double> out = x;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (depth[i] > 0) out[i] = (best_w[i] - m4.mean) / m4.sd * m0.sd + m0.mean;
  return out;
}

}  // namespace trnoracle
