// spl2w: cubic smoothing spline with a standard deviation per value.
#pragma once

#include <span>

namespace kernel {

// spl2w: smooths y(1..n) into f(1..n) with a weighted cubic smoothing spline
//   (weights 1/w^2) whose response is 0.5 at the cutoff `period` (years); a
//   value with a large standard deviation hardly pulls the curve.  declared
//   is the declared length of the caller's arrays.
// out: p, the spline parameter; f, the smoothed values.
// side effects: every w(i) is replaced by its square.
// failure: a system that is not positive definite writes a console message,
//   waits for RETURN and returns with f unchanged.  n above declared or above
//   the capacity (kernel::maxlen) stops the program.
void spl2w(int declared, int n, std::span<const float> y, std::span<float> w, float& p,
           std::span<float> f, int period);

}  // namespace kernel
