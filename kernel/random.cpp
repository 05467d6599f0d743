#include "kernel/random.h"

#include <cstring>

#include "kernel/wide.h"

namespace kernel {

Rand& rand_state() {
  static Rand table;
  return table;
}

float random(float /*dummy*/) { return draw(rand_state().seeds); }

namespace {

constexpr int width = 8;  // numbers drawn side by side
using Wide = double __attribute__((vector_size(width * sizeof(double))));
using Wideint = int __attribute__((vector_size(width * sizeof(int))));
using Widefloat = float __attribute__((vector_size(width * sizeof(float))));
constexpr int factor[3] = {171, 172, 170}, modulus[3] = {30269, 30307, 30323};

// The powers a, a^2, ..., a^8 of each factor, mod its modulus.
struct Powers {
  Wide p[3];
  Powers() {
    for (int g = 0; g < 3; ++g) {
      long long f = 1;
      for (int j = 0; j < width; ++j) {
        f = f * factor[g] % modulus[g];
        p[g][j] = static_cast<double>(f);
      }
    }
  }
};

}  // namespace

KORVEL_WIDE void draws(std::array<int, 3>& s, float* u, int count) {
  static const Powers pw;
  int done = 0;
  for (; done + width <= count; done += width) {
    Widefloat part[3];
    for (int g = 0; g < 3; ++g) {
      // the next eight seeds at once: s a^j mod m, the product (below 2^30)
      // exact in double.  Its quotient by m lies at least 1/m from a whole
      // number (m is prime and divides no product), far beyond the rounding
      // of p (1/m), so the truncation is the exact quotient.
      const double m = modulus[g];
      const Wide p = static_cast<double>(s[static_cast<std::size_t>(g)]) * pw.p[g];
      const Wide q = __builtin_convertvector(__builtin_convertvector(p * (1.0 / m), Wideint), Wide);
      const Wideint seeds = __builtin_convertvector(p - q * m, Wideint);
      s[static_cast<std::size_t>(g)] = seeds[width - 1];
      part[g] = __builtin_convertvector(seeds, Widefloat) / static_cast<float>(modulus[g]);
    }
    const Widefloat sum = (part[0] + part[1]) + part[2];
    const Widefloat whole = __builtin_convertvector(__builtin_convertvector(sum, Wideint), Widefloat);
    const Widefloat frac = sum - whole;
    std::memcpy(u + done, &frac, sizeof frac);
  }
  for (; done < count; ++done) u[done] = draw(s);
}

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
