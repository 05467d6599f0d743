// gapcurve: the weighted smoothing spline of gap filling, never left undefined.
#pragma once

namespace series {

// gapcurve: fits the weighted spline (kernel::spl2w, cutoff `period` years) to
//   y(1..n) with standard deviations sd(1..n) into f(1..n).  Before the fit f
//   holds the horizontal line through the mean of the values whose standard
//   deviation is 1 (1 when there are none); a fit that fails (its message and
//   pause stay) or gives a value that is not finite leaves that line, so the
//   curve is always defined and never a curve of an earlier call.
// side effects: every sd(i) is replaced by its square (as spl2w does).
void gapcurve(int maxlen, int n, const float* y, float* sd, float* f, int period);

}  // namespace series
