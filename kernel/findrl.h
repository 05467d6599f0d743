// findrl: the growth-release criterion on the running statistics of one
// series.  It lives in kernel/ because both the release-detection plot
// (plots/) and release detection (autoregression/) reach it.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace kernel {

// Arrays are 0-based spans: pgc[i-1] holds pgc(i).

// findrl: the releases among the growth changes pgc(1..n) at the index years
//   first..first+n-1.  Index i = 3..n-2 is a candidate when pgc(i) > pct/100,
//   pgc(i-2) < pgc(i-1) < pgc(i) and pgc(i+1) <= pgc(i); with method 3 also
//   rm(i) + k se(i) < rmw(i) - k sew(i); any method but 2 and 3 has none.
//   A candidate is accepted when it lies more than w years after the last
//   accepted release.
// out: years(1..nrel) the release years written "(i4)" (asterisks when a year
//   does not fit), iyears the same years as integers (for the release lines);
//   both lists grow with the releases found (no limit), in increasing order.
// A running mean rm(j) of 0 leaves pgc(j) undefined: no index from i-2 to
// i+1 may have one.  n is cut to the shortest of the five vectors.
void findrl(std::span<const float> rm, std::span<const float> se, std::span<const float> rmw,
            std::span<const float> sew, std::span<const float> pgc, int n, int first, int w, int pct, int k,
            int method, std::vector<std::string>& years, std::vector<int>& iyears, int& nrel);

}  // namespace kernel
