// qn: the Rousseeuw-Croux Qn scale estimator and the three routines that serve it.
// Arrays are 0-based spans: x[0..n-1] holds x(1..n).  n may not exceed maxlen
// (the private work areas hold maxlen entries); a larger n stops the program.
#pragma once

#include <span>

namespace kernel {

// qn: Qn = 2.2219 * d(n) * D, D the k-th smallest of the |x(i) - x(j)|, i < j,
//   h = n/2 + 1, k = h(h-1)/2, d(n) the small-sample factor; found by the
//   Croux-Rousseeuw selection in O(n log n) without forming the differences.
//   x is unchanged.  n < 2 has no small-sample factor: the result is then 0.
float qn(std::span<const float> x, int n);

// sortq: copies a[0..n-1] into b[0..n-1] and sorts b ascending (quicksort with
//   a middle pivot and an explicit stack); a is unchanged.
void sortq(std::span<const float> a, int n, std::span<float> b);

// whimed: weighted high median of a[0..n-1] with positive integer weights
//   iw[0..n-1]: the smallest a(j) whose weight of values <= a(j) is more than
//   half the total.  side effects: a and iw are overwritten (pass scratch).
float whimed(std::span<float> a, std::span<int> iw, int n);

// pull: the k-th smallest (k = 1..n) of a[0..n-1]; a is unchanged.
float pull(std::span<const float> a, int n, int k);

}  // namespace kernel
