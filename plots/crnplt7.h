// crnplt7: the median and hinges of the biweight weights of one chronology
// stage.
#pragma once

#include <string>

namespace plots {

// crnplt7: draws the median m1(1..n) of the yearly biweight weights (curve
//   colour and width) and the lower and upper hinges m2, m3 (line colour and
//   line style width) over the years first..first+n-1, in a y window fixed at
//   0 to 1, then the plot-options menu until the user goes on.  Years without
//   series carry -9.99 and fall below the window.
//   Title: nine blanks, name (trimmed) and cap in a 70-character field,
//   left-justified; labels xlab and ylab.  Save name: name (trimmed; a name
//   other than the data file's, datafile, made file-safe), the stage's suffix by which
//   (2 "_STD_WGTS", 3 "_RES_WGTS", 4 "_RCS_WGTS", any other "_RAW_WGTS") and
//   ".PLTS", cut at 50 characters.  pltflag is not read.
// Menu: 1-17 style options (16 and 17 leave the window at 0 to 1), 0 replot,
//   99 reset, s save; n returns like c (the caller's later plots still come).
// batch: a batch run (a page on the screen then never waits on its window).
void crnplt7(const float* m1, const float* m2, const float* m3, int n, int first, const std::string& name,
             const std::string& cap, const std::string& xlab, const std::string& ylab, const std::string& pltflag,
             int which, const std::string& datafile, bool batch);

}  // namespace plots
