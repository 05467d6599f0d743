// loads1, scores1: the pages of four principal components or varimax
// factors: their loadings as bars over the series, their scores over the
// years of the common period.
#pragma once

#include <string>

namespace plots {

// loads1: four panels of bars: for panel p the loadings l(1..n, comp(p))
//   (column by column, leading dimension ld) with the panel label "PC_"
//   (tkind 1) or "VF_" (tkind 2), comp(p), two blanks and pct(comp(p))
//   "(f5.1)" and "%".  y range the smallest to the largest of columns 1-4
//   (skind 2: fixed -0.5 to 1.0), x range 0 to n.  npc above 4 comes back
//   as 4.  Save name: the data file name up to its first blank or point,
//   the stage (characters 2-4 of title) and kind suffix ("_raw pcs",
//   "_trn vfs", ...) and ".plts".  Menu: 1-7 style options, 0, 99, s; n
//   steps plotsw down (5 or less: 0, 6: 5, more: kept) and returns.
// batch: a batch run (a page on the screen then never waits on its window).
void loads1(const float* l, int n, int& npc, const std::string& name, const std::string& title, int& plotsw, int ld,
            int skind, const float* pct, int tkind, const int* comp, bool batch);

// scores1: four stacked panels: for panel p the scores s(1..nyr, comp(p))
//   over the years years(1)..years(2) with their mean, y window -3 to 3;
//   label as loads1 with one blank before the percentage.  Save name: base
//   name, level suffix (2 "_trn data", 3 "_std data", 4 "_res data", else
//   "_raw data"), " vfs" for the varimax scores (tkind 2) and ".plts".  Menu: 1-17 style options, 0, 99 (the x range
//   changed at the menu stays), s; n as loads1.  npc and ncol are not read.
// batch: a batch run (a page on the screen then never waits on its window).
void scores1(const float* s, const int* years, int npc, const std::string& name, const std::string& title,
             int& plotsw, int ld, int ncol, const float* pct, int level, int tkind, const int* comp, bool batch);

}  // namespace plots
