// Plain double-precision oracles of the data transformation: spread-versus-
// level pairs and their line, the power, the transformations mapped back onto
// a series' range, the moments of a series, Tukey's summary, and the
// symmetry adjustment of a chronology.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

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

struct Moments {
  double mean = -99, sd = -99, skew = -99, kurt = -99, sens = -99, ac1 = -99;
};

// mean; standard deviation (divisor n - 1); skewness and kurtosis from the
// central moments / n over the powers of the standard deviation, with the
// small-sample factors sqrt(n(n-1))/(n-2)(1 + 8.5/n) (n >= 3) and
// (n+1)n^2/((n-3)(n-2)(n-1)) (n >= 4); mean sensitivity over the n - 1 pairs
// (pairs with a mean not above 0 add nothing); lag-1 autocorrelation of the
// values standardized by the population deviation, summed over the pairs and
// divided by n (by the n - 1 pairs for the masked twin, `pairs`).
inline Moments moments(const std::vector<double>& v, bool pairs = false) {
  Moments m;
  const double n = static_cast<double>(v.size());
  if (v.empty()) return m;
  double s = 0;
  for (double x : v) s += x;
  m.mean = s / n;
  if (v.size() < 2) return m;
  double s2 = 0, s3 = 0, s4 = 0, sens = 0;
  for (double x : v) {
    const double d = x - m.mean;
    s2 += d * d;
    s3 += d * d * d;
    s4 += d * d * d * d;
  }
  for (std::size_t i = 0; i + 1 < v.size(); ++i) {
    const double pm = (v[i] + v[i + 1]) / 2;
    if (pm > 0) sens += std::fabs(v[i + 1] - v[i]) / pm;
  }
  m.sens = sens / (n - 1);
  const double var = s2 / (n - 1);
  if (var <= 0) return m;
  m.sd = std::sqrt(var);
  m.skew = s3 / (m.sd * m.sd * m.sd * n);
  if (n >= 3) m.skew *= std::sqrt(n * (n - 1)) / (n - 2) * (1 + 8.5 / n);
  m.kurt = s4 / (var * var * n);
  if (n >= 4) m.kurt *= (n + 1) * n * n / ((n - 3) * (n - 2) * (n - 1));
  const double sp = std::sqrt(s2 / n);
  double ac = 0;
  for (std::size_t i = 0; i + 1 < v.size(); ++i) ac += (v[i] - m.mean) / sp * (v[i + 1] - m.mean) / sp;
  m.ac1 = ac / (pairs ? n - 1 : n);
  return m;
}

struct Summary {
  double median, iqr, min, lhinge, uhinge, max;
};

// Tukey's summary: the hinges are the medians of the lower and the upper
// (n+1)/2 values.
inline Summary tukey(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  auto med = [](const std::vector<double>& s, std::size_t a, std::size_t len) {
    return (s[a + (len - 1) / 2] + s[a + len / 2]) / 2;
  };
  const std::size_t n = v.size(), h = (n + 1) / 2;
  Summary s;
  s.median = med(v, 0, n);
  s.lhinge = med(v, 0, h);
  s.uhinge = med(v, n - h, h);
  s.iqr = s.uhinge - s.lhinge;
  s.min = v.front();
  s.max = v.back();
  return s;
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
