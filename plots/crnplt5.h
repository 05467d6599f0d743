// crnplt5: the gap-filling plot of one series.
#pragma once

#include <string>

namespace plots {

// crnplt5: draws the series x(1..n) (years first..first+n-1) as a line with
//   its growth trend trend(1..n) as a thicker line, and over each run of the
//   ngap missing years gaps(1..ngap) (ascending) the series and the trend in
//   the two highlight colours inside a bracket from the year before the run to
//   the year after it; then the plot-options menu until the user goes on.
//   Title: id (trimmed) and cap; labels xlab and ylab; save name
//   id + "_FILL.PLTS".  pltflag is not read.
// Menu: empty, c or y go on; n sets plotsw to 0 and goes on; s saves the page
//   as colour PostScript; 0 draws again, 1-17 change a style setting, 99
//   resets the style and draws again, other numbers a message.
// batch: a batch run (a page on the screen then never waits on its window).
void crnplt5(const float* x, const float* trend, int n, int first, const std::string& id, const std::string& cap,
             const std::string& xlab, const std::string& ylab, const std::string& pltflag, int ngap, const int* gaps,
             int& plotsw, bool batch);

}  // namespace plots
