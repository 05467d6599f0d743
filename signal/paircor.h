// paircor: the correlation of two stretches of series, or none when either
// is constant over them.
#pragma once

namespace signals {

// paircor: r = pearsn of a(1..n) and b(1..n); false (r left alone) when a or
//   b holds one value only over the n years: a constant series has no
//   correlation, and such a pair is left out of every rbar rather than
//   counted as r = 0.
bool paircor(const float* a, const float* b, int n, float& r);

}  // namespace signals
