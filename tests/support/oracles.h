// Plain double-precision oracles that the tests of several folders share:
// the moments of a series as the program defines them, Tukey's hinges, the
// median, arithmetic and biweight means, a least-squares line, the eigenpairs
// of a symmetric matrix by cyclic Jacobi rotations, Kaiser's varimax run to
// full convergence, the sign rule and a small matrix inverse.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace oracle {

using Mat = std::vector<std::vector<double>>;  // m[row][col], 0-based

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

// Five-number summary with Tukey's hinges (medians of the lower and upper
// halves, the middle value in both for an odd count).
struct Five {
  double median, lower, upper, min, max;
};
inline Five five(std::vector<double> x) {
  std::sort(x.begin(), x.end());
  auto med = [](const std::vector<double>& v, std::size_t a, std::size_t b) {  // median of v[a..b)
    const std::size_t n = b - a;
    return n % 2 ? v[a + n / 2] : (v[a + n / 2 - 1] + v[a + n / 2]) / 2;
  };
  const std::size_t n = x.size(), h = (n + 1) / 2;
  return {med(x, 0, n), med(x, 0, h), med(x, n - h, n), x.front(), x.back()};
}

inline double median(std::vector<double> x) {
  std::sort(x.begin(), x.end());
  return (x[(x.size() - 1) / 2] + x[x.size() / 2]) / 2;
}

inline double arithmetic(const std::vector<double>& x) {
  double s = 0;
  for (double v : x) s += v;
  return s / static_cast<double>(x.size());
}

// Tukey's biweight, tuning 7.5, from the median in four passes; fewer than
// six values or no spread (MAD below 1e-4): the median.  weights receives
// (1-u^2)^2 of the last pass for each value (1 when the biweight does not
// iterate, 0 beyond the cut-off).
inline double biweight(const std::vector<double>& x, std::vector<double>* weights = nullptr) {
  double m = median(x);
  if (weights) weights->assign(x.size(), 1.0);
  if (x.size() < 6) return m;
  std::vector<double> dev;
  for (double v : x) dev.push_back(std::fabs(v - m));
  const double mad = median(dev);
  if (mad < 1e-4) return m;
  for (int pass = 0; pass < 4; ++pass) {
    double num = 0, den = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
      const double u = (x[k] - m) / (7.5 * mad);
      const double wt = std::fabs(u) >= 1 ? 0.0 : (1 - u * u) * (1 - u * u);
      if (weights && pass == 3) (*weights)[k] = wt;
      num += (x[k] - m) * wt;
      den += wt;
    }
    m += num / den;
  }
  return m;
}

// Least-squares line of v on positions 1..n, in double.
inline std::vector<double> ls_line(const std::vector<double>& v) {
  const double n = static_cast<double>(v.size());
  double st = 0, sy = 0, stt = 0, sty = 0;
  for (std::size_t k = 0; k < v.size(); ++k) {
    const double t = static_cast<double>(k + 1);
    st += t;
    sy += v[k];
    stt += t * t;
    sty += t * v[k];
  }
  const double b = (n * sty - st * sy) / (n * stt - st * st), a = (sy - b * st) / n;
  std::vector<double> f;
  for (std::size_t k = 0; k < v.size(); ++k) f.push_back(a + b * static_cast<double>(k + 1));
  return f;
}

// Eigenpairs of the symmetric matrix a: values descending, vectors in the
// columns of v.
inline void jacobi(Mat a, std::vector<double>& d, Mat& v) {
  const std::size_t n = a.size();
  v.assign(n, std::vector<double>(n, 0));
  for (std::size_t i = 0; i < n; ++i) v[i][i] = 1;
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0;
    for (std::size_t p = 0; p < n; ++p)
      for (std::size_t q = p + 1; q < n; ++q) off += a[p][q] * a[p][q];
    if (off < 1e-26) break;
    for (std::size_t p = 0; p < n; ++p)
      for (std::size_t q = p + 1; q < n; ++q) {
        if (std::fabs(a[p][q]) < 1e-300) continue;
        const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (std::size_t k = 0; k < n; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (std::size_t k = 0; k < n; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (std::size_t k = 0; k < n; ++k) {
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
  }
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return a[x][x] > a[y][y]; });
  d.resize(n);
  Mat w(n, std::vector<double>(n));
  for (std::size_t j = 0; j < n; ++j) {
    d[j] = a[order[j]][order[j]];
    for (std::size_t i = 0; i < n; ++i) w[i][j] = v[i][order[j]];
  }
  v = w;
}

// The sign rule on columns 0..m-1: a column whose negative entries carry more
// of its sum of squares is negated.
inline void signrule(Mat& a, std::size_t m) {
  for (std::size_t j = 0; j < m; ++j) {
    double pos = 0, neg = 0;
    for (auto& row : a) (row[j] >= 0 ? pos : neg) += row[j] * row[j];
    if (neg > pos)
      for (auto& row : a) row[j] = -row[j];
  }
}

// Kaiser's normalized varimax of the loadings a (n rows, m columns), pairs of
// columns rotated until no angle exceeds 1e-12.
inline Mat varimax(const Mat& a) {
  const std::size_t n = a.size(), m = a[0].size();
  std::vector<double> h(n);
  Mat b = a;
  for (std::size_t i = 0; i < n; ++i) {
    double s = 0;
    for (double x : a[i]) s += x * x;
    h[i] = std::sqrt(s);
    for (double& x : b[i]) x /= h[i];
  }
  for (int sweep = 0; sweep < 1000; ++sweep) {
    double biggest = 0;
    for (std::size_t j = 0; j + 1 < m; ++j)
      for (std::size_t k = j + 1; k < m; ++k) {
        double sa = 0, sb = 0, sc = 0, sd = 0;
        for (std::size_t i = 0; i < n; ++i) {
          const double u = b[i][j] * b[i][j] - b[i][k] * b[i][k], w = 2 * b[i][j] * b[i][k];
          sa += u;
          sb += w;
          sc += 2 * u * w;
          sd += u * u - w * w;
        }
        const double num = sc - 2 * sa * sb / static_cast<double>(n);
        const double den = sd - (sa * sa - sb * sb) / static_cast<double>(n);
        const double phi = std::atan2(num, den) / 4;
        biggest = std::max(biggest, std::fabs(phi));
        const double c = std::cos(phi), s = std::sin(phi);
        for (std::size_t i = 0; i < n; ++i) {
          const double x = b[i][j], y = b[i][k];
          b[i][j] = c * x + s * y;
          b[i][k] = c * y - s * x;
        }
      }
    if (biggest < 1e-12) break;
  }
  for (std::size_t i = 0; i < n; ++i)
    for (double& x : b[i]) x *= h[i];
  return b;
}

// The inverse of a small square matrix by Gauss-Jordan elimination.
inline Mat inverse(Mat a) {
  const std::size_t n = a.size();
  Mat inv(n, std::vector<double>(n, 0));
  for (std::size_t i = 0; i < n; ++i) inv[i][i] = 1;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    std::swap(a[c], a[p]);
    std::swap(inv[c], inv[p]);
    const double piv = a[c][c];
    for (std::size_t k = 0; k < n; ++k) {
      a[c][k] /= piv;
      inv[c][k] /= piv;
    }
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[r][c];
      for (std::size_t k = 0; k < n; ++k) {
        a[r][k] -= f * a[c][k];
        inv[r][k] -= f * inv[c][k];
      }
    }
  }
  return inv;
}

}  // namespace oracle
