#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "kernel/consts.h"
#include "kernel/moment.h"

namespace {

using kernel::undefined;

struct Stats {
  float ave, adev, sdev, var, skew, kurt, sens, ac1;
};

Stats run_moment(const std::vector<float>& x) {
  Stats s{};
  kernel::moment(x, static_cast<int>(x.size()), s.ave, s.adev, s.sdev, s.var, s.skew,
                 s.kurt, s.sens, s.ac1);
  return s;
}

Stats run_moment1(const std::vector<float>& x, const std::vector<int>& mask) {
  Stats s{};
  kernel::moment1(x, mask, static_cast<int>(x.size()), s.ave, s.adev, s.sdev,
                  s.var, s.skew, s.kurt, s.sens, s.ac1);
  return s;
}

// Worked values are given to four decimals: half a unit of the last decimal.
constexpr float tol4 = 5e-5f;

void expect_stats(const Stats& got, const Stats& want, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(got.ave, want.ave, tol4);
  EXPECT_NEAR(got.adev, want.adev, tol4);
  EXPECT_NEAR(got.sdev, want.sdev, tol4);
  EXPECT_NEAR(got.var, want.var, tol4);
  EXPECT_NEAR(got.skew, want.skew, tol4);
  EXPECT_NEAR(got.kurt, want.kurt, tol4);
  EXPECT_NEAR(got.sens, want.sens, tol4);
  EXPECT_NEAR(got.ac1, want.ac1, tol4);
}

constexpr float u = undefined;

struct Case {
  const char* what;
  std::vector<float> x;
  bool masked;  // moment1 with mask, else moment
  std::vector<int> mask;
  Stats want;
};

TEST(Moment, WorkedCases) {
  // Mean sensitivity of 1, 2, 4, 3, 5: (1/1.5 + 2/3 + 1/3.5 + 2/4) / 4; ac1 from the
  // deviations -2, -1, 1, 0, 2 over sp = sqrt(2): (2 - 1 + 0 + 0) / 2 / 5.
  const std::vector<Case> cases = {
      {"five values", {1, 2, 4, 3, 5}, false, {}, {3, 1.2f, 1.5811f, 2.5f, 0, 6.8f, 0.5298f, 0.1f}},
      {"masked gap", {1, 2, 9, 4, 3, 5}, true, {1, 1, 0, 1, 1, 1},
       {3, 1.2f, 1.5811f, 2.5f, 0, 6.8f, 0.4841f, 0.3333f}},
      {"two values", {1, 2}, false, {}, {1.5f, 0.5f, 0.7071f, 0.5f, 0, 0.25f, 0.6667f, -0.5f}},
      {"three equal", {2, 2, 2}, false, {}, {2, 0, u, 0, u, u, 0, u}},
      {"one value", {2.385f}, false, {}, {2.385f, u, u, u, u, u, u, u}},
      {"no value", {}, false, {}, {u, u, u, u, u, u, u, u}},
      {"one valid of three", {7.5f, 2.385f, 7.5f}, true, {0, 1, -1}, {2.385f, u, u, u, u, u, u, u}},
      {"no valid value", {1.5f, 2.5f, 3.5f}, true, {0, -1, 0}, {u, u, u, u, u, u, u, u}},
      {"no value, masked", {}, true, {}, {u, u, u, u, u, u, u, u}},
      // Two valid values, never adjacent: no pair for sens and ac1.
      {"valid but not adjacent", {1, 8, 2}, true, {1, 0, 1},
       {1.5f, 0.5f, 0.7071f, 0.5f, 0, 0.25f, u, u}},
      // Pairs -1,-2 (mean -1.5) and -2,4 (mean 1) : only the second adds, both count.
      {"negative pair mean", {-1, -2, 4}, false, {},
       {1.0f / 3, 22.0f / 9, 3.2146f, 10.3333f, 3.2246f, 0.6667f, 3.0f, -0.2634f}},
      // Pairs -2,2 (mean 0) and 2,4 (mean 3): sens = (0 + 2/3) / 2.
      {"zero pair mean", {-2, 2, 4}, false, {},
       {4.0f / 3, 20.0f / 9, 3.0551f, 9.3333f, -1.9514f, 0.6667f, 1.0f / 3, -0.0238f}},
  };
  for (const auto& c : cases) {
    const Stats got = c.masked ? run_moment1(c.x, c.mask) : run_moment(c.x);
    expect_stats(got, c.want, c.what);
  }
}

// The same statistics straight from their definitions, in double precision,
// over the valid positions (mask empty: all).  Pairs are adjacent positions
// that are both valid; ac1 divides by n without a mask and by the pairs with one.
struct Reference {
  double ave = 0, adev = 0, sdev = 0, var = 0, skew = 0, kurt = 0, sens = 0, ac1 = 0;
};

Reference reference(const std::vector<float>& x, const std::vector<int>& mask) {
  auto valid = [&](std::size_t i) { return mask.empty() || mask[i] > 0; };
  std::vector<double> v;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (valid(i)) v.push_back(x[i]);
  const double n = static_cast<double>(v.size());
  Reference r;
  for (double t : v) r.ave += t / n;
  double s3 = 0, s4 = 0;
  for (double t : v) {
    const double d = t - r.ave;
    r.adev += std::abs(d) / n;
    r.var += d * d / (n - 1);
    s3 += d * d * d;
    s4 += d * d * d * d;
  }
  r.sdev = std::sqrt(r.var);
  r.skew = s3 / (std::pow(r.sdev, 3) * n) * std::sqrt((n - 1) * n) / (n - 2) * (1 + 8.5 / n);
  r.kurt = s4 / (r.var * r.var * n) * (n + 1) * n * n / ((n - 3) * (n - 2) * (n - 1));
  const double sp2 = (n - 1) * r.var / n;
  int pairs = 0;
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    if (!valid(i) || !valid(i + 1)) continue;
    ++pairs;
    const double m = (double(x[i]) + x[i + 1]) / 2;
    if (m > 0) r.sens += std::abs(double(x[i + 1]) - x[i]) / m;
    r.ac1 += (x[i] - r.ave) * (x[i + 1] - r.ave) / sp2;
  }
  r.sens /= pairs;
  r.ac1 /= mask.empty() ? static_cast<double>(x.size()) : pairs;
  return r;
}

// Single-precision sums of a few hundred values agree with the double
// computation to about 1e-5 relative; 1e-4 leaves room.  Skewness, kurtosis and
// ac1 are ratios of sums that cancel, so they are held to 1e-4 of their scale
// (at least 1).
void expect_close(const Stats& got, const Reference& want) {
  auto rel = [](double w) { return 1e-4 * std::max(1.0, std::abs(w)); };
  EXPECT_NEAR(got.ave, want.ave, rel(want.ave));
  EXPECT_NEAR(got.adev, want.adev, rel(want.adev));
  EXPECT_NEAR(got.sdev, want.sdev, rel(want.sdev));
  EXPECT_NEAR(got.var, want.var, rel(want.var));
  EXPECT_NEAR(got.skew, want.skew, rel(want.skew));
  EXPECT_NEAR(got.kurt, want.kurt, rel(want.kurt));
  EXPECT_NEAR(got.sens, want.sens, rel(want.sens));
  EXPECT_NEAR(got.ac1, want.ac1, rel(want.ac1));
}

// Ring-width-like series: positive, skewed, autocorrelated, sometimes with
// values around zero (indices after subtraction) so that some pair means are
// not positive.
std::vector<float> random_series(std::mt19937& gen, int n, float shift) {
  std::normal_distribution<float> e(0.0f, 0.35f);
  std::vector<float> x(n);
  float prev = 0;
  for (auto& v : x) {
    prev = 0.6f * prev + e(gen);
    v = std::exp(prev) + shift;
  }
  return x;
}

TEST(Moment, AgreesWithDoubleComputation) {
  std::mt19937 gen(2385);
  for (int n : {5, 6, 17, 120, 500}) {
    for (float shift : {0.0f, -1.0f}) {
      SCOPED_TRACE(testing::Message() << "n " << n << " shift " << shift);
      const auto x = random_series(gen, n, shift);
      expect_close(run_moment(x), reference(x, {}));
      std::vector<int> mask(n);
      std::bernoulli_distribution keep(0.8);
      for (auto& m : mask) m = keep(gen) ? 1 : (keep(gen) ? 0 : -1);
      mask[0] = mask[1] = mask[2] = mask[3] = 1;  // at least four valid values and a pair
      expect_close(run_moment1(x, mask), reference(x, mask));
    }
  }
}

TEST(Moment, LeavesValuesExactlyAsPassed) {
  std::mt19937 gen(75);
  const auto x = random_series(gen, 300, 0.0f);
  auto y = x;
  run_moment(y);
  EXPECT_EQ(y, x);
  std::vector<int> mask(300, 1);
  mask[7] = 0;
  run_moment1(y, mask);
  EXPECT_EQ(y, x);
}

TEST(Moment, MaskedTwinWithEveryPositionValid) {
  // Every statistic but ac1 is the same; ac1 divides by the n - 1 pairs
  // instead of n.
  std::mt19937 gen(11);
  const auto x = random_series(gen, 40, 0.0f);
  const Stats a = run_moment(x);
  const Stats b = run_moment1(x, std::vector<int>(40, 3));
  EXPECT_EQ(b.ave, a.ave);
  EXPECT_EQ(b.adev, a.adev);
  EXPECT_EQ(b.var, a.var);
  EXPECT_EQ(b.skew, a.skew);
  EXPECT_EQ(b.kurt, a.kurt);
  EXPECT_EQ(b.sens, a.sens);
  EXPECT_NEAR(b.ac1, a.ac1 * 40 / 39, 1e-6f);
}

TEST(Moment, MaskedOutValuesNeverEnter) {
  // Missing marks and huge values behind a zero mask change nothing.
  const std::vector<int> mask = {1, 1, 0, 1, 1, -2, 1};
  const Stats a = run_moment1({2.1f, 1.7f, -9.99f, 2.4f, 1.9f, 1e30f, 2.2f}, mask);
  const Stats b = run_moment1({2.1f, 1.7f, 3.0f, 2.4f, 1.9f, 0.5f, 2.2f}, mask);
  EXPECT_EQ(a.ave, b.ave);
  EXPECT_EQ(a.var, b.var);
  EXPECT_EQ(a.kurt, b.kurt);
  EXPECT_EQ(a.sens, b.sens);
  EXPECT_EQ(a.ac1, b.ac1);
}

}  // namespace
