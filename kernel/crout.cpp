// crout, ludcmp, lubksb: matrix inverse and determinant by LU decomposition.
#include "kernel/crout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kernel/matview.h"

namespace kernel {

namespace {

// ludcmp writes this into a pivot that comes out exactly zero: into the divisor of column j when j
// < n, and into the last diagonal entry. Because of that, neither the division there nor the back
// substitution in lubksb ever divides by an exact zero.
constexpr double zero_pivot = 1e-20;  // stands in for a pivot that is exactly zero

// Private work areas of crout, crout_max × crout_max each: the decomposition
// and the inverse; the row-exchange record and the row scale factors.
double work_lu[crout_max * crout_max];
// This area starts as the identity in crout. lubksb turns each of its columns in place into the
// matching column of the inverse.
double work_inv[crout_max * crout_max];
// These are filled anew by ludcmp on every crout call, for rows 1..n only, so nothing carries over
// from one call to the next.
int work_indx[crout_max];
double work_scale[crout_max];

}  // namespace

void ludcmp(double* w, int n, int np, int* indx, double* vv, double& d, int& ierr) {
  const MatView<double> wm{w, np, n};
  const VecView<int> ix{indx, n};
  const VecView<double> sc{vv, n};
  d = 1;
  // The first pass finds each row's largest magnitude. Its reciprocal later scales the pivot test,
  // so rows of very different size compete on equal terms: a row (2, -8) gets scale 0.125. A zero
  // row returns ierr 2 before any entry of w has changed.
  for (int i = 1; i <= n; ++i) {
    double big = 0;
    for (int j = 1; j <= n; ++j) big = std::max(big, std::fabs(wm(i, j)));
    if (big == 0) {
      ierr = 2;
      return;
    }
    sc(i) = 1 / big;
  }
  // Crout's column order works on column j at a time. Entries above the diagonal become U(i,j)
  // from the finished rows above. Entries on and below the diagonal get the same reduction, and
  // the pivot is then chosen among them.
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= j - 1; ++i) {
      double s = wm(i, j);
      for (int k = 1; k <= i - 1; ++k) s -= wm(i, k) * wm(k, j);
      wm(i, j) = s;
    }
    double big = 0;
    int piv = j;
    for (int i = j; i <= n; ++i) {
      double s = wm(i, j);
      for (int k = 1; k <= j - 1; ++k) s -= wm(i, k) * wm(k, j);
      wm(i, j) = s;
      // The candidate is |s| times its row scale, and because the test is >= the later of equal
      // candidates is taken.
      if (sc(i) * std::fabs(s) >= big) {  // the last of equal candidates wins
        big = sc(i) * std::fabs(s);
        piv = i;
      }
    }
    // Whole rows are exchanged, including the L entries already formed. d flips its sign, and the
    // scale of row j moves with its row to position piv.
    if (piv != j) {
      for (int k = 1; k <= n; ++k) std::swap(wm(piv, k), wm(j, k));
      d = -d;
      sc(piv) = sc(j);
    }
    // indx(j) records the exchange of step j, so that lubksb can repeat the same exchanges on each
    // right-hand side.
    ix(j) = piv;
    // Dividing the entries below the pivot by the pivot forms column j of L. For j = n there is
    // nothing below the pivot to divide.
    if (j < n) {
      if (wm(j, j) == 0) wm(j, j) = zero_pivot;
      const double r = 1 / wm(j, j);
      for (int i = j + 1; i <= n; ++i) wm(i, j) *= r;
    }
  }
  if (wm(n, n) == 0) wm(n, n) = zero_pivot;
}

void lubksb(const double* w, int n, int np, const int* indx, double* bv) {
  const MatView<const double> wm{w, np, n};
  const VecView<const int> ix{indx, n};
  const VecView<double> x{bv, n};
  int ii = 0;  // first non-zero entry: the leading zeros of a unit vector cost nothing
  // Forward substitution with the unit lower triangle. It applies the recorded row exchanges to x
  // as it goes, one swap per row.
  for (int i = 1; i <= n; ++i) {
    const int l = ix(i);
    double s = x(l);
    x(l) = x(i);
    if (ii != 0) {
      for (int j = ii; j <= i - 1; ++j) s -= wm(i, j) * x(j);
    } else if (s != 0) {
      ii = i;
    }
    x(i) = s;
  }
  // Back substitution with the upper triangle, dividing by each diagonal entry. Those entries are
  // never zero, because ludcmp replaced any zero pivot.
  for (int i = n; i >= 1; --i) {
    double s = x(i);
    for (int j = i + 1; j <= n; ++j) s -= wm(i, j) * x(j);
    x(i) = s / wm(i, i);
  }
}

std::string_view crout_failure(int ierr) {
  switch (ierr) {
    case 1: return "*** matrix dimension too large for crout ***";
    case 2: return "*** singular matrix in crout ***";
    default: return {};
  }
}

void crout(float* a, int n, float& det, int lda, int& ierr) {
  ierr = 0;
  // An order above crout_max is refused before a or det is touched, because the work areas hold
  // only crout_max × crout_max entries.
  if (n > crout_max) {
    ierr = 1;
    return;
  }
  if (n < 1) {
    det = 1;
    return;
  }
  const MatView<float> am{a, lda, n};
  const MatView<double> wm{work_lu, crout_max, crout_max};
  const MatView<double> ym{work_inv, crout_max, crout_max};
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) {
      wm(i, j) = am(i, j);
      ym(i, j) = i == j ? 1.0 : 0.0;
    }
  }
  double d = 1;
  // ludcmp sets ierr only for a zero row. Since a and det are written only after this point, a
  // refusal leaves both of them as they were.
  ludcmp(work_lu, n, crout_max, work_indx, work_scale, d, ierr);
  if (ierr != 0) {
    ierr = 2;
    return;
  }
  // The determinant is the parity sign d times the product of U's diagonal. For example,
  // [[0,1],[1,0]] takes one exchange, so d = -1, and the diagonals are 1 and 1, which gives det =
  // -1.
  for (int j = 1; j <= n; ++j) d *= wm(j, j);
  det = static_cast<float>(d);
  // Each identity column is solved in place. &ym(1,j) is the start of column j, with leading
  // dimension crout_max.
  for (int j = 1; j <= n; ++j) lubksb(work_lu, n, crout_max, work_indx, &ym(1, j));
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) am(i, j) = static_cast<float>(ym(i, j));
}

}  // namespace kernel
