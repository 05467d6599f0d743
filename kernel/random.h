// random: the Wichmann-Hill uniform generator (AS 183) and its shared state.
#pragma once

#include <array>

namespace kernel {

// rand: the generator state, three seeds s1, s2, s3.  It has no starting
// values of its own (all 0, and a seed at 0 stays 0): callers set the seeds
// before they draw.  One table for the whole run.
struct Rand {
  std::array<int, 3> seeds{};
  void reset() { seeds = {0, 0, 0}; }
};
Rand& rand_state();

// random: a single-precision uniform number u, 0 <= u < 1, from the seeds of
//   rand_state(), which it advances.  The argument is not read (callers may pass
//   any value).  A resample index 1..n is int(n*u) + 1.
float random(float dummy = 0.0f);

}  // namespace kernel
