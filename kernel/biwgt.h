// biwgt: robust location of a set of values by a chosen method.
#pragma once

#include <span>

namespace kernel {

// Arrays are 0-based spans: x[0..n-1] holds x(1..n).

// biwgt: location of x(1..n) by `method`, coded as the option `meanchron`
//   (1 arithmetic mean, < 0 that quantile, otherwise Tukey's biweight with
//   tuning constant c, 7.5 at every caller).
// out: mean, s (scale), se (standard error of the mean), eff (efficiency),
//   iter (3 when the full biweight ran, else 0); w(1..n) the biweight weights
//   of the last pass in the sorted order of x, written only by the full
//   biweight (n >= 6 and MAD >= 0.0001).  eff is not written when n >= 6 and
//   the MAD is below 0.0001.
// side effects: sorts x ascending, except for the arithmetic mean and n = 1;
//   the biweight leaves the sorted absolute deviations from the median in
//   work(1..n).
// n < 1 is fatal: mean = -999, a message, a wait for RETURN, exit status 1.
void biwgt(int method, std::span<float> x, std::span<float> work, float c, int n, float& mean, float& s,
           float& se, float& eff, int& iter, std::span<float> w);

}  // namespace kernel
