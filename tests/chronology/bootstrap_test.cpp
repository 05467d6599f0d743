// Bootstrap limits of one year: the replicate count, the draws consumed, the
// degenerate years, and the BCa limits worked out here step by step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "chronology/robsum.h"
#include "chronology/steps.h"
#include "kernel/biwgt.h"
#include "kernel/normal.h"
#include "kernel/random.h"

namespace {

struct Limits {
  float lo = 0, hi = 0;
};

Limits limits(std::vector<float> pool, float theta, int meanchron = 1) {
  kernel::rand_state().seeds = chronology::robsum_seeds;
  Limits l;
  chronology::yearlimits(pool, static_cast<int>(pool.size()), theta, meanchron, l.lo, l.hi);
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

// The mean of x by the method through biwgt, which sorts a copy in full.
float biwgt_mean(int method, std::vector<float> x) {
  std::vector<float> work(x.size()), w(x.size());
  float mean, s, se, eff = 0;
  int iter;
  kernel::biwgt(method, x, work, 7.5f, static_cast<int>(x.size()), mean, s, se, eff, iter, w);
  return mean;
}

// The BCa limits of a year worked the plain way: every resample drawn by
// random() and its mean by biwgt, every leave-one-out list by biwgt, the
// indices from the bias count and the acceleration.
Limits plain_limits(const std::vector<float>& pool, float theta, int method) {
  const int n = static_cast<int>(pool.size()), b = n == 6 ? 700 : 1000;
  kernel::rand_state().seeds = chronology::robsum_seeds;
  std::vector<float> reps;
  for (int k = 0; k < b; ++k) {
    std::vector<float> r;
    for (int m = 0; m < n; ++m) r.push_back(pool[static_cast<std::size_t>(static_cast<int>(kernel::random() * n))]);
    reps.push_back(biwgt_mean(method, r));
  }
  float s2 = 0, s3 = 0;  // single precision, as the routine sums them
  for (int i = 0; i < n; ++i) {
    std::vector<float> rest = pool;
    rest.erase(rest.begin() + i);
    const float u = static_cast<float>(n - 1) * (theta - biwgt_mean(method, rest));
    s2 += u * u;
    s3 += u * u * u;
  }
  std::sort(reps.begin(), reps.end());
  if (!(s2 > 0)) return {reps.front(), reps.back()};
  const double a = s3 / (6 * std::pow(s2, 1.5f));
  int below = 0, atorbelow = 0;
  for (float r : reps) {
    below += r < theta;
    atorbelow += r <= theta;
  }
  const int c = (below + atorbelow + 1) / 2;
  if (c == 0 || c == b) return {reps.front(), reps.back()};
  int f = 0;
  const double z0 = kernel::ppnd(static_cast<float>(c) / static_cast<float>(b), f);
  const double z = -kernel::ppnd(0.025f, f);
  auto phi = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
  const int k3 = static_cast<int>(phi(z0 + (z0 - z) / (1 - a * (z0 - z))) * (b + 1) + 0.5);
  const int k4 = static_cast<int>(phi(z0 + (z0 + z) / (1 - a * (z0 + z))) * (b + 1) + 0.5);
  return {reps[static_cast<std::size_t>(k3 < 1 || k3 > b ? 0 : k3 - 1)],
          reps[static_cast<std::size_t>(k4 < 1 || k4 > b ? b - 1 : k4 - 1)]};
}

TEST(Bootstrap, BcaLimitsOfTheArithmeticMeanStepByStep) {
  const std::vector<float> pool = {0.82f, 1.31f, 0.45f, 2.07f, 1.12f, 0.96f, 1.58f, 0.39f, 1.24f};
  float sum = 0;  // summed in order in single precision
  for (float v : pool) sum += v;
  const float theta = sum / static_cast<float>(pool.size());
  const Limits got = limits(pool, theta);
  const Limits want = plain_limits(pool, theta, 1);
  EXPECT_EQ(got.lo, want.lo);
  EXPECT_EQ(got.hi, want.hi);
  EXPECT_LT(got.lo, theta);
  EXPECT_GT(got.hi, theta);
}

// Pools of a year: widths in hundredths with ties, indices without, six
// values (700 replicates), a pool with a far value, and one with a negative
// zero and a positive zero (worked without the sorted pool).
std::vector<std::vector<float>> year_pools() {
  std::vector<std::vector<float>> pools;
  std::vector<float> widths, indices;
  for (int i = 0; i < 31; ++i) {
    widths.push_back(static_cast<float>(60 + (i * 37) % 23 * 5) / 100.0f);
    indices.push_back(1.0f + 0.2385f * std::sin(1.7f * static_cast<float>(i)));
  }
  pools.push_back(widths);
  pools.push_back(indices);
  pools.push_back({0.82f, 1.31f, 0.45f, 2.07f, 1.12f, 0.96f});
  pools.push_back({0.82f, 1.31f, 0.45f, 2.07f, 1.12f, 0.96f, 1.58f, 0.39f, 41.24f, 1.05f, 0.93f});
  pools.push_back({0.0f, -0.0f, 0.25f, -0.5f, 0.75f, -0.0f, 0.125f, 0.5f});
  return pools;
}

TEST(Bootstrap, EveryMethodAgreesWithResamplesSortedInFull) {
  for (int method : {2, 0, -50, -33, 1}) {
    for (const auto& pool : year_pools()) {
      SCOPED_TRACE(testing::Message() << "method " << method << " n " << pool.size());
      const float theta = biwgt_mean(method, pool);
      const Limits want = plain_limits(pool, theta, method);
      const Limits got = limits(pool, theta, method);
      EXPECT_EQ(got.lo, want.lo);
      EXPECT_EQ(got.hi, want.hi);
    }
  }
}

TEST(Bootstrap, YearsOnManyWorkersEqualTheYearsInTurn) {
  // years of 5 values (no draws), 6, 7 and more, with the draws following on
  const std::vector<std::vector<float>> years = {
      {1.1f, 2.2f, 0.7f, 1.9f, 1.4f}, year_pools()[2], year_pools()[0], {0.5f, 0.7f, 0.7f, 1.2f, 0.9f, 1.4f, 0.8f},
      year_pools()[1], year_pools()[3]};
  for (int method : {2, -50, 1}) {
    std::vector<float> lo(years.size()), hi(years.size()), pools;
    std::vector<chronology::Bootyear> jobs;
    kernel::rand_state().seeds = chronology::robsum_seeds;
    for (std::size_t y = 0; y < years.size(); ++y) {
      const float theta = biwgt_mean(method, years[y]);
      chronology::yearlimits(years[y], static_cast<int>(years[y].size()), theta, method, lo[y], hi[y]);
      jobs.push_back({y, static_cast<int>(years[y].size()), theta});
      pools.insert(pools.end(), years[y].begin(), years[y].end());
    }
    const auto after = kernel::rand_state().seeds;
    for (const char* nw : {"1", "2", "5"}) {
      SCOPED_TRACE(testing::Message() << "method " << method << ", " << nw << " workers");
      setenv("KORVEL_THREADS", nw, 1);
      std::vector<float> plo(years.size(), -1), phi(years.size(), -1);
      kernel::rand_state().seeds = chronology::robsum_seeds;
      chronology::bootlimits(pools, jobs, method, plo, phi);
      EXPECT_EQ(plo, lo);
      EXPECT_EQ(phi, hi);
      EXPECT_EQ(kernel::rand_state().seeds, after);
    }
    unsetenv("KORVEL_THREADS");
  }
}

TEST(Bootstrap, YearsAddedWhileTheWorkersRunEqualTheYearsInTurn) {
  // the years added one by one to runs that work them as they come, the
  // later years in a second run once the first is finished (as robsum
  // splits a chronology of many values)
  const std::vector<std::vector<float>> years = {year_pools()[0], {1.1f, 2.2f, 0.7f, 1.9f, 1.4f}, year_pools()[1],
                                                 year_pools()[2], year_pools()[3], year_pools()[0]};
  const int method = 2;
  std::vector<float> lo(years.size()), hi(years.size());
  kernel::rand_state().seeds = chronology::robsum_seeds;
  for (std::size_t y = 0; y < years.size(); ++y)
    chronology::yearlimits(years[y], static_cast<int>(years[y].size()), biwgt_mean(method, years[y]), method, lo[y],
                           hi[y]);
  const auto after = kernel::rand_state().seeds;
  for (const char* nw : {"1", "3"}) {
    SCOPED_TRACE(testing::Message() << nw << " workers");
    setenv("KORVEL_THREADS", nw, 1);
    std::vector<float> plo(years.size(), -1), phi(years.size(), -1);
    kernel::rand_state().seeds = chronology::robsum_seeds;
    std::optional<chronology::BootRun> run;
    run.emplace(method, std::span<float>(plo), std::span<float>(phi), 31, 6);
    for (std::size_t y = 0; y < years.size(); ++y) {
      if (y == 3) {
        EXPECT_EQ(run->values(), 31u + 5u + 31u);
        run->finish();
        run.emplace(method, std::span<float>(plo), std::span<float>(phi), 31, 6);
      }
      std::vector<float> values = years[y];
      run->add({y, static_cast<int>(values.size()), biwgt_mean(method, years[y])}, values.data());
      std::fill(values.begin(), values.end(), -5.0f);  // the run keeps its own copy
    }
    run->finish();
    EXPECT_EQ(plo, lo);
    EXPECT_EQ(phi, hi);
    EXPECT_EQ(kernel::rand_state().seeds, after);
  }
  unsetenv("KORVEL_THREADS");
}

}  // namespace
