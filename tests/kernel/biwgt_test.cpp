#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "kernel/biwgt.h"
#include "kernel/units.h"

namespace {

struct Result {
  float mean = -1, s = -1, se = -1, eff = -1;
  int iter = -1;
};

constexpr float unset = -7.25f;  // a weight the routine did not write

// Runs biwgt by `method`.
Result run(int method, std::vector<float>& x, std::vector<float>& w, float c = 7.5f) {
  std::vector<float> work(x.size() + 1, 0.0f);
  w.assign(x.size(), unset);
  Result r;
  kernel::biwgt(method, x, work, c, static_cast<int>(x.size()), r.mean, r.s, r.se, r.eff, r.iter, w);
  return r;
}

Result run(int method, std::vector<float>& x) {
  std::vector<float> w;
  return run(method, x, w);
}

std::vector<float> sorted(std::vector<float> x) {
  std::sort(x.begin(), x.end());
  return x;
}

TEST(Biwgt, OneValueWhateverTheMethod) {
  for (int method : {1, 2, 0, -1, -35, -100}) {
    std::vector<float> x = {2.385f}, w;
    const Result r = run(method, x, w);
    EXPECT_EQ(r.mean, 2.385f);
    EXPECT_EQ(r.s, 0);
    EXPECT_EQ(r.se, 0);
    EXPECT_EQ(r.eff, 0);
    EXPECT_EQ(r.iter, 0);
    EXPECT_EQ(w[0], unset);
  }
}

TEST(Biwgt, ArithmeticMeanKeepsTheOrder) {
  // 1.5, 4.0, 2.5, 3.0: mean 2.75, sample variance (1.5625 + 1.5625 + 0.0625 + 0.0625) / 3.
  std::vector<float> x = {1.5f, 4.0f, 2.5f, 3.0f}, w;
  const Result r = run(1, x, w);
  EXPECT_EQ(x, (std::vector<float>{1.5f, 4.0f, 2.5f, 3.0f}));
  EXPECT_FLOAT_EQ(r.mean, 2.75f);
  EXPECT_FLOAT_EQ(r.s, std::sqrt(3.25f / 3));
  EXPECT_FLOAT_EQ(r.se, std::sqrt(3.25f / 3) / 2);
  EXPECT_EQ(r.eff, 1);
  EXPECT_EQ(r.iter, 0);
  EXPECT_EQ(w, std::vector<float>(4, unset));
}

TEST(Biwgt, Quantiles) {
  // Ten values 1..10 in a shuffled order; hinges are Tukey's (3 and 8), not
  // the interpolated quartiles.
  struct Case {
    int q;
    float want;
  };
  const std::vector<Case> cases = {
      {1, 1},  {25, 3},  {50, 5.5f}, {75, 8},  {100, 10},
      {30, 3},       // p = 3, i1 = 3, i2 = int(3.5) = 3
      {35, 3.5f},    // p = 3.5, i1 = 3, i2 = 4
      {90, 9},       // p = 9, i2 = int(9.5) = 9
      {99, 9.5f},    // p = 9.9: x(9), x(10)
      {10, 1},       // p = 1
      {15, 1.5f},    // p = 1.5: x(1), x(2)
      // q n / 100 below 1: the missing index takes the smallest value.
      {5, 1},        // p = 0.5: i1 = 0 -> 1, i2 = 1
      {2, 1},        // p = 0.2: both indices 0 -> 1
  };
  for (const auto& c : cases) {
    std::vector<float> x = {7, 3, 10, 1, 5, 9, 2, 8, 4, 6}, w;
    const Result r = run(-c.q, x, w);
    EXPECT_EQ(r.mean, c.want) << "q " << c.q;
    EXPECT_EQ(x, sorted(x));
    EXPECT_EQ(r.s, 0);
    EXPECT_EQ(r.se, 0);
    EXPECT_EQ(r.eff, 0);
    EXPECT_EQ(r.iter, 0);
    EXPECT_EQ(w, std::vector<float>(10, unset));
  }
}

// The q-th quantile by brute force: order statistics found by counting
// (no sort), indices from exact integer arithmetic, an index below 1 taken as 1.
float brute_quantile(const std::vector<float>& v, int q) {
  const int n = static_cast<int>(v.size());
  auto kth = [&](int k) {
    for (float c : v) {
      const auto below = std::count_if(v.begin(), v.end(), [c](float t) { return t < c; });
      const auto upto = std::count_if(v.begin(), v.end(), [c](float t) { return t <= c; });
      if (below < k && k <= upto) return c;
    }
    return -1.0e9f;
  };
  auto median_of_ranks = [&](int lo, int hi) {  // median of order statistics lo..hi
    const int m = hi - lo + 1;
    return (kth(lo + (m + 1) / 2 - 1) + kth(lo + m / 2)) / 2.0f;
  };
  const int half = (n + 1) / 2;
  if (q == 1) return kth(1);
  if (q == 100) return kth(n);
  if (q == 50) return median_of_ranks(1, n);
  if (q == 25) return median_of_ranks(1, half);
  if (q == 75) return median_of_ranks(n - half + 1, n);
  const int i1 = std::max(1, q * n / 100);
  const int i2 = std::max(1, (2 * q * n + 100) / 200);
  return (kth(i1) + kth(i2)) / 2.0f;
}

TEST(Biwgt, QuantilesAgreeWithBruteForce) {
  std::mt19937 gen(1976);
  std::uniform_int_distribution<int> coarse(0, 5);
  std::uniform_real_distribution<float> fine(0.1f, 4.0f);
  for (int n : {2, 3, 5, 6, 7, 10, 33, 120}) {
    for (int rep = 0; rep < 2; ++rep) {
      std::vector<float> x(n);
      for (auto& v : x) v = rep ? static_cast<float>(coarse(gen)) : fine(gen);
      for (int q = 1; q <= 100; ++q) {
        auto y = x;
        const Result r = run(-q, y);
        ASSERT_EQ(r.mean, brute_quantile(x, q)) << "n " << n << " q " << q << " rep " << rep;
      }
    }
  }
}

TEST(Biwgt, QuantileOutsideTheTableStaysInsideTheValues) {
  // The options table holds -1..-100; a larger q must still read a value.
  std::vector<float> x = {4.5f, 1.5f, 3.0f, 2.0f};
  EXPECT_EQ(run(-150, x).mean, 4.5f);
  EXPECT_EQ(run(-2147483647, x).mean, 4.5f);
}

TEST(Biwgt, FiveValuesGiveTheMedianAndScaledMad) {
  // 2.1, 2.9, 1.7, 8.0, 2.4: median 2.4, absolute deviations 0.3, 0.5, 0.7,
  // 5.6, 0 -> MAD 0.5; s = 0.75 whatever c is.
  for (int method : {2, 0, 7}) {
    for (float c : {7.5f, 1.0f, 100.0f}) {
      std::vector<float> x = {2.1f, 2.9f, 1.7f, 8.0f, 2.4f}, w;
      const Result r = run(method, x, w, c);
      EXPECT_EQ(r.mean, 2.4f);
      EXPECT_NEAR(r.s, 0.75f, 1e-6f);
      EXPECT_NEAR(r.se, 0.75f / std::sqrt(5.0f), 1e-6f);
      EXPECT_EQ(r.eff, 1);
      EXPECT_EQ(r.iter, 0);
      EXPECT_EQ(x, sorted(x));
      EXPECT_EQ(w, std::vector<float>(5, unset));
    }
  }
}

TEST(Biwgt, NoSpreadGivesTheMedian) {
  // Six or more values with (almost) no spread: the median, s = MAD, eff not written.
  for (const auto& x0 : {std::vector<float>(6, 2.385f), std::vector<float>(9, 0.75f),
                         std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f, 5.0f, 1.0f, -3.0f}}) {
    auto x = x0;
    std::vector<float> w;
    Result r = run(2, x, w);
    EXPECT_EQ(r.mean, sorted(x0)[x0.size() / 2]);
    EXPECT_EQ(r.s, 0);
    EXPECT_EQ(r.se, 0);
    EXPECT_EQ(r.eff, -1);  // left as the caller had it
    EXPECT_EQ(r.iter, 0);
    EXPECT_EQ(w, std::vector<float>(x0.size(), unset));
  }
}

TEST(Biwgt, FourPassesByHand) {
  // Eight values with one outlier (9.5).  Sorted: 1.733 1.912 2.048 2.104
  // 2.250 2.385 2.671 9.5; median M = (2.104 + 2.250) / 2 = 2.177; absolute
  // deviations sorted 0.073 0.073 0.129 0.208 0.265 0.444 0.494 7.323, so
  // MAD = (0.208 + 0.265) / 2 = 0.2365 and c MAD = 1.77375.  The outlier lies
  // at u = 7.323 / 1.77375 = 4.13 and stays outside |u| < 1 in every pass.
  // Passes (centre T, scale S):
  //   1: T0 2.177     -> C/D = -0.148387 / 6.640718  T1 2.1546550  S1 0.345361
  //   2: T1           -> C/D = -0.015483 / 6.642727  T2 2.1523242  S2 0.342738
  //   3: T2           -> C/D = -0.001614 / 6.642701  T3 2.1520812  S3 0.342578
  //   4: T3           -> C/D = -0.000168 / 6.642696  T4 2.1520559  S4 0.342562
  // weights of pass 4, (1 - u^2)^2 with u = (x - T3) / (c MAD):
  //   0.891471 0.963695 0.993125 0.998531 0.993914 0.965810 0.836149 0
  // Single-precision mean 3.075375, variance 6.821667: eff = var / S4^2.
  std::vector<float> x = {2.385f, 1.912f, 2.104f, 2.671f, 1.733f, 2.250f, 2.048f, 9.5f}, w;
  const Result r = run(2, x, w);
  EXPECT_EQ(x, sorted({2.385f, 1.912f, 2.104f, 2.671f, 1.733f, 2.250f, 2.048f, 9.5f}));
  EXPECT_NEAR(r.mean, 2.1520559f, 2e-7f);
  EXPECT_NEAR(r.s, 0.3425623f, 2e-7f);
  EXPECT_NEAR(r.se, 0.3425623f / std::sqrt(8.0f), 2e-7f);
  EXPECT_NEAR(r.eff, 6.821667f / (0.3425623f * 0.3425623f), 1e-4f);
  EXPECT_EQ(r.iter, 3);
  const std::vector<float> want = {0.891471f, 0.963695f, 0.993125f, 0.998531f,
                                   0.993914f, 0.965810f, 0.836149f, 0.0f};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(w[i], want[i], 1e-6f) << "weight " << i;
  EXPECT_EQ(w[7], 0.0f);
}

TEST(Biwgt, ExtremeOutlierAmongTwentyGetsWeightZero) {
  std::vector<float> x;
  for (int i = 0; i < 19; ++i) x.push_back(0.8f + 0.035f * static_cast<float>((i * 7) % 19));
  x.push_back(250.0f);
  std::vector<float> w;
  const Result r = run(2, x, w);
  EXPECT_EQ(r.iter, 3);
  EXPECT_EQ(x.back(), 250.0f);  // sorted: the outlier is last
  EXPECT_EQ(w.back(), 0.0f);
  for (int i = 0; i < 19; ++i) EXPECT_GT(w[i], 0.0f) << i;
  // Symmetric values around 1.115 with the outlier at no weight: the centre is 1.115.
  EXPECT_NEAR(r.mean, 1.115f, 1e-5f);
  EXPECT_GT(r.s, 0.0f);
  EXPECT_TRUE(std::isfinite(r.eff));
}

TEST(Biwgt, NonPositiveTuningFallsBackToTheMedian) {
  // No scale to iterate with: the median and 1.5 MAD (MAD 0.2365, see above).
  for (float c : {0.0f, -7.5f}) {
    std::vector<float> x = {2.385f, 1.912f, 2.104f, 2.671f, 1.733f, 2.250f, 2.048f, 9.5f}, w;
    const Result r = run(2, x, w, c);
    EXPECT_FLOAT_EQ(r.mean, 2.177f);
    EXPECT_NEAR(r.s, 1.5f * 0.2365f, 1e-6f);
    EXPECT_EQ(r.eff, 1);
    EXPECT_EQ(r.iter, 0);
    EXPECT_EQ(w, std::vector<float>(8, unset));
  }
}

TEST(Biwgt, ZeroMethodIsTheBiweight) {
  std::vector<float> a = {2.385f, 1.912f, 2.104f, 2.671f, 1.733f, 2.250f, 2.048f, 9.5f};
  auto b = a;
  const Result r0 = run(0, a), r2 = run(2, b);
  EXPECT_EQ(r0.mean, r2.mean);
  EXPECT_EQ(r0.s, r2.s);
  EXPECT_EQ(r0.iter, 3);
}

TEST(BiwgtDeathTest, NoValueStopsWithItsMessage) {
  // Console output to stderr, where the death test reads it; one RETURN typed.
  static char typed[] = "\n";
  auto console = [] { kernel::set_console(fmemopen(typed, 1, "r"), stderr); };
  std::vector<float> x(2, 1.0f), work(2), w(2);
  Result r;
  for (int n : {0, -3}) {
    EXPECT_EXIT((console(), kernel::biwgt(2, x, work, 7.5f, n, r.mean, r.s, r.se, r.eff, r.iter, w)),
                testing::ExitedWithCode(1), "^fatal error in biwgt: n is zero or negative\n");
  }
}

}  // namespace
