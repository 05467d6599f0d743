// corsum: the correlation summary, the running statistics of a set of pair
// correlations (count, power sums, the lowest and the highest pair), with its
// statistics.  Used by rbar and the common period.
#pragma once

namespace signals {

struct Corsum {
  int n = 0;                         // correlations added
  double s1 = 0, s2 = 0, s3 = 0, s4 = 0;  // sums of r, r^2, r^3, r^4 (r widened first)
  float rmax = -1.0f, rmin = 1.0f;   // extremes, with their pair and common years
  int maxi = 0, maxj = 0, maxyrs = 0;
  int mini = 0, minj = 0, minyrs = 0;
};

// The statistics of a summary, computed in double and stored in single
// precision; -99 (kernel::undefined) where one cannot be computed: every one
// for n = 0, sd and se for n < 2, skew for n < 3 or sd = 0, kurt for n < 4 or
// sd = 0.
struct Corstats {
  float mean, sd, se, skew, kurt;
};

// corsum_add: adds r of the pair (i, j) with yrs common years; the first pair
//   added is both extremes, then a strictly greater r becomes the maximum, a
//   strictly smaller one the minimum, so among equal values the first pair
//   added stays.
void corsum_add(Corsum& c, float r, int i, int j, int yrs);

// corstats: the statistics of the summary.
Corstats corstats(const Corsum& c);

}  // namespace signals
