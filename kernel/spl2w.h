// spl2w: cubic smoothing spline with a standard deviation per value.
#pragma once

#include <span>
#include <string>

namespace kernel {

// spl2w: smooths y(1..n) into f(1..n) with a weighted cubic smoothing spline
//   (weights 1/w^2) whose response is 0.5 at the cutoff `period` (years); a
//   value with a large standard deviation hardly pulls the curve.  declared
//   is the declared length of the caller's arrays.
// out: p, the spline parameter; f, the smoothed values.
// side effects: every w(i) is replaced by its square.
// returns: 0, or the status of the band solver (ier_not_pd) when the system
//   is not positive definite; f is then unchanged and the caller owes the
//   console spl2w_failure(status) and a wait for RETURN.  n above declared or
//   above the capacity (kernel::maxlen) stops the program.
[[nodiscard]] int spl2w(int declared, int n, std::span<const float> y, std::span<float> w, float& p,
                        std::span<float> f, int period);

// The console lines of a failed spl2w (without the last line end).
std::string spl2w_failure(int status);

}  // namespace kernel
