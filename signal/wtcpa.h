// tree_add, tree_count: the correlations of the common period split by tree number
// (cpa): pairs of cores of one tree and pairs of cores of different trees.
#pragma once

#include <span>

#include "signal/corsum.h"

namespace signals {

// The two classes of pair correlations and the tree counts of the period.
struct Treecors {
  Corsum within;   // pairs with one tree number
  Corsum between;  // pairs with two different tree numbers (neither 0)
  int ntrees = 0;  // trees with at least one series
  float ceff = 0;  // harmonic mean of the cores per tree (ntrees > 0)
};

// tree_add: files the correlation r of series i and j (tree numbers ti, tj,
//   0 for no tree) over yrs years under its class; pairs with a 0 go nowhere.
void tree_add(Treecors& t, int ti, int tj, float r, int i, int j, int yrs);

// tree_count: ntrees and ceff = ntrees / Σ 1/c(t) from the tree numbers of
//   the series of the period (zeros ignored).
void tree_count(Treecors& t, std::span<const int> cpa);

// The statistics of one class as the tree tables report them: a mean of
// exactly 1 has sd = se = 0.
Corstats treestats(const Corsum& c);

// The statistics of one class as the final table shows them: pairs, mean
// and standard deviation (all 0 when there is no pair).
struct Classrbar {
  int n = 0;
  float rbar = 0, sd = 0;
};
Classrbar classrbar(const Corsum& c);
}  // namespace signals
