// symmetry on small chronologies: the ten compounding powers against a plain
// double-precision oracle, the years without depth, negative values, the
// incoming chronology kept when no cycle is less skewed (ties included), and
// the guards of powers that are not positive and of a chronology without
// spread.
#include "detrend/symmetry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/trnoracle.h"

namespace {

struct Chron {
  std::vector<float> x;
  std::vector<int> depth;
};

std::vector<float> run(const std::vector<float>& x, const std::vector<int>& depth) {
  std::vector<float> y = x;
  const std::size_t n = x.size();
  std::vector<float> w1(n), w2(n), w3(n), w4(n);
  detrend::symmetry(y, w1, w2, w3, w4, static_cast<int>(n), depth);
  return y;
}

std::vector<double> wide(const std::vector<float>& x) { return {x.begin(), x.end()}; }

// Skewed index chronologies: positive, a cube whose spread grows more slowly
// than its level (slope between 0 and 1); negative, a reflected exponential.
std::vector<float> skewed(int n, double sign) {
  std::vector<float> x;
  for (int k = 0; k < n; ++k) {
    const double z = std::sin(1.3 * k) + 0.7 * std::cos(0.31 * k * k);
    x.push_back(static_cast<float>(sign > 0 ? std::pow(1.5 + 0.6 * z, 3) / 3.375 : 1.3 - 0.3 * std::exp(0.8 * z)));
  }
  return x;
}

}  // namespace

TEST(Symmetry, PositiveAndNegativeSkewAgainstTheOracle) {
  for (double sign : {1.0, -1.0}) {
    const std::vector<float> x = skewed(150, sign);
    const std::vector<int> depth(x.size(), 7);
    int cycle = 0;
    const auto want = trnoracle::symmetry(wide(x), depth, cycle);
    ASSERT_GT(cycle, 0) << "the fixture must be adjustable";
    const auto got = run(x, depth);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(got[i], want[i], 2e-4) << sign << " year " << i + 1;
    const auto before = trnoracle::moments(wide(x)), after = trnoracle::moments(wide(got));
    EXPECT_NEAR(after.mean, before.mean, 1e-5);
    EXPECT_NEAR(after.sd, before.sd, 1e-5);
    EXPECT_LT(std::fabs(after.skew), std::fabs(before.skew));
  }
}

TEST(Symmetry, YearsWithoutDepthTakeNoPartAndKeepTheirValues) {
  std::vector<float> x = skewed(120, 1.0);
  std::vector<int> depth(x.size(), 3);
  for (std::size_t i : {0u, 1u, 50u, 51u, 52u, 119u}) {
    depth[i] = 0;
    x[i] = i % 2 == 0 ? 1.0f : 9.5f;  // values that would change every statistic
  }
  int cycle = 0;
  const auto want = trnoracle::symmetry(wide(x), depth, cycle);
  ASSERT_GT(cycle, 0);
  const auto got = run(x, depth);
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (depth[i] == 0) {
      EXPECT_EQ(got[i], x[i]) << i;
    } else {
      EXPECT_NEAR(got[i], want[i], 2e-4) << i;
    }
  }
  const auto before = trnoracle::moments(trnoracle::used(wide(x), depth)), after = trnoracle::moments(trnoracle::used(wide(got), depth));
  EXPECT_NEAR(after.mean, before.mean, 1e-5);
  EXPECT_NEAR(after.sd, before.sd, 1e-5);
}

TEST(Symmetry, NegativeValuesCountAsZeroBeforeEachPower) {
  std::vector<float> x = skewed(100, 1.0);
  x[10] = -0.2f;
  x[40] = -0.05f;
  const std::vector<int> depth(x.size(), 1);
  int cycle = 0;
  const auto want = trnoracle::symmetry(wide(x), depth, cycle);
  ASSERT_GT(cycle, 0);
  const auto got = run(x, depth);
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(got[i], want[i], 2e-4) << i;
  EXPECT_FLOAT_EQ(got[10], got[40]);  // both were 0 for every power
}

TEST(Symmetry, NoLessSkewedVersionLeavesTheChronologyUntouched) {
  // symmetric about 1: every power skews it
  std::vector<float> sym;
  for (int k = 0; k < 40; ++k) sym.push_back(static_cast<float>(1.0 + 0.3 * std::sin(0.7 * k) * std::cos(0.2 * k)));
  for (int k = 0; k < 40; ++k) sym.push_back(2.0f - sym[static_cast<std::size_t>(k)]);
  // equal steps: the slope is 0, so the power stays 1 and every cycle ties
  // with the incoming chronology, which stands
  const std::vector<float> steps{1.0f, 1.5f, 2.0f, 1.5f, 2.0f, 2.5f, 3.0f, 2.5f, 2.0f, 1.5f, 2.0f, 1.5f, 1.0f, 1.5f};
  for (const auto& x : {sym, steps}) {
    const std::vector<int> depth(x.size(), 2);
    int cycle = 0;
    trnoracle::symmetry(wide(x), depth, cycle);
    ASSERT_EQ(cycle, 0);
    EXPECT_EQ(run(x, depth), x);  // not even rescaled
  }
  EXPECT_NE(trnoracle::moments(wide(steps)).skew, 0.0);
}

TEST(Symmetry, GuardsKeepTheChronology) {
  // a slope above 1 with positive skewness gives a power below 0 in cycle 1
  const std::vector<float> steep{0.2f, 0.25f, 0.2f, 0.6f, 0.2f, 1.8f, 0.25f, 0.3f, 0.2f, 3.9f, 0.25f, 0.2f};
  const std::vector<int> depth(steep.size(), 1);
  ASSERT_GT(trnoracle::depth_slope(wide(steep), depth), 1.0);
  ASSERT_GT(trnoracle::moments(wide(steep)).skew, 0.0);
  EXPECT_EQ(run(steep, depth), steep);
  // no spread over the years with depth, one such year, none at all
  const std::vector<float> flat{1.2f, 1.2f, 1.2f, 5.0f};
  EXPECT_EQ(run(flat, {1, 1, 1, 0}), flat);
  EXPECT_EQ(run(flat, {0, 0, 4, 0}), flat);
  EXPECT_EQ(run(flat, {0, 0, 0, 0}), flat);
  // a power above 1 of a chronology of large values overflows in cycle 1:
  // the cycles end there and the chronology stays as it came
  std::vector<float> big;
  for (int k = 0; k < 60; ++k)
    big.push_back(static_cast<float>(1e11 * (2 - std::exp(0.3 * (std::sin(1.3 * k) + 0.7 * std::cos(0.31 * k * k))))));
  ASSERT_LT(trnoracle::moments(wide(big)).skew, 0.0);
  ASSERT_LT(trnoracle::depth_slope(wide(big), std::vector<int>(big.size(), 1)), -0.5);
  EXPECT_EQ(run(big, std::vector<int>(big.size(), 1)), big);
}
