// rbar: the all-series rbar, the mean correlation of every pair of series
// of the store that shares more than 20 years, with its correlation summary.
#pragma once

#include <string>
#include <vector>

#include "kernel/matview.h"
#include "signal/corsum.h"

namespace signals {

constexpr int rbar_minyrs = 21;  // common years a pair needs to enter the rbar

// What rbar computes before it writes anything.
struct Rbarsum {
  Corsum sum;          // the pair correlations
  Corstats stats;      // their statistics
  long long years = 0; // Y: common years of all pairs used
  long long pairyrs = 0;  // P: pair-years if every series covered the whole span
  int skipped = 0;     // pairs left out: a series constant over the common years
  float pc = 0;        // percent of all possible pairs used
  float py = 0;        // percent of all possible pair-years used
};

// rbarsum: the statistics of the pairs of series 1..nser of x (maxlen rows
//   by maxser columns) with spans in iyr (maxser + 2 rows; row nser + 1 holds
//   the span of all series).  Pairs in the order i ascending,
//   then j ascending.
Rbarsum rbarsum(const kernel::MatView<const float>& xv, const kernel::MatView<const int>& iyrv, int nser);


}  // namespace signals
