// pearsn: Pearson correlation of two series and the least-squares line of
// the second on the first, in single precision.
#pragma once

#include <span>

namespace kernel {

// Arrays are 0-based spans: x[0..n-1] holds x(1..n).

// pearsn: r, the correlation of the pairs (x(i), y(i)), i = 1..n, and the
//   line y = a + b x (b = (s_y / s_x) r, a = mean(y) - b mean(x)).
// Degenerate input (fewer than two pairs, or x or y constant) gives r = 0,
//   b = 0 and a = mean(y) (0 with no pair): the fitted line is then the
//   horizontal line through the mean, and no division by zero takes place.
void pearsn(std::span<const float> x, std::span<const float> y, int n, float& r, float& a, float& b);

// pearsn1: as pearsn, over the pairs i with mask(i) > 0 only; the other
//   pairs are never read for the statistics, whatever they hold.
void pearsn1(std::span<const float> x, std::span<const float> y, std::span<const int> mask, int n,
             float& r, float& a, float& b);

}  // namespace kernel
