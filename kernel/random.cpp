#include "kernel/random.h"

#include <algorithm>
#include <cstring>

#include "kernel/wide.h"

namespace kernel {

Rand& rand_state() {
  static Rand table;
  return table;
}

float random(float /*dummy*/) { return draw(rand_state().seeds); }

namespace {

constexpr int width = 8;   // numbers drawn side by side
constexpr int chains = 4;  // blocks of width numbers a step, each from its own seeds
using Wide = double __attribute__((vector_size(width * sizeof(double))));
using Wideint = int __attribute__((vector_size(width * sizeof(int))));
using Widefloat = float __attribute__((vector_size(width * sizeof(float))));
constexpr int factor[3] = {171, 172, 170}, modulus[3] = {30269, 30307, 30323};

// The powers a, a^2, ..., a^8 of each factor, and a^8 and a^32, mod its
// modulus.
struct Powers {
  Wide p[3];
  double block[3], step[3];
  Powers() {
    for (int g = 0; g < 3; ++g) {
      long long f = 1;
      for (int j = 0; j < width * chains; ++j) {
        f = f * factor[g] % modulus[g];
        if (j < width) p[g][j] = static_cast<double>(f);
        if (j == width - 1) block[g] = static_cast<double>(f);
      }
      step[g] = static_cast<double>(f);
    }
  }
};

// x c mod m for seeds x (0..m-1) and a factor c (1..m-1): the product,
// below 2^30, is exact in double, and its quotient by m lies at least 1/m
// from a whole number (m is prime and divides no such product), far beyond
// the rounding of the product by 1/m, so the truncation is the exact
// quotient.
__attribute__((always_inline)) inline void modmul(Wide& out, const Wide& x, const Wide& c, double m) {
  const Wide p = x * c;
  const Wide q = __builtin_convertvector(__builtin_convertvector(p * (1.0 / m), Wideint), Wide);
  out = p - q * m;
}

// The numbers of the seeds st of the three generators.  Each part s/m is
// the single-precision quotient of draw, taken as s times 1/m in double
// rounded to single: the double product lies within 2^-51 of s/m (relative),
// while s/m, whose denominator is the odd m, lies at least 1/(m 2^25) > 2^-40
// (relative) from every point halfway between two singles, so both round to
// the same single.
__attribute__((always_inline)) inline void numbers(const Wide* st, Widefloat& u) {
  Widefloat part[3];
  for (int g = 0; g < 3; ++g) part[g] = __builtin_convertvector(st[g] * (1.0 / modulus[g]), Widefloat);
  const Widefloat sum = (part[0] + part[1]) + part[2];
  u = sum - __builtin_convertvector(__builtin_convertvector(sum, Wideint), Widefloat);
}

// Where the numbers go: as they are, or as places int(u n) in 0..n-1 of a
// pool of n values (a product that rounds up to n taking n - 1).
struct Tofloats {
  float* u;
  __attribute__((always_inline)) void put(int at, const Widefloat& v) const { std::memcpy(u + at, &v, sizeof v); }
  void put(int at, float v) const { u[at] = v; }
};
struct Toplaces {
  int* at;
  int n;
  __attribute__((always_inline)) void put(int i, const Widefloat& v) const {
    const Wideint p = __builtin_convertvector(v * static_cast<float>(n), Wideint);
    const Wideint last = Wideint{} + (n - 1);
    const Wideint q = p < last ? p : last;
    std::memcpy(at + i, &q, sizeof q);
  }
  void put(int i, float v) const { at[i] = std::min(static_cast<int>(v * static_cast<float>(n)), n - 1); }
};

// count numbers from s into out, s advanced past them
template <class Out>
__attribute__((always_inline)) inline void take(std::array<int, 3>& s, const Out& out, int count) {
  static const Powers pw;
  const Wide zero = {};
  int done = 0;
  if (count >= width * chains) {
    // chain v holds the seeds of numbers 8v+1..8v+8 from here, each chain
    // stepping 32 numbers at a time
    Wide st[chains][3];
    for (int g = 0; g < 3; ++g) {
      modmul(st[0][g], zero + s[static_cast<std::size_t>(g)], pw.p[g], modulus[g]);
      for (int v = 1; v < chains; ++v) modmul(st[v][g], st[v - 1][g], zero + pw.block[g], modulus[g]);
    }
    for (; done + width * chains <= count; done += width * chains) {
      for (int v = 0; v < chains; ++v) {
        Widefloat u;
        numbers(st[v], u);
        out.put(done + v * width, u);
      }
      for (int g = 0; g < 3; ++g) s[static_cast<std::size_t>(g)] = static_cast<int>(st[chains - 1][g][width - 1]);
      for (int v = 0; v < chains; ++v)
        for (int g = 0; g < 3; ++g) modmul(st[v][g], st[v][g], zero + pw.step[g], modulus[g]);
    }
  }
  for (; done + width <= count; done += width) {
    Wide st[3];
    for (int g = 0; g < 3; ++g) {
      modmul(st[g], zero + s[static_cast<std::size_t>(g)], pw.p[g], modulus[g]);
      s[static_cast<std::size_t>(g)] = static_cast<int>(st[g][width - 1]);
    }
    Widefloat u;
    numbers(st, u);
    out.put(done, u);
  }
  for (; done < count; ++done) out.put(done, draw(s));
}

}  // namespace

KORVEL_WIDE void draws(std::array<int, 3>& s, float* u, int count) { take(s, Tofloats{u}, count); }

KORVEL_WIDE void draw_places(std::array<int, 3>& s, int* at, int count, int n) { take(s, Toplaces{at, n}, count); }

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
