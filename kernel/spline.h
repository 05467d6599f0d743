// spline: cubic smoothing spline of an equally spaced series.
#pragma once

#include <span>

namespace kernel {

// spline: smooths y(1..n) into f(1..n) with a cubic smoothing spline whose
//   frequency response is 0.5 at the cutoff `period` (years).
// out: p, the spline parameter 6(cos t - 1)^2 / (cos t + 2), t = 2 pi / period
//   (written whenever 4 <= n <= maxlen); f, the smoothed values.
// failure: n < 4 puts spline_short in f(1); a system that is not positive
//   definite puts spline_singular in f(1) with a console line; the rest of f
//   is then left alone.  n > maxlen stops the program.
void spline(int n, std::span<const float> y, std::span<float> f, float& p, int period);

}  // namespace kernel
