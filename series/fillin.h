// fillin: gap filling of every series of the series store.
#pragma once

#include <string>
#include <vector>

namespace series {

// Gapplot: draws one series x(1..n) (years first..first+n-1) with its curve
//   trend(1..n) and highlights its ngap missing years gaps(1..ngap); the user
//   may answer "no more plots" there, which sets plotsw to 0.  id is 8
//   characters, cap 23, xlab 5, ylab 16, pltflag 1 (not read).
using Gapplot = void (*)(const float* x, const float* trend, int n, int first, const std::string& id,
                         const std::string& cap, const std::string& xlab, const std::string& ylab,
                         const std::string& pltflag, int ngap, const int* gaps, int& plotsw);

// The plot that gap filling calls: the plots library installs crnplt5 here at
// start (this layer sits below it); until then nothing is drawn.
extern Gapplot gapplot_hook;

// fillin: replaces every missing value of series 1..nser of x (xser, maxlen
//   rows by maxser columns, row 1 = first year of all series) by its series'
//   20-year weighted spline times an index made from the site's robust mean
//   chronology; gaps of more than 20 years are first bridged by a straight
//   line through up to 10 years on each side.  A value is missing when it is
//   below 0 (option transform 0) or not above 0 (transform > 0).
//   With option interact 1 or 3 each series with gaps is drawn and its cutoff
//   may be changed on the console; the plot switch starts from gapplot.
// in: nser; iyr (detail, leading dimension maxser + 2): ify, ily of each
//   series and the span of all series in row nser + 1; ids (8 characters).
// out: x filled in place; present values are left exactly as they were.
// work: iw (maxlen integers), w1, w2, w3 (maxlen reals).
// side effects: the scratch file "curves.dat" on luaux is made and deleted;
//   meanchron is set to the biweight for the site chronology and put back.
void fillin(float* x, int* iw, float* w1, float* w2, float* w3, int& nser, int* iyr, std::vector<std::string>& ids,
            int maxlen, int maxser);

}  // namespace series
