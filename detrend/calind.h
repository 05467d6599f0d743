// calind: tree-ring indices from a series and its growth curve, in place.
#pragma once

#include <span>

namespace detrend {

// calind: x(1..n) := x/f (any mode but 2), or with mode 2 the differences
//   x - f rescaled to the mean and standard deviation of the ratios x/f.
//   f must be positive everywhere (the callers test it).  With mode 2 and
//   no spread in the ratios or the differences every index is the mean ratio.
void calind(std::span<float> x, std::span<const float> f, int n, int mode);

}  // namespace detrend
