// robar: the autoregressive residuals of one series, plain or robust.
#pragma once

#include <span>

namespace autoregression {

// robar: fits x(1..n) by the Burg fit under the order rule (maxp, fixed) of
//   kernel::memcof and prewhitens it, by the method (the `armethod` option):
//   1 one fit; 2 and 3 five fits, each after the first to the series cleaned
//   by the pass before (residuals beyond 3 Qn set to 0, the persistence added
//   back).  The last fit is the model.
// out: x the residuals, centred (method 3: of the cleaned series of pass 4);
//   phi(1..p), p, rsq of the last fit; w4 the series as it came in;
//   methods 2 and 3: w1 first-pass residuals + 1, w2 cleaned residual
//   indices, w3 = w1 - w2 + 1 (the outlier series), w5 first-pass residuals.
//   Method 1 leaves scratch in w1-w3 and does not touch w5.
// work: w1 is also the filters' working array: it needs room for n + p
//   values, which nmax declares; w2, w4, w5 hold n values, w3 n and maxp;
//   phi maxp.
// A residual scale of 0 (or n = 1) leaves that pass's residuals uncleaned.
void robar(int method, std::span<float> x, int n, std::span<float> w1, std::span<float> w2, std::span<float> w3,
           std::span<float> w4, std::span<float> w5, int maxp, int fixed, std::span<float> phi, int& p,
           float& rsq, int nmax);

// clean: the cleaned value of residual e under the scale s (s > 0): 0 at or
//   beyond 3s, inside it 3s u exp(-exp(3(|u| - 3))), u = e / 3s.
float clean(float e, float s);

}  // namespace autoregression
