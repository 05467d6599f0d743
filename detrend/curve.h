// curve, trend: the modified negative exponential by a pattern search on its
// rate, and the least-squares straight line (t = 1..n).
#pragma once

#include <span>

#include "detrend/fitnote.h"

namespace detrend {

// curve: fits a*exp(-b*t) + d to y(1..n), a and d by least squares for each
//   trial b.
// out on success: fit(1..n); coef slot 1 a, 2 b (0 when the result is not
//   acceptable: d > 9999, a <= 0 or b < 0), 5 d, 6 the search cycles, 7 the
//   sum of y.  On failure (fewer than 20 values, overflow, sums out of range,
//   34 cycles) fit(1) and slot 2 are -999 and the other slots untouched.
// returns the note of fewer than 20 values and of 34 cycles used (for the
//   console, through report::fit_note); none otherwise.
FitNote curve(int n, std::span<const float> y, std::span<float> fit, std::span<float, 7> coef);

// trend: the least-squares line of y(1..n) on t = 1..n into fit(1..n); its
//   slope and intercept (single precision).  One value gives slope 0.
void trend(int n, std::span<const float> y, std::span<float> fit, float& slope, float& intercept);

}  // namespace detrend
