#include "kernel/random.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/wide.h"

namespace kernel {

Rand& rand_state() {
  static Rand table;
  return table;
}

float random(float /*dummy*/) { return draw(rand_state().seeds); }

namespace {

constexpr int width = 8;       // numbers drawn side by side
constexpr int run = 30000;     // the most numbers read from the tables at a time (below every m - 1)
using Wideint = int __attribute__((vector_size(width * sizeof(int))));
using Widefloat = float __attribute__((vector_size(width * sizeof(float))));

// One generator's cycle.  Its factor a is a primitive root of its prime
// modulus m, so the seeds 1..m-1 follow each other as the powers a^k mod m,
// k = 0..m-2, and the numbers drawn from any seed read its part of the
// quotients s/m (as draw takes them, in single precision) in cycle order.
struct Cycle {
  int m = 0;
  std::vector<std::uint16_t> seed;   // a^k mod m, k = 0..m-2
  std::vector<std::uint16_t> power;  // k of each seed 1..m-1
  std::vector<float> part;           // float(a^k mod m) / m for k = 0..2(m-1)-1: the cycle twice, so that a
                                     // run of numbers reads on past its end
  Cycle(int a, int mod) : m(mod), seed(static_cast<std::size_t>(mod - 1)), power(static_cast<std::size_t>(mod)),
                          part(2 * static_cast<std::size_t>(mod - 1)) {
    long long s = 1;
    for (std::size_t k = 0; k < seed.size(); ++k) {
      seed[k] = static_cast<std::uint16_t>(s);
      power[static_cast<std::size_t>(s)] = static_cast<std::uint16_t>(k);
      part[k] = part[k + seed.size()] = static_cast<float>(s) / static_cast<float>(m);
      s = s * a % m;
    }
  }
};

struct Cycles {
  Cycle g[3] = {{171, 30269}, {172, 30307}, {170, 30323}};
  std::vector<float> zeros = std::vector<float>(run + 1, 0.0f);  // the parts of a seed 0, which stays 0
};

const Cycles& cycles() {
  static const Cycles c;
  return c;
}

// Where the numbers go: as they are, or as places int(u n) in 0..n-1 of a
// pool of n values (a product that rounds up to n taking n - 1).
struct Tofloats {
  float* u;
  Tofloats(float* to) : u(to) {}
  Tofloats(const Tofloats& o, int skip) : u(o.u + skip) {}
  __attribute__((always_inline)) void put(int at, const Widefloat& v) const { std::memcpy(u + at, &v, sizeof v); }
  void put(int at, float v) const { u[at] = v; }
};
struct Toplaces {
  int* at;
  int n;
  Toplaces(int* to, int size) : at(to), n(size) {}
  Toplaces(const Toplaces& o, int skip) : at(o.at + skip), n(o.n) {}
  __attribute__((always_inline)) void put(int i, const Widefloat& v) const {
    const Wideint p = __builtin_convertvector(v * static_cast<float>(n), Wideint);
    const Wideint last = Wideint{} + (n - 1);
    const Wideint q = p < last ? p : last;
    std::memcpy(at + i, &q, sizeof q);
  }
  void put(int i, float v) const { at[i] = std::min(static_cast<int>(v * static_cast<float>(n)), n - 1); }
};

// count numbers from the cursor into out, the cursor moved past them: the
// sums and fractional parts of draw, eight at a time, over the parts read in
// cycle order from each generator's place on
template <class Out>
__attribute__((always_inline)) inline void take(Cursor& cur, const Out& out, int count) {
  const Cycles& c = cycles();
  for (int done = 0; done < count;) {
    const int len = std::min(count - done, run);
    const float* p[3];
    for (int g = 0; g < 3; ++g) {
      int& k = cur.at[static_cast<std::size_t>(g)];
      p[g] = k < 0 ? c.zeros.data() : c.g[g].part.data() + k + 1;
      if (k >= 0) k = (k + len) % (c.g[g].m - 1);
    }
    int i = 0;
    for (; i + width <= len; i += width) {
      Widefloat part[3];
      for (int g = 0; g < 3; ++g) std::memcpy(&part[g], p[g] + i, sizeof part[g]);
      const Widefloat sum = (part[0] + part[1]) + part[2];
      out.put(done + i, sum - __builtin_convertvector(__builtin_convertvector(sum, Wideint), Widefloat));
    }
    for (; i < len; ++i) {
      const float sum = (p[0][i] + p[1][i]) + p[2][i];
      out.put(done + i, sum - static_cast<float>(static_cast<int>(sum)));
    }
    done += len;
  }
}

// take from seeds s: a seed outside its cycle (only as given by hand) takes
// one step first
template <class Out>
__attribute__((always_inline)) inline void take(std::array<int, 3>& s, const Out& out, int count) {
  int done = 0;
  for (; done < count && !in_cycle(s); ++done) out.put(done, draw(s));
  if (done == count) return;
  Cursor cur = cursor(s);
  take(cur, Out{out, done}, count - done);
  s = seeds_of(cur);
}

}  // namespace

bool in_cycle(const std::array<int, 3>& seeds) {
  const Cycles& c = cycles();
  for (int g = 0; g < 3; ++g)
    if (seeds[static_cast<std::size_t>(g)] < 0 || seeds[static_cast<std::size_t>(g)] >= c.g[g].m) return false;
  return true;
}

Cursor cursor(const std::array<int, 3>& seeds) {
  const Cycles& c = cycles();
  Cursor cur;
  for (int g = 0; g < 3; ++g) {
    const int v = seeds[static_cast<std::size_t>(g)];
    cur.at[static_cast<std::size_t>(g)] = v == 0 ? -1 : c.g[g].power[static_cast<std::size_t>(v)];
  }
  return cur;
}

std::array<int, 3> seeds_of(const Cursor& cur) {
  const Cycles& c = cycles();
  std::array<int, 3> s{};
  for (int g = 0; g < 3; ++g) {
    const int k = cur.at[static_cast<std::size_t>(g)];
    s[static_cast<std::size_t>(g)] = k < 0 ? 0 : c.g[g].seed[static_cast<std::size_t>(k)];
  }
  return s;
}

KORVEL_WIDE void draws(std::array<int, 3>& s, float* u, int count) { take(s, Tofloats{u}, count); }

KORVEL_WIDE void draw_places(std::array<int, 3>& s, int* at, int count, int n) { take(s, Toplaces{at, n}, count); }

KORVEL_WIDE void draw_places(Cursor& cur, int* at, int count, int n) { take(cur, Toplaces{at, n}, count); }

std::array<int, 3> advance(std::array<int, 3> seeds, long long draws) {
  constexpr long long a[3] = {171, 172, 170}, m[3] = {30269, 30307, 30323};
  for (int k = 0; k < 3; ++k) {
    // a^draws mod m by squaring
    long long f = 1, b = a[k], e = draws;
    for (; e > 0; e >>= 1) {
      if (e & 1) f = f * b % m[k];
      b = b * b % m[k];
    }
    seeds[static_cast<std::size_t>(k)] = static_cast<int>(f * seeds[static_cast<std::size_t>(k)] % m[k]);
  }
  return seeds;
}

}  // namespace kernel
