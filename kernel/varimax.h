// varimax: Kaiser's normalized varimax rotation of a matrix of factor loadings.
#pragma once

namespace kernel {

// varimax: rotates the loadings a (n variables by m factors, read only) to the
//   normalized varimax criterion: rows scaled to unit length, pairs of factors
//   rotated sweep after sweep until the criterion gains at most 0.1 % (twice)
//   or no pair needs rotating, rows scaled back.  a, b and t have leading
//   dimension ld (at least n and m).
// out: b(n×m) the rotated loadings; t(m×m) the rotation, b = a·t;
//   v(j) = (Σ_i b(i,j)²)/n, the variance share of rotated factor j;
//   h(i) = the length of row i of a, which the rotation keeps.
// failure: more than 29 sweeps writes " >> sbr varimax: error    66", pauses
//   for RETURN and stops the program.
// A row of zero loadings (never passed by the caller) stays zero.
// sweeps, when given, receives the number of sweeps over the pairs made.
void varimax(const float* a, int n, int m, float* b, float* t, float* v, float* h, int ld, int* sweeps = nullptr);

}  // namespace kernel
