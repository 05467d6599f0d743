#include "kernel/leq1pb.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

namespace kernel {

namespace {

// A(i, j), 1-based, column-major with leading dimension lda.
inline std::size_t at(int lda, int i, int j) {
  return static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(lda);
}

}  // namespace

void ludapb(std::span<double> a, int lda, int n, int nc, int& ier) {
  ier = 0;
  if (n < 1) return;
  const int k = nc + 1;  // the diagonal column
  assert(lda >= n && a.size() >= at(lda, n, k) + 1);
  const double eps = 1.0 / (16.0 * n);

  // Clear the corner before matrix column 1.
  for (int i = 1; i <= std::min(nc, n); ++i)
    for (int j = i; j <= nc; ++j) a[at(lda, i, k - j)] = 0.0;

  for (int i = 1; i <= n; ++i) {
    for (int j = std::max(1, k + 1 - i); j <= k; ++j) {
      const int r = i - k + j;  // matrix column of band column j in row i
      double x = a[at(lda, i, j)];
      for (int l = 1; l <= j - 1; ++l) x -= a[at(lda, r, l + k - j)] * a[at(lda, i, l)];
      if (j < k) {
        a[at(lda, i, j)] = x * a[at(lda, r, k)];
      } else {
        // The pivot must stand out of the diagonal it came from by more than
        // the rounding the tolerance allows (this also refuses NaN).
        const double d = a[at(lda, i, k)];
        if (!(d + x * eps > d)) {
          ier = ier_not_pd;
          return;
        }
        a[at(lda, i, k)] = 1.0 / std::sqrt(x);
      }
    }
  }
}

void luelpb(std::span<const double> a, int lda, int n, int nc, std::span<double> b) {
  if (n < 1) return;
  const int k = nc + 1;
  assert(lda >= n && b.size() >= static_cast<std::size_t>(n));

  // Forward pass L c = b, passing over the leading zeros of b.
  bool started = false;
  for (int i = 1; i <= n; ++i) {
    double t = b[i - 1];
    if (started) {
      for (int j = std::max(1, k + 1 - i); j <= k - 1; ++j) t -= a[at(lda, i, j)] * b[i - (k - j) - 1];
    } else if (t != 0.0) {
      started = true;
    }
    b[i - 1] = t * a[at(lda, i, k)];
  }

  // Back pass L' x = c.
  b[n - 1] = a[at(lda, n, k)] * b[n - 1];
  for (int i = n - 1; i >= 1; --i) {
    double t = b[i - 1];
    for (int l = 1; l <= std::min(nc, n - i); ++l) t -= a[at(lda, i + l, k - l)] * b[i + l - 1];
    b[i - 1] = t * a[at(lda, i, k)];
  }
}

void leq1pb(std::span<double> a, int lda, int n, int nc, std::span<double> b, int& ier) {
  ludapb(a, lda, n, nc, ier);
  if (ier == 0) luelpb(a, lda, n, nc, b);
}

}  // namespace kernel
