// moment: descriptive statistics of a series (mean, mean absolute deviation,
// standard deviation, variance, skewness, kurtosis, mean sensitivity and
// first-order autocorrelation), in single precision.
#pragma once

#include <span>

namespace kernel {

// Arrays are 0-based spans: x[0..n-1] holds x(1..n).

// moment: the statistics of x(1..n).
// out: ave, adev, sdev, var, skew, kurt, sens, ac1 (-99 where undefined:
//   all of them for n < 1, all but ave for n = 1, sdev, skew, kurt and ac1
//   for a constant series).  x is read only (it comes back exactly as passed).
void moment(std::span<const float> x, int n, float& ave, float& adev, float& sdev, float& var,
            float& skew, float& kurt, float& sens, float& ac1);

// moment1: as moment, over the positions i with mask(i) > 0 only.  Mean
//   sensitivity and autocorrelation use the valid adjacent pairs (both
//   positions valid) and divide by their number p.
// out: as moment; -99 for all eight when no position is valid, and for sens
//   and ac1 when no two adjacent positions are valid.
void moment1(std::span<const float> x, std::span<const int> mask, int n, float& ave, float& adev, float& sdev,
             float& var, float& skew, float& kurt, float& sens, float& ac1);

}  // namespace kernel
