// crnplt11: the release-detection page of one series.
#pragma once

#include <string>

namespace plots {

// crnplt11: two panels of one series.  Upper: the earlier-window running
//   means rm(1..npgc) (third colour) and the later-window means rmw(1..npgc)
//   (curve colour) at the index years first+w-1.., each with bars of k
//   standard errors (se, sew), and the settings caption.  Lower: the growth
//   changes pgc(1..npgc) (third colour), the series x(1..n) rescaled to their
//   mean and spread (curve colour), the threshold pct/100, the zero line and,
//   found by findrl in every drawing pass, a line at each release year and
//   the "Release dates:" rows above the panel.  Then the plot-options menu.
//   Titles: id (trimmed) with line, and with cap; labels yl1, xl2, yl2 (xl1
//   is not drawn).  Save name: id (trimmed, file-safe) + "_nowacki.plts".
//   Growth changes or rescaled values below -10 or above 20, or no growth
//   change at all: the lower panel says "Unable to display this plot" and no
//   release is sought.  n and npgc are cut to nmax.
// Menu: 1-19 style options (z: the lower panel), 0 replot, 99 reset, s save;
//   n sets plotsw to 0.  method (2 or 3) goes to findrl, pref to the caption.
// batch: a batch run (a page on the screen then never waits on its window).
void crnplt11(const float* x, const float* rm, const float* se, const float* rmw, const float* sew, const float* pgc,
              int first, int n, int npgc, int w, int pct, int k, const std::string& id, const std::string& line,
              const std::string& cap, const std::string& xl1, const std::string& yl1, const std::string& xl2,
              const std::string& yl2, int& plotsw, int nmax, int method, char pref, bool batch);

}  // namespace plots
