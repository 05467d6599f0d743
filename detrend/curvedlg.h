// curvedlg: the curve dialogue of a detrending pass: after a fit the user
// looks at the series with its curve and indices and may replace the curve
// by another curve option with a new window or alpha.  A curve that went to
// zero or below must be replaced, or the run ends.
#pragma once

#include <span>
#include <string>

#include "detrend/detrend1.h"

namespace detrend {

// The state of the series in work that the dialogue reads and changes.
struct SeriesFit {
  int opt = 0;              // the series option: the option fitted, then the user's choice
  int width = 0;            // window in values, alpha, or 0
  bool negative = false;    // the last fit had a curve value of 0 or below
  bool mustchange = false;  // a negative curve not yet replaced
  bool forced = false;      // a negative curve was met for this series: the dialogue after every fit
};

// What the plot of the dialogue shows of the series in work.
struct CurvePlot {
  const float* w1;     // the series before its first fit in this pass
  const float* curve;  // the fitted curve
  const float* w3;     // second work array of the fit
  const float* x;      // the series as it stands in the store (indices, or the values after a negative curve)
  const float* w4;     // start curve of options 7 and 8 (-999 in its first value: none)
  int n;               // number of values
  int first;           // first year
  std::string ident;   // the identifier
  std::string flag;    // the plot flag of the plot library
  std::string datafile;  // the data file's name (the plot files are named after it)
  bool batch = false;    // a batch run: a page never waits on its window
};

// curvedlg: the dialogue of one series after its fit.  It runs when the
//   `interact` copy is 2 or 3, the plot-flag copy is 1, or the negative or
//   forced flag is set; otherwise the curve is accepted without a word.
//   Plot (crnplt1 kind 1) with the smooth line in w2 (the spline of the n
//   indices with cutoff n/10, or w2(1) = 0 after a negative curve), then
//   "change curve fit? y/<n>"; n: "continue interactive detrending? <y>/n",
//   whose n sets both copies to 0; h: the option list; y: the option
//   list and "enter new option (h for help)", with the window or alpha of
//   the new option.  A curve that went negative and was not replaced asks
//   the termination question; ending there removes the data file's year
//   table, chronology and error files and, when `scratch` is set, the pass's
//   scratch files on luaux and lutmp.
// pass, det2: the caption (" detrending      ", " 1st detrending  ",
//   " 2nd detrending  "); passopt: the pass option (a super smoother chosen
//   after a negative curve under another pass option takes alpha 5).
// returns true when the series is to be refitted with fit.opt and fit.width.
bool curvedlg(int& interact, int& plot, SeriesFit& fit, const CurvePlot& p, std::span<float> w2,
              std::span<float, ncoef> coef, int pass, int det2, int passopt, bool scratch);

}  // namespace detrend
