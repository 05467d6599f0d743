#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/acf.h"
#include "kernel/units.h"

namespace {

struct Result {
  std::vector<float> ac, pac, se;
  explicit Result(int lags) : ac(lags, -9.99f), pac(lags, -9.99f), se(lags, -9.99f) {}
};

Result run_acf(std::vector<float>& x, int nlag) {
  Result r(nlag + 1);
  kernel::acf(x, static_cast<int>(x.size()), nlag, r.ac, r.pac, r.se);
  return r;
}
Result run_acf1(std::vector<float>& x, const std::vector<int>& mask, int nlag) {
  Result r(nlag + 1);
  kernel::acf1(x, mask, static_cast<int>(x.size()), nlag, r.ac, r.pac, r.se);
  return r;
}

// The definitions in double precision, straight from the formulas.
struct Reference {
  std::vector<double> ac, pac, se;
};
Reference reference(const std::vector<float>& x, const std::vector<int>& mask, int lags) {
  int n = static_cast<int>(x.size());
  auto used = [&](int i) { return mask[i] > 0; };
  double count = 0, sum = 0;
  for (int i = 0; i < n; ++i)
    if (used(i)) count += 1, sum += x[i];
  double mean = sum / count, ss = 0;
  for (int i = 0; i < n; ++i)
    if (used(i)) ss += (x[i] - mean) * (x[i] - mean);
  double sd = std::sqrt(ss / count);
  Reference r;
  for (int k = 1; k <= lags; ++k) {
    double s = 0;
    for (int i = k; i < n; ++i)
      if (used(i) && used(i - k)) s += (x[i] - mean) / sd * ((x[i - k] - mean) / sd);
    r.ac.push_back(s / count);
  }
  // partial autocorrelation of lag k: last coefficient of the Yule-Walker
  // equations of order k, solved by Gaussian elimination
  for (int k = 1; k <= lags; ++k) {
    std::vector<std::vector<double>> a(k, std::vector<double>(k + 1));
    for (int i = 0; i < k; ++i) {
      for (int j = 0; j < k; ++j) a[i][j] = i == j ? 1.0 : r.ac[std::abs(i - j) - 1];
      a[i][k] = r.ac[i];
    }
    for (int c = 0; c < k; ++c)
      for (int i = c + 1; i < k; ++i) {
        double f = a[i][c] / a[c][c];
        for (int j = c; j <= k; ++j) a[i][j] -= f * a[c][j];
      }
    std::vector<double> b(k);
    for (int i = k - 1; i >= 0; --i) {
      double s = a[i][k];
      for (int j = i + 1; j < k; ++j) s -= a[i][j] * b[j];
      b[i] = s / a[i][i];
    }
    r.pac.push_back(b[k - 1]);
  }
  double sq = 0;
  for (int k = 1; k <= lags; ++k) {
    r.se.push_back(2.0 * std::sqrt(1.0 + 2.0 * sq) / std::sqrt(count));
    sq += r.ac[k - 1] * r.ac[k - 1];
  }
  return r;
}

std::vector<float> ar_series(int n, std::vector<double> phi, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> e(0.0, 1.0);
  std::vector<double> y(n + 200, 0.0);
  for (int t = 0; t < n + 200; ++t) {
    double v = e(gen);
    for (std::size_t j = 0; j < phi.size(); ++j)
      if (t > static_cast<int>(j)) v += phi[j] * y[t - j - 1];
    y[t] = v;
  }
  std::vector<float> x(n);
  for (int t = 0; t < n; ++t) x[t] = static_cast<float>(2.385 + y[t + 200]);  // burn-in dropped
  return x;
}

}  // namespace

TEST(Acf, WorkedExampleOneToFour) {
  std::vector<float> x = {1, 2, 3, 4};
  Result r = run_acf(x, 2);
  const float ac[] = {0.25f, -0.3f, -0.45f};
  const float pac[] = {0.25f, -0.38667f, -0.31271f};
  const float se[] = {1.0f, 1.06066f, 1.14237f};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(r.ac[k], ac[k], 5e-6f) << "lag " << k + 1;
    EXPECT_NEAR(r.pac[k], pac[k], 5e-6f) << "lag " << k + 1;
    EXPECT_NEAR(r.se[k], se[k], 5e-6f) << "lag " << k + 1;
  }
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(x[i], i + 1.0f, 4 * 2.4e-7f * (i + 1)) << i;  // restored up to rounding
}

TEST(Acf, MatchesTheDefinitionsWithAndWithoutSkippedEntries) {
  struct Case {
    const char* name;
    std::vector<int> mask;  // pattern repeated over the series (1 used, 0 skipped)
  };
  const Case cases[] = {
      {"all used", {1}},
      {"one skipped inside", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1}},
      {"every third skipped", {1, 1, 0}},
      {"depth-like counts", {3, 1, 0, 7, 2, 0, 0, 5}},
  };
  std::vector<float> base = ar_series(120, {0.55, -0.2}, 41);
  for (const auto& c : cases) {
    std::vector<int> mask(base.size());
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = c.mask[i % c.mask.size()];
    // skipped entries hold the missing mark, which must take no part
    std::vector<float> x = base;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (mask[i] <= 0) x[i] = -9.99f;
    Reference want = reference(x, mask, 11);
    Result got = run_acf1(x, mask, 10);
    for (int k = 0; k < 11; ++k) {
      // single-precision sums of 120 products of standardized values
      EXPECT_NEAR(got.ac[k], want.ac[k], 1e-5) << c.name << " lag " << k + 1;
      EXPECT_NEAR(got.pac[k], want.pac[k], 2e-5) << c.name << " lag " << k + 1;
      EXPECT_NEAR(got.se[k], want.se[k], 1e-5) << c.name << " lag " << k + 1;
    }
  }
}

TEST(Acf, MaskedTwinWithEveryEntryUsedIsTheUnmaskedRoutine) {
  std::vector<float> x = ar_series(300, {0.7}, 5);
  std::vector<float> y = x;
  std::vector<int> mask(x.size(), 1);
  mask[17] = 12;  // any positive count means used
  Result a = run_acf(x, 10);
  Result b = run_acf1(y, mask, 10);
  EXPECT_EQ(a.ac, b.ac);
  EXPECT_EQ(a.pac, b.pac);
  EXPECT_EQ(a.se, b.se);
}

TEST(Acf, SeriesComesBackAndSkippedEntriesAreUntouched) {
  std::vector<float> x = ar_series(500, {0.6}, 11);
  std::vector<int> mask(x.size(), 1);
  for (int i : {0, 1, 2, 250, 251, 499}) {
    mask[i] = 0;
    x[i] = -9.99f;
  }
  const std::vector<float> before = x;
  run_acf1(x, mask, 10);
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (mask[i] > 0)
      EXPECT_NEAR(x[i], before[i], 4 * 2.4e-7f * std::fabs(before[i]) + 1e-6f) << i;  // a few roundings
    else
      EXPECT_EQ(x[i], before[i]) << i;
  }
}

TEST(Acf, LimitsDependOnTheNumberOfUsedEntriesAndNeverDecrease) {
  std::vector<float> x = ar_series(400, {0.8}, 3);
  std::vector<int> mask(x.size(), 1);
  for (int i = 0; i < 39; ++i) mask[i * 10] = 0;  // 361 used
  Result r = run_acf1(x, mask, 10);
  EXPECT_FLOAT_EQ(r.se[0], 2.0f / std::sqrt(361.0f));
  for (int k = 1; k < 11; ++k) EXPECT_GE(r.se[k], r.se[k - 1]) << "lag " << k + 1;
  // a different series with the same count of used entries has the same first limit
  std::vector<float> y = ar_series(400, {-0.3}, 8);
  EXPECT_EQ(run_acf1(y, mask, 10).se[0], r.se[0]);
}

TEST(Acf, LongAutoregressiveSeriesShowTheirTheoreticalCorrelations) {
  // N = 5000.  Bartlett's formula gives the sampling standard deviation of a
  // long-lag autocorrelation of an AR(1) as sqrt((1 + phi^2)/(1 - phi^2)/N),
  // 0.021 for phi = 0.6, and of a partial autocorrelation as 1/sqrt(N) = 0.014;
  // the estimates must lie within three of them.  (Neighbouring lags err
  // together, so one unlucky sample can pass the two-standard-error limits
  // for several lags in a row.)
  const double sd_pac = 1.0 / std::sqrt(5000.0);
  std::vector<float> x = ar_series(5000, {0.6}, 2385);
  Result r = run_acf(x, 10);
  const double sd_ac1 = std::sqrt((1 + 0.36) / (1 - 0.36) / 5000.0);
  for (int k = 1; k <= 11; ++k) {
    EXPECT_NEAR(r.ac[k - 1], std::pow(0.6, k), 3 * sd_ac1) << "lag " << k;
    EXPECT_NEAR(r.pac[k - 1], k == 1 ? 0.6 : 0.0, 3 * sd_pac) << "lag " << k;
  }
  // AR(2), phi = 0.5, -0.3: rho(1) = 0.5/1.3, rho(k) = 0.5 rho(k-1) - 0.3 rho(k-2);
  // pacf(2) = -0.3 and 0 beyond lag 2; its autocorrelations die out faster, so
  // the AR(1) bound covers them
  x = ar_series(5000, {0.5, -0.3}, 99);
  r = run_acf(x, 10);
  double rho[12] = {1.0, 0.5 / 1.3};
  for (int k = 2; k <= 11; ++k) rho[k] = 0.5 * rho[k - 1] - 0.3 * rho[k - 2];
  for (int k = 1; k <= 11; ++k) EXPECT_NEAR(r.ac[k - 1], rho[k], 3 * sd_ac1) << "lag " << k;
  EXPECT_NEAR(r.pac[0], rho[1], 3 * sd_pac);
  EXPECT_NEAR(r.pac[1], -0.3, 3 * sd_pac);
  for (int k = 3; k <= 11; ++k) EXPECT_NEAR(r.pac[k - 1], 0.0, 3 * sd_pac) << "lag " << k;
}

TEST(Acf, WhiteNoiseStaysMostlyInsideTheLimits) {
  std::vector<float> x = ar_series(1000, {}, 12);
  Result r = run_acf(x, 10);
  int inside = 0;
  for (int k = 0; k < 11; ++k) inside += std::fabs(r.ac[k]) < r.se[k];
  EXPECT_GE(inside, 9);  // about 95% of them
}

TEST(Acf, DegenerateInputGivesFiniteResults) {
  // all used values equal, and no used value at all
  std::vector<float> x(30, 2.385f);
  Result r = run_acf(x, 3);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(r.ac[k], 0.0f);
    EXPECT_EQ(r.pac[k], 0.0f);
    EXPECT_FLOAT_EQ(r.se[k], 2.0f / std::sqrt(30.0f));
  }
  EXPECT_EQ(x, std::vector<float>(30, 2.385f));
  std::vector<int> none(30, 0);
  r = run_acf1(x, none, 3);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(r.ac[k] == 0.0f && r.pac[k] == 0.0f && r.se[k] == 0.0f);
  // a perfectly alternating series: acf(1) = -(N-1)/N, the recursion stays finite
  std::vector<float> alt(40);
  for (int i = 0; i < 40; ++i) alt[i] = i % 2 ? 1.25f : -1.25f;
  r = run_acf(alt, 10);
  for (int k = 0; k < 11; ++k) EXPECT_TRUE(std::isfinite(r.pac[k]) && std::isfinite(r.se[k])) << k;
}

TEST(Acf, OnlyTheRequestedLagsAreWritten) {
  std::vector<float> x = ar_series(50, {0.4}, 1);
  Result r(8);
  kernel::acf(x, 50, 2, r.ac, r.pac, r.se);
  for (int k = 3; k < 8; ++k) EXPECT_TRUE(r.ac[k] == -9.99f && r.pac[k] == -9.99f && r.se[k] == -9.99f);
}

TEST(AcfDeathTest, ResultArraysShorterThanTheLagsStop) {
  std::vector<float> x = ar_series(50, {0.4}, 1);
  std::vector<int> mask(49, 1);
  Result r(10);
  auto to_stderr = [] { kernel::set_console(nullptr, stderr); };
  EXPECT_EXIT((to_stderr(), kernel::acf(x, 50, 10, r.ac, r.pac, r.se)), testing::ExitedWithCode(1),
              "acf: 11 autocorrelations exceed the room of 10");
  EXPECT_EXIT((to_stderr(), kernel::acf1(x, mask, 50, 2, r.ac, r.pac, r.se)), testing::ExitedWithCode(1),
              "acf1: 50 mask entries exceed the room of 49");
}
