// random: the Wichmann-Hill uniform generator (AS 183) and its shared state.
#pragma once

#include <array>
#include <cstdint>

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

// draw: the number random() gives from the seeds s, which it advances; for a
//   worker that draws from a stretch of the sequence of its own.
inline float draw(std::array<int, 3>& s) {
  // One seed step: (a*s) mod m with the product in 32-bit integers and the
  // remainder taking its sign, then a negative seed lifted by m.  The product
  // wraps as a 32-bit product does (only seeds far outside 0..m can wrap).
  auto step = [](int v, int a, int m) {
    const auto prod = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(a));
    const int r = prod % m;
    return r < 0 ? r + m : r;
  };
  s[0] = step(s[0], 171, 30269);
  s[1] = step(s[1], 172, 30307);
  s[2] = step(s[2], 170, 30323);
  const float sum = (static_cast<float>(s[0]) / 30269.0f + static_cast<float>(s[1]) / 30307.0f) +
                    static_cast<float>(s[2]) / 30323.0f;
  // The fractional part: sum minus its whole part is exact (the two lie
  // within a factor of 2 of each other once the whole part is 1 or more), so
  // it is the remainder fmod(sum, 1) without the library call.
  return sum - static_cast<float>(static_cast<int>(sum));
}

// draws: u(1..count) = the next count numbers draw would give from s, s
//   advanced past them; eight at a time side by side.  The seeds must lie in
//   0..m-1 of their generators.
void draws(std::array<int, 3>& s, float* u, int count);

// draw_places: at(1..count) = the places int(u n) (0..n-1; a product that
//   rounds up to n gives n - 1) of the next count numbers u draw would give
//   from s, s advanced past them: resample positions of a pool of n values.
void draw_places(std::array<int, 3>& s, int* at, int count, int n);

// Cursor: a place in the sequence of numbers kept as the place of each
//   generator's seed in its cycle (-1 for a seed 0), so that drawing on from
//   it looks nothing up.  cursor: the place of seeds (each in 0..m-1, which
//   in_cycle tells); seeds_of: the seeds of a place.
struct Cursor {
  std::array<int, 3> at{};
};
bool in_cycle(const std::array<int, 3>& seeds);
Cursor cursor(const std::array<int, 3>& seeds);
std::array<int, 3> seeds_of(const Cursor& cur);

// draw_places from a cursor, which it moves past the numbers drawn.
void draw_places(Cursor& cur, int* at, int count, int n);

// advance: the seeds after `draws` numbers from seeds (draws >= 0), found
//   without drawing them: each seed is multiplied by its factor raised to
//   the number of draws.  The seeds must lie in 0..m-1 of their generators
//   (every seed does after its first step).
std::array<int, 3> advance(std::array<int, 3> seeds, long long draws);

}  // namespace kernel
