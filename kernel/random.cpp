#include "kernel/random.h"

#include <cmath>
#include <cstdint>

namespace kernel {

Rand& rand_state() {
  static Rand table;
  return table;
}

namespace {

// One seed step: (a*s) mod m with the product in 32-bit integers and the
// remainder taking its sign, then a negative seed lifted by m.  The product
// wraps as a 32-bit product does (only seeds far outside 0..m can wrap).
int step(int s, int a, int m) {
  auto prod = static_cast<std::int32_t>(static_cast<std::uint32_t>(s) * static_cast<std::uint32_t>(a));
  int r = prod % m;
  return r < 0 ? r + m : r;
}

}  // namespace

float random(float /*dummy*/) {
  auto& s = rand_state().seeds;
  s[0] = step(s[0], 171, 30269);
  s[1] = step(s[1], 172, 30307);
  s[2] = step(s[2], 170, 30323);
  float sum = (static_cast<float>(s[0]) / 30269.0f + static_cast<float>(s[1]) / 30307.0f) +
              static_cast<float>(s[2]) / 30323.0f;
  return std::fmod(sum, 1.0f);
}

}  // namespace kernel
