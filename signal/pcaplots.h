// pca_plots: the plot pages of the principal components and varimax factors
// of one common-period analysis.
#pragma once
#include <string>
#include "signal/pca.h"
namespace signals {
// pca_plots: pages of four components while 4(page+1) < m (the first
//   always): loadings of the components and of the varimax factors when
//   plotsw (the caller's copy of sumplots) is 2 or 3, their scores (the
//   components' divided by the square root of their eigenvalue) when it is
//   3; "n" at a page lowers plotsw, which stops the later sets.  The period
//   is first..last; datafile and level name the pages; batch: a batch run.
void pca_plots(const Pcaresult& res, const std::string& datafile, int first, int last, int& plotsw, int level,
               bool batch);
}  // namespace signals
