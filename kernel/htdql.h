// htdql, gmas: eigenpairs of a real symmetric matrix, and the sign rule for
// eigenvectors and loadings, in single precision.
#pragma once

#include <string_view>

namespace kernel {

// The console line the caller writes when htdql fails.
inline constexpr std::string_view htdql_failure_line =
    "0>>sbr htdql: eigenvector computation terminated after 30 iterations";

// htdql: all eigenvalues and eigenvectors of the symmetric n×n matrix in z
//   (leading dimension nm; only the lower triangle and the diagonal are read):
//   Householder reduction to tridiagonal form (tred2), then QL with implicit
//   shifts (tql2), the pairs sorted by descending eigenvalue.
// out: d(1..n) the eigenvalues, descending; column j of z the normalized
//   eigenvector of d(j); e(1..n) is work.
// returns: false when an eigenvalue needs more than 30 QL iterations (d, e,
//   z then hold intermediate values); the caller owes the console
//   htdql_failure_line.
[[nodiscard]] bool htdql(int n, int nm, float* d, float* e, float* z);

// gmas: fixes the sign of columns 1..m of the n-row matrix a (leading
//   dimension ld): a column whose negative entries carry more of its sum of
//   squares than its positive ones is negated.
// out: a changed in place; sgn(j) = -1 for a negated column, 1 otherwise.
void gmas(float* a, int n, int m, int ld, int* sgn);

}  // namespace kernel
