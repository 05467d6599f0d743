// symmetry: the symmetry adjustment of a mean chronology of adaptively
// transformed series.
#pragma once

#include <span>

namespace detrend {

// symmetry: ten compounding power transformations of x(1..n) over the years
//   with depth above 0, each power from the spread-versus-level slope b of the
//   current values (levels the later year of each pair) and the sign of their
//   skewness (1 - b when both have the same sign, 1 + b when they differ, the
//   power of the cycle before when either is 0); negative values count as 0.
//   The least skewed version, when it is less skewed than x, is rescaled to
//   the mean and standard deviation of x over those years and replaces x
//   there; years with depth 0 keep their values.  On a tie the earlier cycle
//   stands.
// Guards: a cycle whose power is not positive, or whose values or skewness
//   are not finite, or whose values have no spread, ends the cycles and the best version so far stands; x
//   without spread over those years, or a chosen version without spread,
//   comes back unchanged.
// work: w1, w2, w3, w4 (n values each).  All arithmetic is single precision.
void symmetry(std::span<float> x, std::span<float> w1, std::span<float> w2, std::span<float> w3,
              std::span<float> w4, int n, std::span<const int> depth);

}  // namespace detrend
