// leq1pb, ludapb, luelpb: solver for symmetric positive-definite band matrices.
//
// Band storage: a matrix of n rows with nc codiagonals is held column-major in
// `a` with leading dimension `lda` (lda >= n) and nc + 1 columns.  Column
// nc + 1 holds the diagonal and column nc + 1 - k the k-th subdiagonal, so row
// i holds the matrix row i from column i - nc to column i.  The elements of
// that block before matrix column 1 (the upper-left corner) are set to 0 by
// the decomposition.
#pragma once

#include <span>

namespace kernel {

// Status of a band matrix that is not positive definite.
constexpr int ier_not_pd = 129;

// leq1pb: solves A x = b.  A is replaced by its factor, b by x.
// out: ier = 0, or 129 when A is not positive definite (b is then unchanged).
void leq1pb(std::span<double> a, int lda, int n, int nc, std::span<double> b, int& ier);

// ludapb: band Cholesky factor of A in place; the diagonal column keeps the
//   reciprocal square root of each pivot.  out: ier = 0 or 129.
void ludapb(std::span<double> a, int lda, int n, int nc, int& ier);

// luelpb: forward and back substitution with the factor from ludapb;
//   the solution replaces b.
void luelpb(std::span<const double> a, int lda, int n, int nc, std::span<double> b);

}  // namespace kernel
