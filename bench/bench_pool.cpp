// bench_pool: the pooled autoregression at capacity, 1500 series staggered
// over 5000 years: the sums from yearly totals and edge terms against the
// same sums pair by pair, and the whole `pool` call (centring, sums, model).
//   usage: bench_pool [pairs]   ("pairs": also time the pair-by-pair sums)
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "autoregression/pool.h"
#include "state/commands.h"
#include "kernel/consts.h"
#include "state/icommands.h"

namespace {

// x holds one column of ld years per series, so both sizes are kernel capacity and every index
// below is column stride ld.
constexpr int ld = kernel::maxlen, nser = kernel::maxser;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const bool pairs = argc > 1 && std::strcmp(argv[1], "pairs") == 0;
  // Every cell starts as kernel::missing, and only each series' own span of years is filled in
  // below.
  std::vector<float> x(static_cast<std::size_t>(ld) * nser, kernel::missing);
  std::vector<int> iyr(static_cast<std::size_t>(nser + 2) * 10, 0);
  // iyr keeps first years from index 0 and last years from offset nser + 2, both by 1-based series
  // number; the lambdas return references so the loop can assign through them.
  auto fy = [&](int i) -> int& { return iyr[static_cast<std::size_t>(i - 1)]; };
  auto ly = [&](int i) -> int& { return iyr[static_cast<std::size_t>(i - 1 + nser + 2)]; };
  std::mt19937 gen(2385);
  std::uniform_int_distribution<int> start(0, 3000), len(1000, 5000);
  std::normal_distribution<float> e(0, 1);
  for (int i = 1; i <= nser; ++i) {
    // Starts fall in 1..3001 and lengths in 1000..5000, cut so the last year stays within ld; a
    // start of 1 and length 1000 gives years 1 to 1000.
    const int f = 1 + start(gen), n = std::min(len(gen), ld - f + 1);
    fy(i) = f;
    ly(i) = f + n - 1;
    float a = 0;
    // Each value follows a first-order autoregression with coefficient 0.5, shifted by 1, so the
    // series have nonzero means and correlated lags.
    for (int t = f; t <= ly(i); ++t) x[static_cast<std::size_t>(t - 1) + static_cast<std::size_t>(i - 1) * ld] = (a = 0.5f * a + e(gen)) + 1.0f;
  }
  fy(nser + 1) = 1;
  ly(nser + 1) = ld;
  std::vector<int> sel(nser, 1), use(nser, 1);

  auto t0 = std::chrono::steady_clock::now();
  std::array<float, 11> c{};
  // c receives the pooled lag sums for lags 0 to 10, which the pair loop below recomputes.
  autoregression::poolsums(x.data(), nser, ld, nser, iyr.data(), sel, use, c);
  std::printf("pooled sums from yearly totals and edge terms: %.3f s\n", seconds_since(t0));
  if (pairs) {
    t0 = std::chrono::steady_clock::now();
    std::array<double, 11> d{};
    for (int i = 1; i <= nser; ++i)
      for (int j = 1; j <= nser; ++j) {
        // Years a..b are the overlap of the two series; when they do not overlap, b < a and the
        // inner loops run zero times.
        const int a = std::max(fy(i), fy(j)), b = std::min(ly(i), ly(j));
        // The pointers are shifted back by one so that xi[t] is the value of 1-based year t.
        const float* xi = x.data() + static_cast<std::size_t>(i - 1) * ld - 1;
        const float* xj = x.data() + static_cast<std::size_t>(j - 1) * ld - 1;
        // Sums x_i(t)·x_j(t+k) with both years inside the overlap, over ordered pairs including i
        // = j, in double.
        for (int k = 0; k <= 10; ++k)
          for (int t = a; t <= b - k; ++t) d[static_cast<std::size_t>(k)] += static_cast<double>(xi[t]) * xj[t + k];
      }
    std::printf("pooled sums pair by pair:                      %.3f s\n", seconds_since(t0));
    double worst = 0;
    // Differences are scaled by the lag-0 sum, so the float results of poolsums are compared on
    // one common scale.
    for (int k = 0; k <= 10; ++k) worst = std::max(worst, std::fabs(c[static_cast<std::size_t>(k)] - d[static_cast<std::size_t>(k)]) / std::fabs(d[0]));
    std::printf("largest difference relative to C(0):           %.2e\n", worst);
  }
  t0 = std::chrono::steady_clock::now();
  const autoregression::PoolFit fit = autoregression::pool(x.data(), nser, ld, ld, nser, iyr.data(), sel, 0).fit;
  const int p = fit.p;
  const float rsq = fit.rsq;
  std::printf("pool (centring, sums, model):                  %.3f s   order %d, r-squared %.3f\n",
              seconds_since(t0), p, rsq);
  return 0;
}
