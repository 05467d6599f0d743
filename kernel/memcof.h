// memcof: Burg (maximum-entropy) autoregressive fit with the order chosen by
// the small-sample corrected Akaike criterion (AICc) or fixed.  Arrays are
// 0-based spans: x[i-1] is x(i), phi[j-1] is the coefficient of lag j.
#pragma once

#include <span>

namespace kernel {

// memcof: fits x(1..n) by maxp Burg steps (maxp >= 1); the last step only looks
//   one order ahead, so the order is at most maxp - 1.
//   fixed > 0: order maxp - 1.  fixed <= 0: raise the order from 1 and stop at
//   the first k >= 2 whose AICc(k) = N ln s2(k) + 2(k+1) + 2(k+1)(k+2)/(N-k-2)
//   exceeds AICc(k-1), returning k - 1, or 0 when AICc(k-1) exceeds
//   AIC(0) = N ln s2(0) + 2.
// out: p the order; rsq = 1 - s2(p)/s2(0) (0 for p = 0); phi(1..p) the model
//   (x(t) ~ sum phi(j) x(t-j) of the centred series), phi(p+1..maxp) scratch.
// work: w1, w2 at least n values, w3 at least maxp values; phi at least maxp.
// side effects: x is centred during the fit and the mean added back (up to
//   rounding).
// Guards: no used value or no variance gives p = 0, rsq = 0; a step whose
//   correction term cannot be formed (N - k - 2 <= 0) counts as a rise of the
//   criterion; a step with nothing left to fit has reflection coefficient 0.
void memcof(std::span<float> x, int n, int maxp, int& p, float& rsq, std::span<float> phi, int fixed,
            std::span<float> w1, std::span<float> w2, std::span<float> w3);

// memcof1: the same over the entries with mask(i) > 0 (N of them); only they
//   are centred and restored, and the Burg sums and updates skip the others.
void memcof1(std::span<float> x, std::span<const int> mask, int n, int maxp, int& p, float& rsq,
             std::span<float> phi, int fixed, std::span<float> w1, std::span<float> w2,
             std::span<float> w3);

}  // namespace kernel
