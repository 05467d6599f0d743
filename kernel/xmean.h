// xmean, sort, rank: plain mean, heapsort ascending, selection sort descending.
#pragma once

#include <span>

namespace kernel {

// Arrays are 0-based spans: x[0..n-1] holds x(1..n).

// xmean: mean of x(1..n), summed in order in single precision.
// n < 1 is fatal: " error in xmean: n=0" after an empty line, a wait for
// RETURN, exit status 1.
void xmean(std::span<const float> x, int n, float& mean);

// sort: sorts x(1..n) ascending in place by heapsort (not stable).
// With fewer than 2 values nothing is done.
void sort(int n, std::span<float> x);

// rank: sorts x(1..n) descending in place by selection; nmax is the declared
// size of x and only bounds it (n is taken as at most nmax).
void rank(std::span<float> x, int n, int nmax);

}  // namespace kernel
