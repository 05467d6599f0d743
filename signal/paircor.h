// paircor: the correlation of two stretches of series, or none when either
// is constant over them; the pieces of it that many pairs share.
#pragma once

#include <vector>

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

// Pairjob: one pair of stretches x(1..n), y(1..n) over the same years.
struct Pairjob {
  const float* x;
  const float* y;
  int n;
};

// pairlanes: the pairs worked side by side, one lane each.
constexpr int pairlanes = 16;

// pairsr: for q = 1..k (k <= pairlanes) flat[q] = whether either stretch
//   holds one value only, else r[q] = pairr of the pair's sums: devstat of
//   each stretch and the cross products of their deviations, every sum still
//   added value by value in year order, so r has paircor's bits.  work is
//   scratch.
void pairsr(const Pairjob* jobs, int k, float* r, bool* flat, std::vector<float>& work);

}  // namespace signals
