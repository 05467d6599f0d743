#include "kernel/normal.h"

#include <cmath>

namespace kernel {

float ppnd(float p, int& ifault) {
  // Coefficients of AS 111: central rational approximation (A, B) for
  // |p - 0.5| <= split, tail approximation in sqrt(-ln r) (C, D) beyond.
  constexpr float split = 0.42f;
  constexpr float a0 = 2.50662823884f, a1 = -18.61500062529f, a2 = 41.39119773534f,
                  a3 = -25.44106049637f;
  constexpr float b1 = -8.47351093090f, b2 = 23.08336743743f, b3 = -21.06224101826f,
                  b4 = 3.13082909833f;
  constexpr float c0 = -2.78718931138f, c1 = -2.29796479134f, c2 = 4.85014127135f,
                  c3 = 2.32121276858f;
  constexpr float d1 = 3.54388924762f, d2 = 1.63706781897f;

  ifault = 0;
  float q = p - 0.5f;
  if (std::fabs(q) <= split) {
    float r = q * q;
    return q * (((a3 * r + a2) * r + a1) * r + a0) / ((((b4 * r + b3) * r + b2) * r + b1) * r + 1.0f);
  }
  float r = q > 0.0f ? 1.0f - p : p;
  if (r <= 0.0f) {
    ifault = 1;
    return 0.0f;
  }
  r = std::sqrt(-std::log(r));
  float z = (((c3 * r + c2) * r + c1) * r + c0) / ((d2 * r + d1) * r + 1.0f);
  return q < 0.0f ? -z : z;
}

float alnorm(float z, bool upper) {
  // Limits of AS 66: beyond ltone the lower tail is taken as 1, beyond
  // utzero the upper tail as 0; con splits the two approximations.
  constexpr float ltone = 7.0f, utzero = 18.66f, con = 1.28f;
  constexpr float p = 0.398942280444f, q = 0.39990348504f, r = 0.398942280385f;
  constexpr float a1 = 5.75885480458f, a2 = 2.62433121679f, a3 = 5.92885724438f;
  constexpr float b1 = -29.8213557807f, b2 = 48.6959930692f;
  constexpr float c1 = -3.8052e-8f, c2 = 3.98064794e-4f, c3 = -0.151679116635f,
                  c4 = 4.8385912808f, c5 = 0.742380924027f, c6 = 3.99019417011f;
  constexpr float d1 = 1.00000615302f, d2 = 1.98615381364f, d3 = 5.29330324926f,
                  d4 = -15.1508972451f, d5 = 30.789933034f;

  bool up = upper;
  if (z < 0.0f) {
    up = !up;
    z = -z;
  }
  float result = 0.0f;
  if (z <= ltone || (up && z <= utzero)) {
    float y = 0.5f * z * z;
    if (z > con) {
      result = r * std::exp(-y) /
               (z + c1 + d1 / (z + c2 + d2 / (z + c3 + d3 / (z + c4 + d4 / (z + c5 + d5 / (z + c6))))));
    } else {
      result = 0.5f - z * (p - q * y / (y + a1 + b1 / (y + a2 + b2 / (y + a3))));
    }
  }
  return up ? result : 1.0f - result;
}

}  // namespace kernel
