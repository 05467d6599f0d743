// Slow, obvious oracles for the spline and band-solver tests: dense Gaussian
// elimination in long double and the spline's closed-form frequency response,
// plus a console capture for the routines that write to the console.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "kernel/units.h"
#include "support/console_script.h"

namespace spline_oracle {

using Matrix = std::vector<std::vector<long double>>;

// Solves a x = b by Gaussian elimination with partial pivoting.
inline std::vector<long double> dense_solve(Matrix a, std::vector<long double> b) {
  const std::size_t n = b.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t piv = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    std::swap(a[c], a[piv]);
    std::swap(b[c], b[piv]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const long double f = a[r][c] / a[c][c];
      for (std::size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  std::vector<long double> x(n);
  for (std::size_t i = n; i-- > 0;) {
    long double t = b[i];
    for (std::size_t k = i + 1; k < n; ++k) t -= a[i][k] * x[k];
    x[i] = t / a[i][i];
  }
  return x;
}

// The spline parameter of a cutoff period, from the response being 0.5 there.
inline long double parameter(long double period) {
  const long double c = std::cos(2.0L * 3.14159265358979323846L / period);
  return 6.0L * (c - 1.0L) * (c - 1.0L) / (c + 2.0L);
}

// Response of the spline with parameter p to a wave of the given period.
inline long double response(long double p, long double period) {
  const long double c = std::cos(2.0L * 3.14159265358979323846L / period);
  const long double g = p * (2.0L / 3.0L) * (2.0L + c);
  return g / (4.0L * (1.0L - c) * (1.0L - c) + g);
}

// The weighted smoothing spline by a dense solve: (Q S Q' + p R) z = Q y,
// f = y - S Q' z, Q the second differences, S = diag(w^2), R = tridiag(1/3, 4/3, 1/3).
inline std::vector<double> dense_spline(const std::vector<float>& y, const std::vector<float>& w,
                                        long double p) {
  const int n = static_cast<int>(y.size()), m = n - 2;
  std::vector<long double> s(n);
  for (int i = 0; i < n; ++i) s[i] = static_cast<long double>(w[i]) * w[i];
  // Q as rows of (1, -2, 1).
  auto q = [](int row, int col) -> long double {
    const int d = col - row;
    return d == 0 ? 1.0L : d == 1 ? -2.0L : d == 2 ? 1.0L : 0.0L;
  };
  Matrix a(m, std::vector<long double>(m, 0.0L));
  std::vector<long double> b(m, 0.0L);
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) {
      long double v = 0.0L;
      for (int k = 0; k < n; ++k) v += q(i, k) * s[k] * q(j, k);
      if (i == j) v += p * 4.0L / 3.0L;
      if (i - j == 1 || j - i == 1) v += p / 3.0L;
      a[i][j] = v;
    }
    for (int k = 0; k < n; ++k) b[i] += q(i, k) * static_cast<long double>(y[k]);
  }
  const std::vector<long double> z = dense_solve(a, b);
  std::vector<double> f(n);
  for (int k = 0; k < n; ++k) {
    long double t = 0.0L;
    for (int i = 0; i < m; ++i) t += q(i, k) * z[i];
    f[k] = static_cast<double>(static_cast<long double>(y[k]) - s[k] * t);
  }
  return f;
}

using Console = testing_support::ConsoleScript;

}  // namespace spline_oracle
