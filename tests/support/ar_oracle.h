// Test-side renderings, in double precision and written straight from the
// descriptions, of the Burg fit, the Qn scale, the filters and the five passes
// of the robust autoregression.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace oracle {

// The scheme of the filters: reference level over the years that take part
// (mask above threshold; no mask: all), p backcasts, filter, level back.
inline std::vector<double> filter(std::span<const float> x, std::span<const int> mask, int threshold,
                                  std::span<const float> phi, bool whiten, double empty) {
  const int n = static_cast<int>(x.size()), p = static_cast<int>(phi.size());
  // A year takes part when no mask is given or its mask value is above threshold; the mean uses
  // only those years.
  auto part = [&](int t) { return mask.empty() || mask[static_cast<std::size_t>(t)] > threshold; };
  double s = 0;
  int c = 0;
  for (int t = 0; t < n; ++t)
    if (part(t)) {
      s += x[static_cast<std::size_t>(t)];
      ++c;
    }
  std::vector<double> out(static_cast<std::size_t>(n), empty);
  // When no year takes part, every output keeps the value `empty`.
  if (c == 0) return out;
  const double m = s / c;
  // The first p slots of w hold the backcasts and the rest hold the deviations; a year that does
  // not take part enters as a deviation of 0.
  std::vector<double> w(static_cast<std::size_t>(n + p), 0.0);
  for (int t = 0; t < n; ++t) w[static_cast<std::size_t>(t + p)] = part(t) ? x[static_cast<std::size_t>(t)] - m : 0.0;
  // Backcasts are made from slot p-1 down to 0, because each one uses the p slots after it, and
  // for k < p-1 one of those is a backcast set just before.
  for (int k = p - 1; k >= 0; --k) {
    double b = 0;
    for (int j = 1; j <= p; ++j) b += phi[static_cast<std::size_t>(j - 1)] * w[static_cast<std::size_t>(k + j)];
    w[static_cast<std::size_t>(k)] = b;
  }
  // Whitening takes its lags from orig, which the loop leaves unchanged; the other path updates w
  // in place, so its lags include values it has already filtered.
  const std::vector<double> orig = w;
  for (int t = 0; t < n; ++t) {
    const std::size_t s_ = static_cast<std::size_t>(t + p);
    double lag = 0;
    for (int j = 1; j <= p; ++j) lag += phi[static_cast<std::size_t>(j - 1)] * (whiten ? orig : w)[s_ - static_cast<std::size_t>(j)];
    // The lag is formed for every year, but a year that does not take part keeps `empty`, and its
    // w slot stays 0 for later lags.
    if (!part(t)) continue;
    if (whiten) {
      // With p 1, phi 0.5 and deviations 2 and 4, the backcast is 1, so the outputs are 2 - 0.5 +
      // m and 4 - 1 + m.
      out[static_cast<std::size_t>(t)] = orig[s_] - lag + m;
    } else {
      w[s_] += lag;
      out[static_cast<std::size_t>(t)] = w[s_] + m;
    }
  }
  return out;
}

// p is the order chosen, phi holds its p coefficients and rsq is the share of variance that the
// fit removes.
struct Fit {
  int p = 0;
  double rsq = 0;
  std::vector<double> phi;
};

// Burg fit with the order rule of maxp and fixed; rsq that of the order returned.
inline Fit burg(const std::vector<double>& xin, int maxp, int fixed) {
  const int n = static_cast<int>(xin.size());
  double mean = 0;
  for (double v : xin) mean += v;
  mean /= n;
  std::vector<double> x(xin);
  double ss = 0;
  for (double& v : x) {
    v -= mean;
    ss += v * v;
  }
  const double s0 = ss / n, aic0 = n * std::log(s0) + 2;
  // f holds the forward errors (every value but the last) and b the backward errors (every value
  // but the first); order k uses the first n - k of each.
  std::vector<double> f(x.begin(), x.end() - 1), b(x.begin() + 1, x.end());
  std::vector<std::vector<double>> coef(static_cast<std::size_t>(maxp + 1));
  std::vector<double> s2(static_cast<std::size_t>(maxp + 1), s0), aicc(static_cast<std::size_t>(maxp + 1), 0.0);
  // If no rise in AICc stops the loop, the order returned is maxp - 1.
  int order = maxp - 1;
  for (int k = 1; k <= maxp; ++k) {
    double num = 0, den = 0;
    for (int j = 0; j < n - k; ++j) {
      num += f[static_cast<std::size_t>(j)] * b[static_cast<std::size_t>(j)];
      den += f[static_cast<std::size_t>(j)] * f[static_cast<std::size_t>(j)] + b[static_cast<std::size_t>(j)] * b[static_cast<std::size_t>(j)];
    }
    const double refl = 2 * num / den;
    const auto& prev = coef[static_cast<std::size_t>(k - 1)];
    std::vector<double> c(static_cast<std::size_t>(k));
    // Levinson update: c_j = prev_j - refl * prev_(k-j), with refl as the new last coefficient.
    for (int j = 1; j < k; ++j) c[static_cast<std::size_t>(j - 1)] = prev[static_cast<std::size_t>(j - 1)] - refl * prev[static_cast<std::size_t>(k - j - 1)];
    c[static_cast<std::size_t>(k - 1)] = refl;
    coef[static_cast<std::size_t>(k)] = c;
    s2[static_cast<std::size_t>(k)] = s2[static_cast<std::size_t>(k - 1)] * (1 - refl * refl);
    // The divisor n - k - 2 must stay positive, so the series must be longer than maxp + 2.
    aicc[static_cast<std::size_t>(k)] = n * std::log(s2[static_cast<std::size_t>(k)]) + 2.0 * (k + 1) + 2.0 * (k + 1) * (k + 2) / (n - k - 2);
    // From order 2 on, the first rise of AICc stops the search at k - 1; if that order does no
    // better than order 0, the order is 0 and phi is empty.
    if (fixed <= 0 && k >= 2 && aicc[static_cast<std::size_t>(k)] > aicc[static_cast<std::size_t>(k - 1)]) {
      order = aicc[static_cast<std::size_t>(k - 1)] > aic0 ? 0 : k - 1;
      break;
    }
    // next errors
    std::vector<double> nf(f), nb(b);
    // The backward errors shift one place, which leaves n - k - 1 valid entries for the next
    // order.
    for (int j = 0; j < n - k - 1; ++j) {
      nf[static_cast<std::size_t>(j)] = f[static_cast<std::size_t>(j)] - refl * b[static_cast<std::size_t>(j)];
      nb[static_cast<std::size_t>(j)] = b[static_cast<std::size_t>(j + 1)] - refl * f[static_cast<std::size_t>(j + 1)];
    }
    f = nf;
    b = nb;
  }
  Fit fit;
  fit.p = order;
  fit.phi = coef[static_cast<std::size_t>(order)];
  fit.rsq = order > 0 ? 1 - s2[static_cast<std::size_t>(order)] / s0 : 0.0;
  return fit;
}

// Qn from every pairwise difference, sorted.
inline double qn(const std::vector<double>& x) {
  const int n = static_cast<int>(x.size());
  std::vector<double> d;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) d.push_back(std::fabs(x[static_cast<std::size_t>(i)] - x[static_cast<std::size_t>(j)]));
  std::sort(d.begin(), d.end());
  // The statistic is the k-th smallest difference; for n 10, h is 6 and k is 15 of the 45
  // differences.
  const int h = n / 2 + 1, k = h * (h - 1) / 2;
  static const double small[] = {0.399, 0.994, 0.512, 0.844, 0.611, 0.857, 0.669, 0.872};
  // Counts 2 to 9 take their factor from the table at index n - 2; from n 10 on, an odd count uses
  // n/(n+1.4) and an even one n/(n+3.8).
  const double dn = n <= 9 ? small[n - 2] : (n % 2 ? n / (n + 1.4) : n / (n + 3.8));
  return 2.2219 * dn * d[static_cast<std::size_t>(k - 1)];
}

// This is filter with every year taking part: the mean is over all values and the output has no
// empty cells.
inline std::vector<double> apply(const std::vector<double>& x, const std::vector<double>& phi, bool whiten) {
  const int n = static_cast<int>(x.size()), p = static_cast<int>(phi.size());
  double m = 0;
  for (double v : x) m += v;
  m /= n;
  std::vector<double> w(static_cast<std::size_t>(n + p));
  for (int t = 0; t < n; ++t) w[static_cast<std::size_t>(t + p)] = x[static_cast<std::size_t>(t)] - m;
  for (int k = p - 1; k >= 0; --k) {
    double b = 0;
    for (int j = 1; j <= p; ++j) b += phi[static_cast<std::size_t>(j - 1)] * w[static_cast<std::size_t>(k + j)];
    w[static_cast<std::size_t>(k)] = b;
  }
  const std::vector<double> orig = w;
  std::vector<double> out(static_cast<std::size_t>(n));
  for (int t = 0; t < n; ++t) {
    const auto s = static_cast<std::size_t>(t + p);
    double lag = 0;
    for (int j = 1; j <= p; ++j) lag += phi[static_cast<std::size_t>(j - 1)] * (whiten ? orig : w)[s - static_cast<std::size_t>(j)];
    if (whiten) {
      out[static_cast<std::size_t>(t)] = orig[s] - lag + m;
    } else {
      w[s] += lag;
      out[static_cast<std::size_t>(t)] = w[s] + m;
    }
  }
  return out;
}

inline void centre(std::vector<double>& x) {
  double m = 0;
  for (double v : x) m += v;
  m /= static_cast<double>(x.size());
  for (double& v : x) v -= m;
}

// res holds the residuals of the last pass; w1, w2 and w3 are residual series shifted by 1, and w3
// = w1 - w2 + 1.
struct Robust {
  Fit fit;
  std::vector<double> res, w1, w2, w3;
};

// The robust autoregression of one series, method 1, 2 or 3.
inline Robust robar(const std::vector<double>& series, int method, int maxp, int fixed) {
  Robust r;
  std::vector<double> x = series, first;
  // Method 1 leaves after the first pass; methods 2 and 3 run all five passes.
  for (int k = 1; k <= 5; ++k) {
    r.fit = burg(x, maxp, fixed);
    // Method 2 whitens, in its fifth pass, the cleaned series from pass 4 with the fit of pass 5,
    // before x goes back to the raw series.
    if (method == 2 && k == 5) {
      r.w2 = apply(x, r.fit.phi, true);
      for (double& v : r.w2) v += 1;
    }
    // Each pass whitens the raw series, except the fifth pass of method 3, which whitens the
    // cleaned one.
    if (method != 3 || k < 5) x = series;
    x = apply(x, r.fit.phi, true);
    centre(x);
    if (method == 1) break;
    if (k == 1) first = x;
    if (k == 5) {
      r.w1 = first;
      for (double& v : r.w1) v += 1;
      if (method == 3) {
        r.w2 = x;
        for (double& v : r.w2) v += 1;
      }
      r.w3.resize(x.size());
      for (std::size_t t = 0; t < x.size(); ++t) r.w3[t] = r.w1[t] - r.w2[t] + 1;
      break;
    }
    // Residuals are scaled by 3·Qn; a residual at or beyond 1 becomes 0; at u 0.5 the factor is
    // exp(-exp(-7.5)), about 0.9994, so the residual stays nearly whole.
    const double s = qn(x);
    for (double& e : x) {
      const double u = e / (3 * s);
      e = std::fabs(u) >= 1 ? 0.0 : 3 * s * u * std::exp(-std::exp(3 * (std::fabs(u) - 3)));
    }
    // Recolouring the shrunk residuals gives a cleaned series, which the next pass fits.
    x = apply(x, r.fit.phi, false);
  }
  r.res = x;
  return r;
}

}  // namespace oracle
