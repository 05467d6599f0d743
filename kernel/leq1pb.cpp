#include "kernel/leq1pb.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "kernel/matview.h"

namespace kernel {

void ludapb(std::span<double> a, int lda, int n, int nc, int& ier) {
  ier = 0;
  if (n < 1) return;
  const int k = nc + 1;  // the diagonal column
  assert(lda >= n && a.size() >= static_cast<std::size_t>(n) + static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(lda));
  const MatView<double> am{a.data(), lda, k};
  const double eps = 1.0 / (16.0 * n);

  // Clear the corner before matrix column 1.
  for (int i = 1; i <= std::min(nc, n); ++i)
    for (int j = i; j <= nc; ++j) am(i, k - j) = 0.0;

  for (int i = 1; i <= n; ++i) {
    for (int j = std::max(1, k + 1 - i); j <= k; ++j) {
      const int r = i - k + j;  // matrix column of band column j in row i
      double x = am(i, j);
      for (int l = 1; l <= j - 1; ++l) x -= am(r, l + k - j) * am(i, l);
      if (j < k) {
        am(i, j) = x * am(r, k);
      } else {
        // The pivot must stand out of the diagonal it came from by more than
        // the rounding the tolerance allows (this also refuses NaN).
        const double d = am(i, k);
        if (!(d + x * eps > d)) {
          ier = ier_not_pd;
          return;
        }
        am(i, k) = 1.0 / std::sqrt(x);
      }
    }
  }
}

void luelpb(std::span<const double> a, int lda, int n, int nc, std::span<double> b) {
  if (n < 1) return;
  const int k = nc + 1;
  assert(lda >= n && b.size() >= static_cast<std::size_t>(n));
  const MatView<const double> am{a.data(), lda, k};
  const VecView<double> bv{b.data(), n};

  // Forward pass L c = b, passing over the leading zeros of b.
  bool started = false;
  for (int i = 1; i <= n; ++i) {
    double t = bv(i);
    if (started) {
      for (int j = std::max(1, k + 1 - i); j <= k - 1; ++j) t -= am(i, j) * bv(i - (k - j));
    } else if (t != 0.0) {
      started = true;
    }
    bv(i) = t * am(i, k);
  }

  // Back pass L' x = c.
  bv(n) = am(n, k) * bv(n);
  for (int i = n - 1; i >= 1; --i) {
    double t = bv(i);
    for (int l = 1; l <= std::min(nc, n - i); ++l) t -= am(i + l, k - l) * bv(i + l);
    bv(i) = t * am(i, k);
  }
}

void leq1pb(std::span<double> a, int lda, int n, int nc, std::span<double> b, int& ier) {
  ludapb(a, lda, n, nc, ier);
  if (ier == 0) luelpb(a, lda, n, nc, b);
}

}  // namespace kernel
