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

// lanes: the lists location_lanes works side by side.
inline constexpr int lanes = 8;

// location_lanes: out[l] = the mean biwgt returns for list l, l = 0..k-1
//   (1 <= k <= lanes), by a method other than the arithmetic mean (whose sum
//   keeps the values' order).  The lists hold n values each, sorted
//   ascending, value i of list l in x[i*lanes + l] (0-based); all n*lanes
//   entries of x are read, those of lanes k and above ignored; wide holds
//   the same values in double precision (as rows_of_counts and rows_without
//   leave them).  The hinges and the median absolute deviation are taken as
//   order statistics of the sorted values, without a sort; the biweight
//   passes of the lists run side by side, each list's sums added in its own
//   order.
void location_lanes(int method, const float* x, int n, int k, float c, float* out, const double* wide);

// rows_without: the lists of location_lanes that are the pool sorted(0..n-1)
//   (ascending) less one entry each: list l without entry at[l] (0-based,
//   l = 0..k-1; the lists from k on hold the first n - 1 entries), n - 1
//   values each, into rows and, in double precision, into wide.
void rows_without(const float* sorted, int n, const int* at, int k, float* rows, double* wide);

// rows_of_counts: eight resamples of a pool of n values in order, as
//   location_lanes takes them: value i of resample l into rows[(i-1)*lanes +
//   l] (1-based i), and into wide in double precision, from sorted(0..n-1),
//   the pool sorted ascending (no NaN), its r-th smallest at position
//   order[r] of the pool, and count[p*lanes + l], the draws of position p
//   in resample l; each resample's counts add up to n (or to 0: its rows
//   then hold any of the values).  The counts are cleared.  rows has room for n + 1 rows (the last one is scratch), wide
//   for n.
void rows_of_counts(const float* sorted, const int* order, int* count, int n, float* rows, double* wide);

}  // namespace kernel
