// pca: principal components of the common period and the varimax rotation
// of those with an eigenvalue of at least 1, with their report section and
// their four files.
#pragma once

#include <string>
#include <vector>

namespace signals {

constexpr int pca_maxpc = 100;  // most components pca keeps

// The four files of a level (0 pc loadings, 1 pc scores, 2 varimax
// loadings, 3 varimax scores): the trimmed data file name and the suffix,
// e.g. "ca533.rwl_pcloads_raw" for kind 0 at level 1.
std::string pcfile(const std::string& datafile, int kind, int level);

// What one call found (the report and the files carry the rest).
struct Pcainfo {
  bool ok = false;  // false: the eigenvector computation did not converge
  int c = 0;        // components (after the short-period cut)
  int m = 0;        // retained components (eigenvalue >= 1)
  int sweeps = 0;   // varimax sweeps over the pairs of factors
  bool scores = false;  // varimax factor scores computed
};

// pca: x holds the standardized values of n series (columns) over the years
//   period[0]..period[1] (rows, leading dimension ldx); r their correlation
//   matrix (leading dimension ldr).  work1, work2, work3 have leading dimension
//   ldr and at least min(n, maxpc) columns; eig and wv at least n values.
//   Eigenpairs by htdql with the sign rule, the short-period cut of the
//   eigenvalues to nyr - 1 components, the report section on unit, the files
//   "_pcloads_", "_pcscores_" and, with two or more components retained,
//   "_vfloads_" and "_vfscores_" with "raw", "trn", "det" or "res".
//   Plot pages, four components to a page while 4(page+1) < m (the first
//   always): loadings of the components and of the varimax factors when
//   plotsw (the caller's copy of sumplots) is 2 or 3, their scores (the
//   components' divided by the square root of their eigenvalue) when it is
//   3; "n" at a page sets plotsw to 0, which stops the later sets.
// side effects: x, r, work1-3, eig and wv are overwritten.
Pcainfo pca(float* x, float* work1, float* work2, float* work3, float* eig, float* wv, const std::string& datafile,
            const std::vector<std::string>& ids, int n, const int* period, float* r, int& plotsw, int level,
            int ldr, int ldx, int maxpc, int unit);

}  // namespace signals
