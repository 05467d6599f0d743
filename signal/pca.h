// pca: principal components of the common period and the varimax rotation
// of those with an eigenvalue of at least 1.
#pragma once
#include <string>
#include <vector>
#include "kernel/matview.h"
namespace signals {
constexpr int pca_maxpc = 100;  // most components pca keeps
// The four files of a level (0 pc loadings, 1 pc scores, 2 varimax
// loadings, 3 varimax scores): the trimmed data file name and the suffix,
// e.g. "ca533.rwl_pcloads_raw" for kind 0 at level 1.
std::string pcfile(const std::string& datafile, int kind, int level);
// A matrix a result owns, rows by cols, column by column.
struct Colmat {
  int rows = 0, cols = 0;
  std::vector<float> v;
  Colmat() = default;
  Colmat(int r, int c) : rows(r), cols(c), v(static_cast<std::size_t>(r) * static_cast<std::size_t>(c)) {}
  kernel::MatView<float> view() { return {v.data(), rows, cols}; }
  kernel::MatView<const float> view() const { return {v.data(), rows, cols}; }
};
// What one call found.
struct Pcainfo {
  bool ok = false;  // false: the eigenvector computation did not converge
  int c = 0;        // components (after the short-period cut)
  int m = 0;        // retained components (eigenvalue >= 1)
  int sweeps = 0;   // varimax sweeps over the pairs of factors
  bool scores = false;  // varimax factor scores computed
  int crout_ierr = 0;   // the inversion of the varimax cross products refused (crout's ierr)
};
struct Pcaresult {
  Pcainfo info;
  std::vector<float> eig;         // eigenvalues 1..c after the short-period cut
  std::vector<float> frac, cum;   // their fractions of the variance and the running sums
  Colmat loads;                   // eigenvector loadings, series by the c components
  Colmat pcscores;                // component scores, years by the c components
  // the varimax factors (m >= 2): fractions and running sums (finite),
  // loadings (series by m) and, when info.scores, the scores (years by m)
  std::vector<float> vfrac, vcum;
  Colmat vloads, vscores;
};
// pca: x holds the standardized values of n = x.cols series (columns) over
//   the x.ld years of the period (rows); r their correlation matrix
//   (leading dimension r.ld, n columns).  eig and wv are work of at least n
//   values.  Eigenpairs by htdql with the sign rule, the short-period cut of
//   the eigenvalues to nyr - 1 components, at most maxpc components; the
//   varimax rotation of the retained ones and their factor scores.
// side effects: x, r, eig and wv are overwritten.
Pcaresult pca(const kernel::MatView<float>& x, const kernel::MatView<float>& r, float* eig, float* wv, int maxpc);
}  // namespace signals
