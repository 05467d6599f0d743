// normal: the standard normal quantile (AS 111) and tail probability (AS 66),
// both in single precision.
#pragma once

namespace kernel {

// ppnd: the z with Phi(z) = p, Phi the standard normal distribution function
//   (Beasley and Springer, AS 111).
// out: ifault 0, or 1 when p <= 0 or p >= 1 (the result is then 0).
float ppnd(float p, int& ifault);

// alnorm: 1 - Phi(z) when upper is true, Phi(z) when it is false (Hill, AS 66).
//   Exactly 0 in the far tail (and 1 for its complement).
float alnorm(float z, bool upper);

}  // namespace kernel
