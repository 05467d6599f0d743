// Bootstrap limits of one year: the replicate count, the draws consumed, the
// degenerate years, and the BCa limits worked out here step by step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "chronology/robsum.h"
#include "chronology/steps.h"
#include "kernel/normal.h"
#include "kernel/random.h"
#include "state/icommands.h"

namespace {

struct Limits {
  float lo = 0, hi = 0;
};

Limits limits(std::vector<float> pool, float theta, int meanchron = 1) {
  options::table()[options::meanchron] = meanchron;
  kernel::rand_state().seeds = chronology::robsum_seeds;
  Limits l;
  chronology::yearlimits(pool, static_cast<int>(pool.size()), theta, l.lo, l.hi);
  return l;
}

// The seeds after `draws` numbers from robsum's start.
std::array<int, 3> seeds_after(long draws) {
  kernel::rand_state().seeds = chronology::robsum_seeds;
  for (long k = 0; k < draws; ++k) kernel::random();
  return kernel::rand_state().seeds;
}

TEST(Bootstrap, FewerThanSixValuesDrawNothing) {
  Limits l = limits({1.1f, 2.2f, 0.7f, 1.9f, 1.4f}, 1.46f);
  EXPECT_EQ(l.lo, 1.46f);
  EXPECT_EQ(l.hi, 1.46f);
  EXPECT_EQ(kernel::rand_state().seeds, chronology::robsum_seeds);
}

TEST(Bootstrap, ReplicatesBySampleSize) {
  // six values: 700 replicates of 6 draws; seven values: 1000 of 7
  for (int n : {6, 7, 9}) {
    std::vector<float> pool;
    for (int i = 0; i < n; ++i) pool.push_back(0.5f + 0.37f * static_cast<float>(i * i % 5));
    limits(pool, pool[0]);
    const auto after = kernel::rand_state().seeds;
    EXPECT_EQ(after, seeds_after(static_cast<long>(n) * (n == 6 ? 700 : 1000))) << n;
  }
}

TEST(Bootstrap, EqualValuesGiveTheMeanAsBothLimits) {
  // the year's own mean: for the arithmetic mean the single-precision sum of
  // eight equal values divided by eight, which every replicate repeats
  float sum = 0;
  for (int i = 0; i < 8; ++i) sum += 1.385f;
  for (int method : {1, 2, -50}) {
    const float theta = method == 1 ? sum / 8 : 1.385f;
    Limits l = limits(std::vector<float>(8, 1.385f), theta, method);
    EXPECT_EQ(l.lo, theta) << method;
    EXPECT_EQ(l.hi, theta) << method;
  }
}

TEST(Bootstrap, BcaLimitsOfTheArithmeticMeanStepByStep) {
  const std::vector<float> pool = {0.82f, 1.31f, 0.45f, 2.07f, 1.12f, 0.96f, 1.58f, 0.39f, 1.24f};
  const int n = static_cast<int>(pool.size()), b = 1000;
  auto fmean = [](const std::vector<float>& x) {  // summed in order in single precision
    float s = 0;
    for (float v : x) s += v;
    return s / static_cast<float>(x.size());
  };
  const float theta = fmean(pool);
  Limits got = limits(pool, theta);

  // the same draws, replicate after replicate
  kernel::rand_state().seeds = chronology::robsum_seeds;
  std::vector<float> reps;
  for (int k = 0; k < b; ++k) {
    std::vector<float> r;
    for (int m = 0; m < n; ++m) r.push_back(pool[static_cast<std::size_t>(static_cast<int>(kernel::random() * n))]);
    reps.push_back(fmean(r));
  }
  // jackknife acceleration
  double s2 = 0, s3 = 0;
  for (int i = 0; i < n; ++i) {
    std::vector<float> rest = pool;
    rest.erase(rest.begin() + i);
    const double u = (n - 1) * static_cast<double>(theta - fmean(rest));
    s2 += u * u;
    s3 += u * u * u;
  }
  const double a = s3 / (6 * std::pow(s2, 1.5));
  int below = 0, atorbelow = 0;
  for (float r : reps) {
    below += r < theta;
    atorbelow += r <= theta;
  }
  const int c = (below + atorbelow + 1) / 2;
  int f = 0;
  const double z0 = kernel::ppnd(static_cast<float>(c) / b, f);
  const double z = -kernel::ppnd(0.025f, f);
  auto phi = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
  const int k3 = static_cast<int>(phi(z0 + (z0 - z) / (1 - a * (z0 - z))) * (b + 1) + 0.5);
  const int k4 = static_cast<int>(phi(z0 + (z0 + z) / (1 - a * (z0 + z))) * (b + 1) + 0.5);
  std::sort(reps.begin(), reps.end());
  ASSERT_GE(k3, 1);
  ASSERT_LE(k4, b);
  EXPECT_EQ(got.lo, reps[static_cast<std::size_t>(k3 - 1)]) << "k3 " << k3;
  EXPECT_EQ(got.hi, reps[static_cast<std::size_t>(k4 - 1)]) << "k4 " << k4;
  EXPECT_LT(got.lo, theta);
  EXPECT_GT(got.hi, theta);
}

}  // namespace
