// crnplt1: the series plots of nine kinds, two (kind 3: three) panels
// stacked over one x axis.
#pragma once

#include <string>

namespace plots {

// crnplt1: draws a1..a6 (n values each, x = first + i - 1; kind 5: x = a2)
//   as the page of `kind` 1-9, then the plot-options menu until the user
//   goes on.  Panels: kind 1 a series a1 with its curve a2 (a6 a first fit,
//   -999 in a6(1): none) over its indices a4 with a5; 2 untransformed a1, a2
//   over transformed a4, a5; 3 a1, a2 over a4, a5 over the sample depth
//   `depth`; 4 mean segment length a1, a2 over mean age a4, a5; 5 running
//   rbar a1 with error bars a1 -+ 2 a5 over eps a4; 6 regional trend a1, a2
//   over residuals a4, a5; 7 outlier counts a1, a2 over fractions a4, a5;
//   8 residuals a1 with mean a2 over outliers a4 and impulse response a5;
//   9 a chronology a1 with its limits a2, a3 over its smoothed form a4 with
//   a5, a6.  A curve whose first value is a spline failure mark (-9998,
//   -9999) is not drawn.  `which` picks the save-name suffix of kinds 3, 5,
//   7, 9 and the reference line of kinds 3 and 9 (1 the mean of a1, else 1.0);
//   kind 9: 1 "_raw_boot", 2 "_std_boot", 3 "_ind_boot", 4 "_kvl_boot",
//   5 "_res_boot".
//   Titles: nine blanks, name (trimmed) and cap1 / cap2; labels xl1 (not
//   drawn), yl1, xl2, zl2.  Save name: name, the kind's suffix ('/' as '-';
//   the outlier page of kind 1, cap2 " autoregressive outliers": "_ar_outs"),
//   ".plts"; a name other than the data file's (datafile) is cleaned as an
//   identifier.
//   flag and nmax are not read.  fit(1..7) and method: kind 1 only; method
//   1-3 with a working b of 0 comes back as 4.
// Menu: 1-21 style options, 22 and 23 the limits of the sample-depth axis,
//   0 replot, 99 reset, s save, n sets plotsw to 0; a kind outside 1-9 draws
//   nothing but runs the menu.
// batch: a batch run (a page on the screen then never waits on its window).
void crnplt1(const float* a1, const float* a2, const float* a3, const float* a4, const float* a5, const float* a6,
             const int* depth, int n, int first, int which, const std::string& name, const std::string& cap1,
             const std::string& cap2, const std::string& xl1, const std::string& yl1, const std::string& xl2,
             const std::string& zl2, int kind, const std::string& flag, int& plotsw, int nmax, const float* fit,
             int& method, const std::string& datafile, bool batch);

}  // namespace plots
