// detrend1: one growth curve for one series, with the fallbacks of the
// exponential and linear options.  The one entry point for growth curves.
#pragma once

#include <span>

#include "detrend/fitnote.h"

namespace detrend {

// Slots of the coefficient vector coef(1..7) (coef[k-1] holds slot k).
//   1 a   2 b   3 c, the signed slope of a straight line   4 never set
//   5 d: asymptote, intercept of a line, the mean of a horizontal line
//   6 p, the offset of options 7 and 8; the search cycles of an accepted 1/2
//   7 the code after options 7 and 8; the sum of the values of an accepted 1/2
constexpr int ncoef = 7;

// detrend1: fits the curve of option `opt` (curveopts.h) to y(1..n) into
// fit(1..n).
// in: y(1..n) (in/out for firstdiff); opt, the curve option (not 0, not -2);
//   maxlen, the series capacity (bounds the median filter); width, in values:
//   bass alpha of -5, window of -4 and -3 (the caller has already turned a
//   per-cent width into values, capped it at n and made a median width odd).
// out: fit(1..n), always finite; a curve that cannot be formed has a value
//   <= 0 (-9998 or -9999 from the spline, -999 for an overflowing model);
//   coef(1..7) as above (all slots 0 on entry); opt, the option whose curve
//   was fitted (fallbacks 1 -> 4, 2 -> 5 or 6, 3 -> 4, 5 -> 6; a running-median
//   input error -> 6); width, an even median width lowered by one.
// work: w1, w2 hold maxlen values each; on return w2(1..n) holds the start
//   curve of options 7 and 8.
// firstdiff: n is lowered by one, y(1) := -9.99 and y(2..n+1) hold the
//   differences rescaled to the mean and spread of the ratios of y against a
//   spline of a third of its length; fit(1..n) is that spline.  With fewer
//   than five values the mean line of the series is fitted instead and opt
//   comes back 6 (y and n untouched).
// returns what the fit has to tell the user (the caller writes it,
//   report::fit_note): the exponential curve's too few values or unfinished
//   search, the running median's input error or pass limit, the simplex
//   search's evaluation limit.
// Keeps no state between calls and allocates nothing.  Stops the program for
// a code outside the table, for options 3, 7 and 8 on more than 2500 values
// and for option 8 on a series without a positive value.
FitNote detrend1(std::span<float> y, std::span<float> fit, std::span<float> w1, std::span<float> w2,
                 int& n, std::span<float, ncoef> coef, int& opt, int maxlen, int maxser, int& width);

}  // namespace detrend
