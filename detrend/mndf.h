// mndf, mndf1: the spread-versus-level pairs of a series or a mean chronology,
// on which the power of the data transformation and of the symmetry
// adjustment rests.
#pragma once

#include <span>

namespace detrend {

// Arrays are 0-based spans: x[0..n-1] holds x(1..n).

// mndf: for every neighbouring pair i = 1..n-1 of x the level, (x(i) + x(i+1))/2
//   in mode 1 or x(i+1) in mode 2, and the spread |x(i+1) - x(i)|; a pair
//   whose level and spread are both above 0 is stored as ln(level) in lvl and
//   ln(spread) in spr, in pair order.
// out: m, the number of pairs stored; lvl(1..m), spr(1..m) (each needs room
//   for n - 1 values).
void mndf(std::span<const float> x, int n, int& m, std::span<float> lvl, std::span<float> spr, int mode);

// mndf1: as mndf, using a pair only when both of its years have a sample
//   depth of 1 or more.
void mndf1(std::span<const float> x, std::span<const int> depth, int n, int& m, std::span<float> lvl,
           std::span<float> spr, int mode);

}  // namespace detrend
