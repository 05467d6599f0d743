#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/memcof.h"
#include "kernel/units.h"

namespace {

struct Fit {
  int p = -1;
  float rsq = -9.99f;
  std::vector<float> phi;
};

Fit run(std::vector<float>& x, int maxp, int fixed) {
  int n = static_cast<int>(x.size());
  Fit f;
  f.phi.assign(maxp, -9.99f);
  std::vector<float> w1(n), w2(n), w3(maxp);
  kernel::memcof(x, n, maxp, f.p, f.rsq, f.phi, fixed, w1, w2, w3);
  return f;
}
Fit run1(std::vector<float>& x, const std::vector<int>& mask, int maxp, int fixed) {
  int n = static_cast<int>(x.size());
  Fit f;
  f.phi.assign(maxp, -9.99f);
  std::vector<float> w1(n), w2(n), w3(maxp);
  kernel::memcof1(x, mask, n, maxp, f.p, f.rsq, f.phi, fixed, w1, w2, w3);
  return f;
}

// Burg's method in its textbook form (forward and backward prediction errors
// over time, updated from the last time down), in double precision.
struct Burg {
  std::vector<std::vector<double>> coef;  // coef[m][j-1]: model of order m
  std::vector<double> var;                // var[m]: innovation variance of order m
  std::vector<double> crit;               // crit[0] = AIC(0), crit[m] = AICc(m)
};
Burg burg_reference(const std::vector<float>& xs, int maxorder) {
  int n = static_cast<int>(xs.size());
  double mean = 0;
  for (float v : xs) mean += v;
  mean /= n;
  std::vector<double> f(n), b(n);
  double var0 = 0;
  for (int t = 0; t < n; ++t) {
    f[t] = b[t] = xs[t] - mean;
    var0 += f[t] * f[t];
  }
  var0 /= n;
  Burg r;
  r.coef.push_back({});
  r.var.push_back(var0);
  r.crit.push_back(n * std::log(var0) + 2);
  for (int m = 1; m <= maxorder; ++m) {
    double num = 0, den = 0;
    for (int t = m; t < n; ++t) {
      num += f[t] * b[t - 1];
      den += f[t] * f[t] + b[t - 1] * b[t - 1];
    }
    double k = 2 * num / den;
    for (int t = n - 1; t >= m; --t) {
      double ft = f[t], bt = b[t - 1];
      f[t] = ft - k * bt;
      b[t] = bt - k * ft;
    }
    std::vector<double> a(m);
    a[m - 1] = k;
    for (int j = 1; j < m; ++j) a[j - 1] = r.coef[m - 1][j - 1] - k * r.coef[m - 1][m - j - 1];
    r.coef.push_back(a);
    r.var.push_back(r.var[m - 1] * (1 - k * k));
    r.crit.push_back(n * std::log(r.var[m]) + 2.0 * (m + 1) + 2.0 * (m + 1) * (m + 2) / (n - m - 2));
  }
  return r;
}

// The order rule applied to the reference criteria; `margin` is the smallest
// gap between two criteria that decided it (near ties may fall either way in
// single precision).
int choose(const Burg& r, int maxp, double& margin) {
  margin = 1e30;
  for (int k = 2; k <= maxp; ++k) {
    margin = std::min(margin, std::fabs(r.crit[k] - r.crit[k - 1]));
    if (r.crit[k] > r.crit[k - 1]) {
      margin = std::min(margin, std::fabs(r.crit[k - 1] - r.crit[0]));
      return r.crit[k - 1] > r.crit[0] ? 0 : k - 1;
    }
  }
  return maxp - 1;
}

std::vector<float> simulate(int n, std::vector<double> ar, double ma, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> e(0.0, 1.0);
  std::vector<double> y(n + 200, 0.0);
  double prev_e = 0;
  for (int t = 0; t < n + 200; ++t) {
    double et = e(gen);
    double v = et + ma * prev_e;
    prev_e = et;
    for (std::size_t j = 0; j < ar.size(); ++j)
      if (t > static_cast<int>(j)) v += ar[j] * y[t - j - 1];
    y[t] = v;
  }
  std::vector<float> x(n);
  for (int t = 0; t < n; ++t) x[t] = static_cast<float>(12.5 + 0.8 * y[t + 200]);
  return x;
}

}  // namespace

TEST(Memcof, OneBurgStepGivesOrderZero) {
  std::vector<float> x = simulate(200, {0.7}, 0, 1);
  for (int fixed : {1, 0, -1}) {
    Fit f = run(x, 1, fixed);
    EXPECT_EQ(f.p, 0) << "fixed " << fixed;
    EXPECT_EQ(f.rsq, 0.0f) << "fixed " << fixed;
  }
}

TEST(Memcof, FixedOrderMatchesTextbookBurg) {
  // fixed > 0 fits order maxp - 1, whatever the criterion says
  struct Case {
    std::vector<double> ar;
    double ma;
    int n, maxp;
  };
  const Case cases[] = {
      {{0.5, -0.3}, 0, 300, 3}, {{0.5, -0.3}, 0, 300, 11}, {{0.7}, 0, 80, 2},
      {{}, 0, 150, 4},          {{}, 0.6, 500, 6},         {{0.2, 0.1, 0.4}, 0, 60, 5},
  };
  unsigned seed = 10;
  for (const auto& c : cases) {
    std::vector<float> x = simulate(c.n, c.ar, c.ma, ++seed);
    Burg ref = burg_reference(x, c.maxp);
    Fit f = run(x, c.maxp, 1);
    int p = c.maxp - 1;
    ASSERT_EQ(f.p, p);
    for (int j = 0; j < p; ++j) EXPECT_NEAR(f.phi[j], ref.coef[p][j], 1e-4) << "maxp " << c.maxp << " j " << j + 1;
    EXPECT_NEAR(f.rsq, 1 - ref.var[p] / ref.var[0], 1e-4) << "maxp " << c.maxp;
  }
}

TEST(Memcof, ChosenOrderFollowsTheCorrectedAkaikeRule) {
  std::mt19937 gen(2385);
  std::uniform_int_distribution<int> len(30, 400);
  std::uniform_real_distribution<double> coef(-0.6, 0.6);
  int checked = 0, nonzero = 0;
  for (int trial = 0; trial < 120; ++trial) {
    int n = len(gen);
    std::vector<double> ar;
    for (int j = 0; j < trial % 4; ++j) ar.push_back(coef(gen) / (j + 1));
    std::vector<float> x = simulate(n, ar, trial % 5 == 0 ? 0.5 : 0.0, 100 + trial);
    int maxp = trial % 3 == 0 ? 6 : 11;
    Burg ref = burg_reference(x, maxp);
    double margin;
    int want = choose(ref, maxp, margin);
    if (margin < 0.01) continue;  // a near tie: single precision may go either way
    Fit f = run(x, maxp, trial % 2 ? 0 : -1);
    ASSERT_EQ(f.p, want) << "trial " << trial << " n " << n;
    double rsq = want == 0 ? 0.0 : 1 - ref.var[want] / ref.var[0];
    EXPECT_NEAR(f.rsq, rsq, 1e-4) << "trial " << trial;
    for (int j = 0; j < want; ++j) EXPECT_NEAR(f.phi[j], ref.coef[want][j], 1e-4) << "trial " << trial;
    ++checked;
    nonzero += want > 0;
  }
  EXPECT_GT(checked, 100);
  EXPECT_GT(nonzero, 40);  // both branches of the rule are exercised
}

TEST(Memcof, LongAutoregressiveSeriesGetTheirOrderAndCoefficients) {
  // N = 5000: the standard error of an AR coefficient is about
  // sqrt((1 - phi_p^2)/N): 0.010 for AR(1) with 0.7, 0.0135 for AR(2)
  // with 0.5, -0.3; the estimates must lie within three of them.
  std::vector<float> x = simulate(5000, {0.7}, 0, 2385);
  Fit f = run(x, 11, 0);
  ASSERT_EQ(f.p, 1);
  EXPECT_NEAR(f.phi[0], 0.7, 3 * std::sqrt(0.51 / 5000));
  EXPECT_NEAR(f.rsq, f.phi[0] * f.phi[0], 1e-6);  // order 1: rsq is the squared reflection
  EXPECT_NEAR(f.rsq, 0.49, 0.02);

  x = simulate(5000, {0.5, -0.3}, 0, 77);
  f = run(x, 11, -1);
  ASSERT_EQ(f.p, 2);
  EXPECT_NEAR(f.phi[0], 0.5, 3 * std::sqrt(0.91 / 5000));
  EXPECT_NEAR(f.phi[1], -0.3, 3 * std::sqrt(0.91 / 5000));
  // white noise: mostly no order pays for itself (N phi^2 must beat the
  // penalty 2, which chance does in about one series of six)
  int zeros = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    x = simulate(5000, {}, 0, seed);
    Burg ref = burg_reference(x, 11);
    double margin;
    int want = choose(ref, 11, margin);
    f = run(x, 11, 0);
    EXPECT_EQ(f.p, want) << "seed " << seed;
    if (f.p == 0) {
      EXPECT_EQ(f.rsq, 0.0f) << "seed " << seed;
    }
    zeros += f.p == 0;
  }
  EXPECT_GE(zeros, 7);
}

TEST(Memcof, CriterionFallingAtEveryStepGivesTheHighestOrder) {
  // a long moving-average series has an endless autoregressive form whose
  // partial correlations shrink slowly: every step up to 11 lowers the AICc
  std::vector<float> x = simulate(5000, {}, 0.9, 31);
  Burg ref = burg_reference(x, 11);
  for (int k = 2; k <= 11; ++k) ASSERT_LT(ref.crit[k], ref.crit[k - 1]) << "step " << k;
  Fit f = run(x, 11, 0);
  EXPECT_EQ(f.p, 10);
  EXPECT_NEAR(f.rsq, 1 - ref.var[10] / ref.var[0], 1e-4);
}

TEST(Memcof, SeriesComesBackUpToRounding) {
  std::vector<float> x = simulate(400, {0.6}, 0, 9);
  const std::vector<float> before = x;
  run(x, 11, 0);
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], before[i], 4e-6f) << i;  // values near 12.5, 2 roundings
}

TEST(Memcof1, EveryEntryUsedIsTheUnmaskedFit) {
  std::vector<float> x = simulate(300, {0.5, -0.3}, 0, 4);
  std::vector<float> y = x;
  std::vector<int> mask(x.size(), 3);
  for (int fixed : {1, 0}) {
    Fit a = run(x, 11, fixed);
    Fit b = run1(y, mask, 11, fixed);
    EXPECT_EQ(a.p, b.p);
    EXPECT_EQ(a.rsq, b.rsq);
    EXPECT_EQ(a.phi, b.phi);
  }
}

TEST(Memcof1, LeadingYearsWithoutSeriesTakeNoPart) {
  // a chronology whose first years have no sample depth: the fit is the fit
  // of the years that have it, and the empty years keep their exact values
  std::vector<float> tail = simulate(250, {0.6, 0.2}, 0, 12);
  std::vector<float> x(20, -9.99f);
  x.insert(x.end(), tail.begin(), tail.end());
  std::vector<int> mask(x.size(), 0);
  for (std::size_t i = 20; i < x.size(); ++i) mask[i] = 5;
  for (int fixed : {1, 0}) {
    std::vector<float> t = tail;
    std::vector<float> m = x;
    Fit a = run(t, 11, fixed);
    Fit b = run1(m, mask, 11, fixed);
    EXPECT_EQ(a.p, b.p) << "fixed " << fixed;
    EXPECT_EQ(a.rsq, b.rsq) << "fixed " << fixed;
    for (int j = 0; j < a.p; ++j) EXPECT_EQ(a.phi[j], b.phi[j]) << "fixed " << fixed;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(m[i], -9.99f);
    for (std::size_t i = 20; i < m.size(); ++i) EXPECT_NEAR(m[i], x[i], 4e-6f) << i;
  }
}

TEST(Memcof, DegenerateInputGivesOrderZeroAndFiniteResults) {
  // a constant series: no variance to explain
  std::vector<float> x(50, 2.385f);
  Fit f = run(x, 11, 0);
  EXPECT_EQ(f.p, 0);
  EXPECT_EQ(f.rsq, 0.0f);
  EXPECT_EQ(x, std::vector<float>(50, 2.385f));
  // no used entry
  std::vector<int> none(50, 0);
  f = run1(x, none, 11, 1);
  EXPECT_EQ(f.p, 0);
  EXPECT_EQ(f.rsq, 0.0f);
  // too short for the correction term of the criterion (N - k - 2 <= 0)
  for (int n : {3, 4, 5, 8}) {
    std::vector<float> s = simulate(n, {0.5}, 0, n);
    f = run(s, 11, 0);
    EXPECT_GE(f.p, 0) << n;
    EXPECT_LE(f.p, std::max(0, n - 3)) << n;  // the last order with a defined criterion
    EXPECT_TRUE(std::isfinite(f.rsq)) << n;
    for (int j = 0; j < f.p; ++j) EXPECT_TRUE(std::isfinite(f.phi[j])) << n;
  }
}

TEST(MemcofDeathTest, WorkArraysTooShortStop) {
  std::vector<float> x = simulate(60, {0.5}, 0, 2);
  std::vector<float> w1(59), w2(58), w3(11), phi(10);
  int p = 0;
  float rsq = 0;
  auto to_stderr = [] { kernel::set_console(nullptr, stderr); };
  EXPECT_EXIT((to_stderr(), kernel::memcof(x, 60, 10, p, rsq, phi, 0, w1, w2, w3)), testing::ExitedWithCode(1),
              "memcof: 59 backward errors exceed the room of 58");
  w2.resize(59);
  EXPECT_EXIT((to_stderr(), kernel::memcof(x, 60, 11, p, rsq, phi, 0, w1, w2, w3)), testing::ExitedWithCode(1),
              "memcof: 11 coefficients exceed the room of 10");
}
