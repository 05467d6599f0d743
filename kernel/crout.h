// crout, ludcmp, lubksb: matrix inverse and determinant by LU decomposition
// (Crout's method with implicit partial pivoting) in double precision.
#pragma once

#include <string_view>

namespace kernel {

constexpr int crout_max = 500;  // largest order crout can invert (its private work areas)

// crout: replaces the n×n matrix a (leading dimension lda) by its inverse and
//   returns its determinant, working in double precision on a private copy.
// out: ierr 0 on success; 1 when n > 500 and 2 when a row of a is entirely
//   zero, a and det then unchanged; the caller then owes a pause for RETURN
//   with the message crout_failure(ierr).  A singular matrix without a zero row is not detected: its zero
//   pivot becomes 1e-20 and the inverse holds correspondingly huge values.
// n < 1: nothing to invert; det = 1 (the empty product), ierr = 0.
void crout(float* a, int n, float& det, int lda, int& ierr);

// The message of a refused crout (ierr 1 or 2); empty for any other ierr.
std::string_view crout_failure(int ierr);

// ludcmp: LU decomposition of the row-permuted n×n matrix w (leading dimension
//   np) in place: unit lower triangle below the diagonal, upper on and above.
// out: indx(j) the row exchanged with row j at step j; vv(1..n) the row scale
//   factors; d = +1 or -1 by the parity of the exchanges; ierr = 2 when a row
//   is entirely zero (the message crout_failure(2)), untouched otherwise.
void ludcmp(double* w, int n, int np, int* indx, double* vv, double& d, int& ierr);

// lubksb: solves w·x = bv for one right-hand side, w and indx as ludcmp left them.
// out: bv(1..n) the solution.
void lubksb(const double* w, int n, int np, const int* indx, double* bv);

}  // namespace kernel
