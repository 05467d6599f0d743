// htdql, gmas: symmetric eigenproblem (tred2 + tql2) and the column sign rule.
#include "kernel/htdql.h"

#include <cmath>
#include <utility>

#include "kernel/matview.h"

namespace kernel {

namespace {

constexpr float eps = 5.9604645e-8f;           // single-precision machine epsilon, 2^-24
constexpr float tiny = 4.7019774e-38f / eps;   // 2^-100: a row this small counts as reduced
constexpr int max_ql_iterations = 30;          // per eigenvalue

// Householder reduction of z to tridiagonal form, transformations accumulated in z.
// out: d the diagonal, e(2..n) the subdiagonal.
void tred2(int n, const MatView<float>& z, const VecView<float>& d, const VecView<float>& e) {
  // Rows are reduced from the bottom up. A Householder reflection clears row i to the left of its
  // subdiagonal. When that part's sum of squares g is at most tiny, no reflection is made, and h =
  // 0 marks the row for the accumulation pass below.
  for (int i = n; i >= 2; --i) {
    int l = i - 2;
    float f = z(i, i - 1);
    float g = 0;
    for (int k = 1; k <= l; ++k) g += z(i, k) * z(i, k);
    float h = g + f * f;
    if (g <= tiny) {
      e(i) = f;
      h = 0;
    } else {
      l = l + 1;
      g = std::sqrt(h);
      // g takes the sign opposite to f, so f - g adds magnitudes instead of cancelling them.
      if (f >= 0) g = -g;
      e(i) = g;
      h = h - f * g;
      z(i, i - 1) = f - g;
      f = 0;
      // u/h is stored in column i for the accumulation pass. For the moment, e(j) holds p = A·u/h.
      for (int j = 1; j <= l; ++j) {
        z(j, i) = z(i, j) / h;
        g = 0;
        for (int k = 1; k <= j; ++k) g += z(j, k) * z(i, k);
        for (int k = j + 1; k <= l; ++k) g += z(k, j) * z(i, k);
        e(j) = g / h;
        f += g * z(j, i);
      }
      // hh is K = u·p/(2h). The loop forms q = p - K·u in e and updates the lower triangle as A -
      // q·u' - u·q'.
      const float hh = f / (h + h);
      for (int j = 1; j <= l; ++j) {
        f = z(i, j);
        g = e(j) - hh * f;
        e(j) = g;
        for (int k = 1; k <= j; ++k) z(j, k) = z(j, k) - f * e(k) - g * z(i, k);
      }
    }
    // d(i) keeps h only until the pass below, where it tells whether row i had a reflection.
    d(i) = h;
  }
  d(1) = 0;
  e(1) = 0;
  // This pass builds the product of the reflections in z. d(i) picks up the tridiagonal diagonal
  // before z(i,i) is overwritten by 1.
  for (int i = 1; i <= n; ++i) {
    const int l = i - 1;
    if (l > 0 && d(i) != 0) {
      for (int j = 1; j <= l; ++j) {
        float g = 0;
        for (int k = 1; k <= l; ++k) g += z(i, k) * z(k, j);
        for (int k = 1; k <= l; ++k) z(k, j) -= g * z(k, i);
      }
    }
    d(i) = z(i, i);
    z(i, i) = 1;
    for (int j = 1; j <= l; ++j) {
      z(i, j) = 0;
      z(j, i) = 0;
    }
  }
}

// QL iteration on the tridiagonal matrix (d, e), rotating the columns of z.
// Returns false when an eigenvalue needs more than 30 iterations.
bool tql2(int n, const MatView<float>& z, const VecView<float>& d, const VecView<float>& e) {
  // The shift makes e(i) the coupling between d(i) and d(i+1). e(n) = 0 is then the sentinel that
  // ends the search for a negligible off-diagonal entry.
  for (int i = 2; i <= n; ++i) e(i - 1) = e(i);
  e(n) = 0;
  float f = 0;
  float b = 0;
  for (int l = 1; l <= n; ++l) {
    int j = 0;
    // b is the running maximum of eps·(|d|+|e|). It never shrinks as l advances, and any
    // off-diagonal entry at or below it counts as zero.
    float h = eps * (std::fabs(d(l)) + std::fabs(e(l)));
    if (h > b) b = h;
    int m = l;
    while (std::fabs(e(m)) > b) ++m;  // e(n) = 0 ends the search
    if (m != l) {
      do {
        // j counts the iterations spent on eigenvalue l. Once 30 have been spent, the whole
        // routine gives up.
        if (j == max_ql_iterations) return false;
        ++j;
        float g = d(l);
        // The shift comes from the leading 2×2 block. The sign choice p ± r avoids cancellation. h
        // is subtracted from every later diagonal entry and collected in f, which is added back to
        // d(l) once it has converged.
        float p = (d(l + 1) - g) / (2 * e(l));
        float r = std::sqrt(p * p + 1);
        d(l) = p >= 0 ? e(l) / (p + r) : e(l) / (p - r);
        h = g - d(l);
        for (int i = l + 1; i <= n; ++i) d(i) -= h;
        f += h;
        p = d(m);
        float c = 1;
        float s = 0;
        // Plane rotations go from m-1 up to l. Each one is also applied to columns i and i+1 of z,
        // so that z keeps accumulating the eigenvectors.
        for (int i = m - 1; i >= l; --i) {
          g = c * e(i);
          h = c * p;
          // The branch divides by the larger of |p| and |e(i)|. This keeps the ratio at or below
          // 1, so that c·c + 1 stays small.
          if (std::fabs(p) >= std::fabs(e(i))) {
            c = e(i) / p;
            r = std::sqrt(c * c + 1);
            e(i + 1) = s * p * r;
            s = c / r;
            c = 1 / r;
          } else {
            c = p / e(i);
            r = std::sqrt(c * c + 1);
            e(i + 1) = s * e(i) * r;
            s = 1 / r;
            c = c / r;
          }
          p = c * d(i) - s * g;
          d(i + 1) = h + s * (c * g + s * d(i));
          for (int k = 1; k <= n; ++k) {
            h = z(k, i + 1);
            z(k, i + 1) = s * z(k, i) + c * h;
            z(k, i) = c * z(k, i) - s * h;
          }
        }
        e(l) = s * p;
        d(l) = c * p;
      } while (std::fabs(e(l)) > b);
    }
    d(l) += f;
  }
  return true;
}

}  // namespace

bool htdql(int n, int nm, float* d, float* e, float* z) {
  if (n < 1) return true;
  const MatView<float> zm{z, nm, n};
  const VecView<float> dv{d, n};
  const VecView<float> ev{e, n};
  tred2(n, zm, dv, ev);
  if (!tql2(n, zm, dv, ev)) return false;
  // Selection sort, descending; among equal values the later one is taken.
  for (int i = 1; i <= n - 1; ++i) {
    int k = i;
    float big = dv(i);
    for (int j = i + 1; j <= n; ++j) {
      if (dv(j) >= big) {
        k = j;
        big = dv(j);
      }
    }
    // The column of z is swapped together with its eigenvalue, so each value keeps its own vector.
    if (k != i) {
      std::swap(dv(i), dv(k));
      for (int r = 1; r <= n; ++r) std::swap(zm(r, i), zm(r, k));
    }
  }
  return true;
}

void gmas(float* a, int n, int m, int ld, int* sgn) {
  const MatView<float> am{a, ld, m};
  const VecView<int> sv{sgn, m};
  for (int j = 1; j <= m; ++j) {
    float pos = 0;
    float neg = 0;
    for (int i = 1; i <= n; ++i) {
      const float x = am(i, j);
      if (x >= 0)
        pos += x * x;
      else
        neg += x * x;
    }
    // Take a column (3, -4): pos is 9 and neg is 16, so it becomes (-3, 4) with sgn -1. A tie
    // keeps the sign, because the test is strict, and zeros add nothing to either sum.
    if (pos < neg) {
      sv(j) = -1;
      for (int i = 1; i <= n; ++i) am(i, j) = -am(i, j);
    } else {
      sv(j) = 1;
    }
  }
}

}  // namespace kernel
