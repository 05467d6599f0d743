// paircor: the correlation of two stretches of series, or none when either
// is constant over them; the pieces of it that many pairs share.
#pragma once

#include <cstddef>
#include <vector>

#include "kernel/matview.h"

namespace signals {

// paircor: r = pearsn of a(1..n) and b(1..n); false (r left alone) when a or
//   b holds one value only over the n years: a constant series has no
//   correlation, and such a pair is left out of every rbar rather than
//   counted as r = 0.
bool paircor(const float* a, const float* b, int n, float& r);

// The pieces below give paircor's r to the last bit while the work on one
// stretch of a series is done once for all of its pairs over that stretch.

// Devstat: a stretch a(1..n) as pearsn takes it apart: its single-precision
//   mean, the sum of squared deviations from it (both summed in year order),
//   and whether it holds one value only.
struct Devstat {
  float mean = 0, ss = 0;
  bool flat = true;
};
Devstat devstat(const float* a, int n);

// pairr: pearsn's r from the pair's sums: 0 where a sum of squares (or
//   their product) is not positive.
float pairr(float sxy, float sxx, float syy);

// Yearblock: stretches of several series over the same years, taken apart
//   as devstat does and stored year after year (dev(t * n + k), 0-based, the
//   deviation of stretch k in year t), so that the cross products of one
//   stretch with all later ones are formed side by side, each still summed
//   in year order.
struct Yearblock {
  int n = 0, w = 0;  // stretches, years
  std::vector<float> dev;
  std::vector<Devstat> st;
};

// yearblock: blk over the w years from starts[k], k = 0..n-1.
void yearblock(Yearblock& blk, const float* const* starts, int n, int w);

// blockcross: sxy[b] = sum over the years of dev(., a) * dev(., b) for
//   b = a+1..n-1 (0-based; sxy holds n values, the others are left alone).
void blockcross(const Yearblock& blk, int a, float* sxy);

// pairlanes: the pairs worked side by side, one lane each.
constexpr int pairlanes = 16;

// Sitelanes: the values of series 1..nser over the years 1..years of the
//   site, laid out in groups of pairlanes series with consecutive numbers:
//   group g (0-based) holds series g * pairlanes + 1 .. + pairlanes, year
//   after year, one lane each (0 outside a series' years and past nser),
//   so that one series is taken with sixteen partners side by side.
struct Sitelanes {
  int nser = 0, years = 0;
  std::vector<float> v;
  // run(k) (1-based): the most years in a row series k holds one value
  std::vector<int> run;
  // the lanes of group g: year t (1-based), lane q (0-based) at (t - 1) * pairlanes + q
  const float* group(int g) const {
    return v.data() + static_cast<std::size_t>(g) * static_cast<std::size_t>(years) * pairlanes;
  }
};

// sitelanes: site over the years 1..years of the columns 1..nser of x (year
//   1 in row 1), series k holding values in the years from(k)..to(k) only.
void sitelanes(Sitelanes& site, const kernel::MatView<const float>& x, kernel::VecView<const int> from,
               kernel::VecView<const int> to, int nser, int years);

// rowlanes: the partners of one series worked at once, two groups of lanes.
constexpr int rowlanes = 2 * pairlanes;

// Lanespans: for each lane the common years lo..hi of its pair (1-based
//   years of the site; none when lo > hi).
struct Lanespans {
  int lo[rowlanes], hi[rowlanes];
};

// groupr: series i with the rowlanes series from group g on (lane q: series
//   g * pairlanes + q + 1), each pair over its own common years; for each
//   lane q with years: flat[q] = whether either stretch holds one value only
//   (or one year), else r[q] = pairr of the pair's sums: the mean and the
//   squared deviations of each stretch and the cross products, every sum
//   added value by value in year order (the lanes outside their years add an
//   exact 0), so r has paircor's bits.  x: the values of site's series by
//   its years (year 1 in row 1).  Lanes without years (and those past the
//   site's series) are left alone.
void groupr(int i, const kernel::MatView<const float>& x, const Sitelanes& site, int g, const Lanespans& span,
            float* r, bool* flat);

}  // namespace signals
