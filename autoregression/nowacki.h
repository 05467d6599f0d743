// nowacki: the running statistics of growth-release detection for one series,
// and its release-detection plot.
#pragma once

#include <span>
#include <string>

namespace autoregression {

// Arrays are 0-based spans: x[j-1] holds x(j).

// nowacki: prepares series x(1..n), first year `first`, for release detection
//   by `method` (the `standdyn` option: 2 plain, 3 modified).
//   pref 'y' or 'Y': x is first smoothed in place (0.25, 0.5, 0.25), n
//   decreases by 2 and first increases by 1 (also when n < 3).  Then
//   rm(j) = mean of x(j..j+w-1) and se(j) = their standard deviation (divisor
//   w-1) / sqrt(w), j = 1..n-w+1, and pgc(j) = (rm(j+w) - rm(j)) / rm(j),
//   j = 1..n-2w+1 (pgc(j) is kernel::undefined where rm(j) is 0).
//   While plotsw > 0 the release-detection plot of the series is drawn; it
//   seeks and shows the releases and sets plotsw to 0 on "no more plots".
// n is cut to the room of x, rm, se and pgc (nmax is that room as the caller
// declares it); a window below 2 years gives no running statistics.
void nowacki(int method, std::span<float> x, const std::string& id, int& first, int& n, int w, int pct, int k, char pref,
             std::span<float> rm, std::span<float> se, std::span<float> pgc, int nmax, int& plotsw, bool batch);

}  // namespace autoregression
