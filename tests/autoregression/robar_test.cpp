// robar: the cleaning function, and every method against the test-side
// rendering of the Burg fit, the filters and the five passes with a naive Qn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "autoregression/filters.h"
#include "autoregression/robar.h"
#include "support/ar_oracle.h"

using namespace autoregression;

namespace {

// A reproducible AR(2) series about 1.0 with a few outliers.
std::vector<double> series(int n, unsigned seed, bool outliers) {
  std::vector<double> x(static_cast<std::size_t>(n));
  double a = 0, b = 0;
  unsigned s = seed;
  // A linear congruential step on an unsigned seed; the wrap past 2^32 is defined for unsigned
  // arithmetic. It keeps 16 bits above the lowest 8 and divides by 65536, so each draw lies in [0,
  // 1).
  auto uniform = [&] {
    s = s * 1103515245u + 12345u;
    return static_cast<double>((s >> 8) & 0xffff) / 65536.0;
  };
  for (int t = 0; t < n; ++t) {
    // Each uniform lies in [0, 1), so the sum of three minus 1.5 is centred on zero, and scaling
    // by 0.2 keeps the noise within [-0.3, 0.3).
    const double e = (uniform() + uniform() + uniform() - 1.5) * 0.2;
    // An AR(2) step where a is the previous value and b the one before; both start at zero, so the
    // early years carry no history.
    const double v = 0.55 * a - 0.2 * b + e;
    b = a;
    a = v;
    x[static_cast<std::size_t>(t)] = 1.0 + v;
  }
  // For n = 240 the outliers land at indices 80, 120 and 160, the same indices the outlier checks
  // read as in.size()/3 and 2*in.size()/3.
  if (outliers) {
    x[static_cast<std::size_t>(n / 3)] += 0.9;
    x[static_cast<std::size_t>(n / 2)] -= 0.8;
    x[static_cast<std::size_t>(2 * n / 3)] += 1.1;
  }
  return x;
}

struct Fitted {
  std::vector<float> x, w1, w2, w3, w4, w5;
  // phi has 11 slots, so robar may write up to 11 coefficients.
  std::vector<float> phi = std::vector<float>(11);
  int p = 0;
  float rsq = 0;
};

Fitted run(const std::vector<double>& in, int method, int maxp, int fixed) {
  Fitted r;
  const int n = static_cast<int>(in.size());
  r.x.assign(in.begin(), in.end());
  r.w1.assign(static_cast<std::size_t>(filter_room), 0.0f);
  // Each work vector is at least 11 long, so the one-, four- and five-value degenerate series
  // still get 11 entries.
  for (auto* w : {&r.w2, &r.w3, &r.w4, &r.w5}) w->assign(static_cast<std::size_t>(std::max(n, 11)), 0.0f);
  // r.x goes in as the series and comes back holding the residuals the oracle's res is compared
  // with.
  robar(method, r.x, n, r.w1, r.w2, r.w3, r.w4, r.w5, maxp, fixed, r.phi, r.p, r.rsq, filter_room);
  return r;
}

TEST(Robar, CleaningFunction) {
  // The expectations show the function is odd, keeps 0.2 almost unchanged and gives exactly zero
  // at 0.3 and beyond when the second argument is 0.1.
  EXPECT_NEAR(clean(0.2f, 0.1f), 0.19982f, 1e-5f);
  EXPECT_NEAR(clean(-0.2f, 0.1f), -0.19982f, 1e-5f);
  EXPECT_EQ(clean(0.35f, 0.1f), 0.0f);
  EXPECT_EQ(clean(0.3f, 0.1f), 0.0f);
  EXPECT_NEAR(clean(0.0f, 0.1f), 0.0f, 1e-9f);
  // just inside the bound a residual shrinks by a quarter of a percent at most
  EXPECT_NEAR(clean(0.2999f, 0.1f) / 0.2999f, 0.99752f, 2e-5f);
}

struct Case {
  int method, maxp, fixed;
  bool outliers;
};

class RobarMethods : public testing::TestWithParam<Case> {};

TEST_P(RobarMethods, AgreeWithTheFivePassesInDouble) {
  const Case c = GetParam();
  for (unsigned seed : {7u, 2385u, 90210u}) {
    const std::vector<double> in = series(240, seed, c.outliers);
    const Fitted r = run(in, c.method, c.maxp, c.fixed);
    const oracle::Robust o = oracle::robar(in, c.method, c.maxp, c.fixed);
    // An assertion, so the coefficient loop never runs over an order the oracle did not fit.
    ASSERT_EQ(r.p, o.fit.p) << seed;
    for (int j = 0; j < r.p; ++j) EXPECT_NEAR(r.phi[j], o.fit.phi[j], 2e-4) << seed << " phi " << j + 1;
    EXPECT_NEAR(r.rsq, o.fit.rsq, 2e-4) << seed;
    double mean = 0;
    for (std::size_t t = 0; t < in.size(); ++t) {
      EXPECT_NEAR(r.x[t], o.res[t], 5e-4) << seed << " year " << t;
      // Exact equality holds because w4 is the double input narrowed to float, as the test
      // computes it.
      EXPECT_EQ(r.w4[t], static_cast<float>(in[t]));  // the series as it came in
      mean += r.x[t];
    }
    EXPECT_NEAR(mean / static_cast<double>(in.size()), 0.0, 1e-5);  // centred
    // Method 1 is not compared on w1 to w3; the sentinel test below shows it also leaves w5 alone.
    if (c.method == 1) continue;
    for (std::size_t t = 0; t < in.size(); ++t) {
      EXPECT_NEAR(r.w1[t], o.w1[t], 5e-4) << seed << " year " << t;
      EXPECT_NEAR(r.w2[t], o.w2[t], 5e-4) << seed << " year " << t;
      EXPECT_NEAR(r.w3[t], o.w3[t], 5e-4) << seed << " year " << t;
      // w5 equals w1 minus one for methods 2 and 3.
      EXPECT_NEAR(r.w5[t] + 1.0f, r.w1[t], 1e-6) << t;
    }
    // Only the planted +0.9 and +1.1 are checked; the -0.8 at n/2 is not.
    if (c.outliers) {  // the planted outliers show in the outlier series
      EXPECT_GT(std::fabs(r.w3[in.size() / 3] - 1.0f), 0.3f);
      EXPECT_GT(std::fabs(r.w3[2 * in.size() / 3] - 1.0f), 0.3f);
    }
  }
}

// For example Case{2, 11, -1, true} is named method2_maxp11_aic_outliers, since a negative fixed
// means the AICc choice.
INSTANTIATE_TEST_SUITE_P(Methods, RobarMethods,
                         testing::Values(Case{1, 3, 1, false}, Case{1, 11, -1, false}, Case{1, 1, 1, false},
                                         Case{2, 3, 1, true}, Case{2, 11, -1, true}, Case{3, 3, 1, true},
                                         Case{3, 11, -1, true}, Case{3, 6, 1, false}),
                         [](const testing::TestParamInfo<Case>& i) {
                           const Case& c = i.param;
                           return "method" + std::to_string(c.method) + "_maxp" + std::to_string(c.maxp) +
                                  (c.fixed < 0 ? "_aic" : "_fixed") + (c.outliers ? "_outliers" : "");
                         });

TEST(Robar, MethodOneLeavesTheFirstPassVectorAlone) {
  const std::vector<double> in = series(60, 11u, false);
  // w5 is filled with a sentinel, so any write by method 1 shows as a changed value.
  std::vector<float> x(in.begin(), in.end()), w1(filter_room), w2(60), w3(60), w4(60), w5(60, 2.385f), phi(11);
  int p = 0;
  float rsq = 0;
  robar(1, x, 60, w1, w2, w3, w4, w5, 3, 1, phi, p, rsq, filter_room);
  EXPECT_EQ(p, 2);
  for (float v : w5) EXPECT_EQ(v, 2.385f);
}

TEST(Robar, DegenerateSeriesGiveNumbers) {
  struct Degenerate {
    std::vector<double> x;
    int method, maxp, fixed;
  };
  const std::vector<Degenerate> cases = {
      {{1.5, 1.5, 1.5, 1.5}, 3, 11, -1},               // no variance, Qn 0
      {{1.5, 1.5, 1.5, 1.5}, 2, 3, 1},
      {{0.8, 1.3, 0.9, 1.7, 1.1}, 3, 11, -1},          // five years, AICc choice
      {{0.8, 1.3, 0.9, 1.7, 1.1}, 2, 11, 1},           // five years, order 10 asked
      {{1.2}, 3, 11, -1},                              // one value: no scale
      {{1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1}, 3, 2, 1}, // half the values equal: Qn 0
  };
  for (const auto& c : cases) {
    const Fitted r = run(c.x, c.method, c.maxp, c.fixed);
    // These cases are checked only for a non-negative order and finite numbers, not for particular
    // values.
    EXPECT_GE(r.p, 0);
    EXPECT_TRUE(std::isfinite(r.rsq));
    for (std::size_t t = 0; t < c.x.size(); ++t) {
      EXPECT_TRUE(std::isfinite(r.x[t])) << t;
      EXPECT_TRUE(std::isfinite(r.w3[t])) << t;
    }
    for (int j = 0; j < r.p; ++j) EXPECT_TRUE(std::isfinite(r.phi[j]));
  }
  // a constant series has residuals 0 and no outliers
  const Fitted r = run({1.5, 1.5, 1.5, 1.5}, 3, 11, -1);
  EXPECT_EQ(r.p, 0);
  for (std::size_t t = 0; t < 4; ++t) {
    EXPECT_NEAR(r.x[t], 0.0f, 1e-6f);
    EXPECT_NEAR(r.w3[t], 1.0f, 1e-6f);
  }
}

TEST(Robar, FullLengthSeriesOfOrderSixFitsTheRoom) {
  // A series of 4995 values fitted at order 6 checks that the work vectors sized here hold the
  // longest series.
  const std::vector<double> in = series(4995, 5u, false);
  const Fitted r = run(in, 1, 7, 1);
  EXPECT_EQ(r.p, 6);
  for (float v : r.x) ASSERT_TRUE(std::isfinite(v));
}

}  // namespace
