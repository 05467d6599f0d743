// pool: the pooled sums against pair-by-pair sums, the Durbin-Levinson
// selection against a direct Yule-Walker solve, and the call with its
// centring and report section.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "autoregression/arreport.h"
#include "autoregression/pool.h"
#include "state/commands.h"
#include "kernel/units.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "support/testing.h"

using namespace autoregression;

namespace {

// Rows of each series column; staggered spans start no earlier than 1700 and end no later than
// 1759 + 57 - 1 = 1815, so at most 116 rows are used.
constexpr int ld = 120;     // rows of the test store
// Series capacity; iyr holds ten blocks of nmax + 2 entries, so the entry nser + 1 fits even when
// nser = nmax.
constexpr int nmax = 40;    // series capacity of the test store

// Holds the arrays handed to poolsums and pool: x column by column with ld rows per series, iyr
// with first years in its first block and last years in its second, and entry nser + 1 giving the
// span of the whole data set. at() counts rows from that first year, so fy(nser + 1) must be set
// before any value is stored.
struct Store {
  std::vector<float> x = std::vector<float>(static_cast<std::size_t>(ld) * nmax, -9.99f);
  std::vector<int> iyr = std::vector<int>(static_cast<std::size_t>(nmax + 2) * 10, 0);
  int nser = 0;
  int& fy(int i) { return iyr[static_cast<std::size_t>(i - 1)]; }
  int& ly(int i) { return iyr[static_cast<std::size_t>(i - 1 + nmax + 2)]; }
  float& at(int year, int i) { return x[static_cast<std::size_t>(year - fy(nser + 1)) + static_cast<std::size_t>(i - 1) * ld]; }
};

// Linear congruential step with unsigned wrap-around modulo 2^32; the low 8 bits are dropped,
// leaving 24.
unsigned lcg(unsigned& s) {
  s = s * 1664525u + 1013904223u;
  return s >> 8;
}

// Staggered spans from 1700 on, values about 0 with some persistence.
Store staggered(int nser, unsigned seed, int maxspan) {
  Store s;
  s.nser = nser;
  unsigned r = seed;
  int lo = 99999, hi = -99999;
  std::vector<std::pair<int, int>> spans;
  for (int i = 1; i <= nser; ++i) {
    const int f = 1700 + static_cast<int>(lcg(r) % 60), n = 3 + static_cast<int>(lcg(r) % static_cast<unsigned>(maxspan));
    spans.push_back({f, f + n - 1});
    lo = std::min(lo, f);
    hi = std::max(hi, f + n - 1);
  }
  // The data set's span goes in before the loop below, since at() counts rows from fy(nser + 1).
  s.fy(nser + 1) = lo;
  s.ly(nser + 1) = hi;
  for (int i = 1; i <= nser; ++i) {
    s.fy(i) = spans[static_cast<std::size_t>(i - 1)].first;
    s.ly(i) = spans[static_cast<std::size_t>(i - 1)].second;
    float prev = 0;
    for (int t = s.fy(i); t <= s.ly(i); ++t) {
      // Each value keeps 0.6 of the last and adds a draw from -1.0 to 0.999 in steps of 0.001.
      prev = 0.6f * prev + (static_cast<float>(lcg(r) % 2000) / 1000.0f - 1.0f);
      s.at(t, i) = prev;
    }
  }
  return s;
}

// C(k) pair by pair, straight from the rule.
std::vector<double> pairwise(Store& s, const std::vector<int>& sel) {
  // For each selected series i, every series j (selected or not, i itself included) adds x_i(t)
  // x_j(t + k) over their common years; where the overlap a..b is shorter than k + 1 years, the
  // inner loop adds nothing.
  std::vector<double> c(11, 0.0);
  for (int i = 1; i <= s.nser; ++i) {
    if (sel[static_cast<std::size_t>(i - 1)] != 1) continue;
    for (int j = 1; j <= s.nser; ++j) {
      const int a = std::max(s.fy(i), s.fy(j)), b = std::min(s.ly(i), s.ly(j));
      for (int k = 0; k <= 10; ++k)
        for (int t = a; t <= b - k; ++t) c[static_cast<std::size_t>(k)] += static_cast<double>(s.at(t, i)) * s.at(t + k, j);
    }
  }
  return c;
}

std::vector<float> sums(Store& s, const std::vector<int>& sel) {
  std::vector<float> c(11);
  // Every series counts as a partner, matching pairwise, which skips none of the j.
  const std::vector<int> use(static_cast<std::size_t>(s.nser), 1);
  poolsums(s.x.data(), s.nser, ld, nmax, s.iyr.data(), sel, use, c);
  return c;
}

TEST(PoolSums, EqualPairByPairSumsOnStaggeredSpans) {
  for (unsigned seed : {1u, 42u, 2385u}) {
    for (int maxspan : {8, 25, 55}) {  // short spans meet their neighbours by fewer years than the lags
      Store s = staggered(nmax, seed, maxspan);
      std::vector<int> sel(nmax, 1);
      for (int i = 0; i < nmax; i += 3) sel[static_cast<std::size_t>(i)] = 0;  // a third not selected
      const std::vector<double> want = pairwise(s, sel);
      const std::vector<float> got = sums(s, sel);
      // The tolerance scales with C(0) to allow for float accumulation over up to 40 series, with
      // a floor for small sums.
      for (int k = 0; k <= 10; ++k)
        EXPECT_NEAR(got[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)],
                    1e-6 * std::fabs(want[0]) + 1e-4)
            << seed << " " << maxspan << " lag " << k;
    }
  }
}

TEST(PoolSums, OneSeriesAndShortOverlaps) {
  Store s;
  s.nser = 2;
  s.fy(3) = 1900;
  s.ly(3) = 1935;
  s.fy(1) = 1900, s.ly(1) = 1919;  // 20 years
  s.fy(2) = 1915, s.ly(2) = 1935;  // overlaps series 1 by 5 years
  for (int t = 1900; t <= 1919; ++t) s.at(t, 1) = 0.1f * static_cast<float>(t % 7) - 0.3f;
  for (int t = 1915; t <= 1935; ++t) s.at(t, 2) = 0.05f * static_cast<float>(t % 5) + 0.2f;
  // series 1 alone: its own lagged sums
  std::vector<float> c = sums(s, {1, 0});
  // The five shared years 1915 to 1919 give cross terms at lags 0 to 4 only; series 2 is not
  // selected, so the products x_2(t) x_1(t + k) are not counted.
  for (int k = 0; k <= 10; ++k) {
    double own = 0, cross = 0;
    for (int t = 1900; t + k <= 1919; ++t) own += static_cast<double>(s.at(t, 1)) * s.at(t + k, 1);
    for (int t = 1915; t + k <= 1919; ++t) cross += static_cast<double>(s.at(t, 1)) * s.at(t + k, 2);
    EXPECT_NEAR(c[static_cast<std::size_t>(k)], own + (k <= 4 ? cross : 0.0), 1e-5) << k;
  }
  // apart: each series adds only its own sums
  s.fy(2) = 1925;
  // Series 2 now starts in 1925, after series 1 ends in 1919, so the two share no year.
  std::vector<float> both = sums(s, {1, 1});
  for (int k = 0; k <= 10; ++k) {
    double own = 0;
    for (int i = 1; i <= 2; ++i)
      for (int t = s.fy(i); t + k <= s.ly(i); ++t) own += static_cast<double>(s.at(t, i)) * s.at(t + k, i);
    EXPECT_NEAR(both[static_cast<std::size_t>(k)], own, 1e-5) << k;
  }
}

// Yule-Walker of order m solved directly (Gauss elimination, double).
std::vector<double> yule_walker(const std::vector<double>& r, int m) {
  // Augmented matrix with the Toeplitz entries r(|i - j|) and the right-hand side r(i + 1),
  // reduced without pivoting and then back-substituted.
  std::vector<std::vector<double>> a(static_cast<std::size_t>(m), std::vector<double>(static_cast<std::size_t>(m + 1)));
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = r[static_cast<std::size_t>(std::abs(i - j))];
    a[static_cast<std::size_t>(i)][static_cast<std::size_t>(m)] = r[static_cast<std::size_t>(i + 1)];
  }
  for (int col = 0; col < m; ++col) {
    for (int row = col + 1; row < m; ++row) {
      const double f = a[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] / a[static_cast<std::size_t>(col)][static_cast<std::size_t>(col)];
      for (int k = col; k <= m; ++k) a[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)] -= f * a[static_cast<std::size_t>(col)][static_cast<std::size_t>(k)];
    }
  }
  std::vector<double> phi(static_cast<std::size_t>(m));
  for (int row = m - 1; row >= 0; --row) {
    double s = a[static_cast<std::size_t>(row)][static_cast<std::size_t>(m)];
    for (int k = row + 1; k < m; ++k) s -= a[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)] * phi[static_cast<std::size_t>(k)];
    phi[static_cast<std::size_t>(row)] = s / a[static_cast<std::size_t>(row)][static_cast<std::size_t>(row)];
  }
  return phi;
}

// The autocovariance sums of an AR(2) process (phi 0.5, -0.3) scaled by s,
// with a little noise on the higher lags.
std::vector<float> ar2_sums(double scale) {
  std::vector<double> g(11);
  // g holds the autocorrelations of the process: g(1) = phi1 / (1 - phi2) = 0.5 / 1.3, and each
  // further lag follows the model's own recursion.
  g[0] = 1.0;
  g[1] = 0.5 / 1.3;
  for (int k = 2; k <= 10; ++k) g[static_cast<std::size_t>(k)] = 0.5 * g[static_cast<std::size_t>(k - 1)] - 0.3 * g[static_cast<std::size_t>(k - 2)];
  // The wiggle at lag 0 is 0, so C(0) equals the scale exactly.
  const double wiggle[11] = {0, 0.004, -0.006, 0.003, 0.012, -0.009, 0.002, -0.004, 0.007, -0.001, 0.005};
  std::vector<float> c(11);
  for (int k = 0; k <= 10; ++k) c[static_cast<std::size_t>(k)] = static_cast<float>(scale * (g[static_cast<std::size_t>(k)] + wiggle[k]));
  return c;
}

TEST(PoolFit, YuleWalkerRowsCriterionAndSelection) {
  const int nyrs = 412;
  // Two scales check that the criterion works on the raw sums; the ratios r(k) are the same for
  // both.
  for (double scale : {250.0, 3862.5}) {
    const std::vector<float> c = ar2_sums(scale);
    const PoolFit f = poolfit(c, nyrs, 0);
    std::vector<double> r(11, 1.0);
    for (int k = 1; k <= 10; ++k) r[static_cast<std::size_t>(k)] = static_cast<double>(c[static_cast<std::size_t>(k)]) / c[0];
    std::vector<double> aic(11);
    // The criterion uses the innovation sum s2(m) = C(0) - sum phi(i) C(i) on the raw sums with
    // penalty 2(m + 1); order 0 has s2 = C(0).
    aic[0] = nyrs * std::log(static_cast<double>(c[0])) + 2;
    for (int m = 1; m <= 10; ++m) {
      EXPECT_NEAR(f.r[static_cast<std::size_t>(m)], r[static_cast<std::size_t>(m)], 1e-6);
      const std::vector<double> phi = yule_walker(r, m);
      double s2 = c[0];
      for (int i = 1; i <= m; ++i) {
        EXPECT_NEAR(f.phitab[static_cast<std::size_t>(m)][static_cast<std::size_t>(i)], phi[static_cast<std::size_t>(i - 1)], 2e-5) << m << " " << i;
        s2 -= phi[static_cast<std::size_t>(i - 1)] * c[static_cast<std::size_t>(i)];
      }
      aic[static_cast<std::size_t>(m)] = nyrs * std::log(s2) + 2 * (m + 1);
      EXPECT_NEAR(f.aic[static_cast<std::size_t>(m)], aic[static_cast<std::size_t>(m)], 2e-3) << m;
    }
    EXPECT_NEAR(f.aic[0], aic[0], 1e-3);
    // first order not above AIC(0), then up while the criterion does not rise
    int p = 0;
    // The first order whose criterion is not above AIC(0) is taken, then the order climbs while
    // the next criterion does not exceed the current one; if no order qualifies, p stays 0.
    for (int m = 1; m <= 10 && p == 0; ++m)
      if (aic[static_cast<std::size_t>(m)] <= aic[0]) p = m;
    while (p > 0 && p < 10 && aic[static_cast<std::size_t>(p + 1)] <= aic[static_cast<std::size_t>(p)]) ++p;
    ASSERT_EQ(f.p, p);
    EXPECT_EQ(p, 2);
    const std::vector<double> phi = yule_walker(r, p);
    double rsq = 0;
    for (int i = 1; i <= p; ++i) {
      EXPECT_NEAR(f.phi[static_cast<std::size_t>(i - 1)], phi[static_cast<std::size_t>(i - 1)], 2e-5);
      // rsq sums phi(i) r(i) over the chosen order, and vinfl is 1 / (1 - rsq).
      rsq += phi[static_cast<std::size_t>(i - 1)] * r[static_cast<std::size_t>(i)];
    }
    EXPECT_NEAR(f.rsq, rsq, 2e-5);
    EXPECT_NEAR(f.vinfl, 1 / (1 - rsq), 2e-5);
    // impulse response of the model
    std::vector<double> psi(101, 0.0);
    psi[0] = 1;
    // Checked to lag 100 with a looser tolerance, since small coefficient errors carry through the
    // recursion.
    for (int h = 1; h <= 100; ++h)
      for (int j = 1; j <= std::min(p, h); ++j) psi[static_cast<std::size_t>(h)] += phi[static_cast<std::size_t>(j - 1)] * psi[static_cast<std::size_t>(h - j)];
    for (int h = 0; h <= 100; ++h) EXPECT_NEAR(f.psi[static_cast<std::size_t>(h)], psi[static_cast<std::size_t>(h)], 3e-5) << h;
    // plot matrix columns
    for (int k = 0; k <= 10; ++k) {
      EXPECT_EQ(f.plot[static_cast<std::size_t>(k)], f.r[static_cast<std::size_t>(k)]);
      EXPECT_EQ(f.plot[static_cast<std::size_t>(11 + k)], k == 0 ? 1.0f : f.phitab[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)]);
      EXPECT_EQ(f.plot[static_cast<std::size_t>(22 + k)], k == 0 ? 1.0f : k <= 2 ? f.phi[static_cast<std::size_t>(k - 1)] : 0.0f);
      EXPECT_EQ(f.plot[static_cast<std::size_t>(33 + k)], f.psi[static_cast<std::size_t>(k)]);
    }
  }
  // a constant factor moves every criterion by nyrs ln(c^2) and keeps the order
  const PoolFit a = poolfit(ar2_sums(250.0), nyrs, 0), b = poolfit(ar2_sums(250.0 * 2.5 * 2.5), nyrs, 0);
  EXPECT_EQ(a.p, b.p);
  for (int m = 0; m <= 10; ++m)
    EXPECT_NEAR(b.aic[static_cast<std::size_t>(m)] - a.aic[static_cast<std::size_t>(m)], nyrs * std::log(2.5 * 2.5), 5e-3);
}

TEST(PoolFit, FixedOrderNoiseAndNoVariance) {
  // fixed order 3 whatever the criterion
  const PoolFit three = poolfit(ar2_sums(250.0), 412, 3);
  EXPECT_EQ(three.p, 3);
  // With a fixed order the chosen coefficients are row 3 of the Durbin-Levinson table.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(three.phi[static_cast<std::size_t>(i - 1)], three.phitab[3][static_cast<std::size_t>(i)]);
  // no autocovariance beyond lag 0: every order adds 2 to the criterion
  std::vector<float> noise(11, 0.0f);
  noise[0] = 84.7f;
  // With C(k) = 0 for k > 0 every coefficient is 0, s2 stays at C(0) and AIC(m) = AIC(0) + 2m, so
  // no order m >= 1 passes the first test.
  const PoolFit f = poolfit(noise, 300, 0);
  EXPECT_EQ(f.p, 0);
  EXPECT_EQ(f.rsq, 0.0f);
  EXPECT_EQ(f.vinfl, 1.0f);
  EXPECT_EQ(f.psi[0], 1.0f);
  for (int h = 1; h <= 100; ++h) EXPECT_EQ(f.psi[static_cast<std::size_t>(h)], 0.0f);
  for (int m = 1; m <= 10; ++m) EXPECT_GT(f.aic[static_cast<std::size_t>(m)], f.aic[0]);
  // no variance at all: order 0 and no criterion
  const PoolFit z = poolfit(std::vector<float>(11, 0.0f), 300, 0);
  EXPECT_EQ(z.p, 0);
  EXPECT_EQ(z.vinfl, 1.0f);
  for (int m = 0; m <= 10; ++m) {
    EXPECT_EQ(z.aic[static_cast<std::size_t>(m)], noaic);
    EXPECT_TRUE(std::isfinite(z.r[static_cast<std::size_t>(m)]));
    for (int i = 1; i <= m; ++i) EXPECT_TRUE(std::isfinite(z.phitab[static_cast<std::size_t>(m)][static_cast<std::size_t>(i)]));
  }
  // a fixed order with no variance stays 0 too
  EXPECT_EQ(poolfit(std::vector<float>(11, 0.0f), 300, 3).p, 0);
}

TEST(PoolFit, SelectionRuleOnChosenCriteria) {
  // The criterion sequence is chosen through the innovation sums:
  // AIC(m) = N ln s2(m) + 2(m + 1), so s2(m) = exp((AIC(m) - 2(m + 1)) / N).
  // A partial autocorrelation sequence gives s2(m) = s2(m-1)(1 - pac(m)^2);
  // build C from the pacs by the Levinson recursion run backwards.
  const int n = 50;
  auto sums_for = [&](const std::vector<double>& aic) {
    // s2 from the wanted criteria, pac(m)^2 = 1 - s2(m)/s2(m-1) (all falls
    // are within 1: rises are made by s2 staying and the penalty 2 alone)
    std::vector<double> s2(11);
    for (int m = 0; m <= 10; ++m) s2[static_cast<std::size_t>(m)] = std::exp((aic[static_cast<std::size_t>(m)] - 2.0 * (m + 1)) / n);
    std::vector<double> c(11), pac(11);
    c[0] = s2[0];
    std::vector<double> phi(11, 0.0), prev(11, 0.0);
    for (int m = 1; m <= 10; ++m) {
      // The clamp keeps 1 - ratio from going below 0 under rounding; in the tail, where AIC rises
      // by 2 alone, s2 is unchanged and pac is 0.
      const double ratio = std::min(1.0, s2[static_cast<std::size_t>(m)] / s2[static_cast<std::size_t>(m - 1)]);
      pac[static_cast<std::size_t>(m)] = std::sqrt(1.0 - ratio);
      // C(m) from phi(m, m) = (C(m) - sum phi(m-1, i) C(m-i)) / s2(m-1)
      double s = pac[static_cast<std::size_t>(m)] * s2[static_cast<std::size_t>(m - 1)];
      for (int i = 1; i < m; ++i) s += prev[static_cast<std::size_t>(i)] * c[static_cast<std::size_t>(m - i)];
      c[static_cast<std::size_t>(m)] = s;
      phi[static_cast<std::size_t>(m)] = pac[static_cast<std::size_t>(m)];
      for (int i = 1; i < m; ++i) phi[static_cast<std::size_t>(i)] = prev[static_cast<std::size_t>(i)] - pac[static_cast<std::size_t>(m)] * prev[static_cast<std::size_t>(m - i)];
      // prev keeps row m of the table for the next order's C(m + 1) and update.
      prev = phi;
    }
    return std::vector<float>(c.begin(), c.end());
  };
  struct Case {
    std::vector<double> aic;  // AIC(0..10)
    int want;
  };
  // beyond the orders of interest the criterion rises by the penalty alone
  auto tail = [](std::vector<double> a) {
    while (a.size() < 11) a.push_back(a.back() + 2.0);
    return a;
  };
  // In the first case AIC(1) = 90 <= 100 gives p = 1 and 91.5 > 90 stops there despite AIC(3) =
  // 80; in the second AIC(1) = 101.5 fails, 99 qualifies and 98.5 raises p to 3 before the tail's
  // 100.5 stops it; in the third the tie 90 <= 90 moves up to 2.
  const std::vector<Case> cases = {
      {tail({100, 90, 91.5, 80}), 1},       // first minimum, not the lowest
      {tail({100, 101.5, 99, 98.5}), 3},      // passes over order 1, takes 2 and goes on while it falls
      {tail({100, 90, 90, 91}), 2},         // a tie moves up
  };
  for (const Case& c : cases) {
    const PoolFit f = poolfit(sums_for(c.aic), n, 0);
    // Only AIC(0) to AIC(3) are checked, within 0.02, as the float sums lose a little of the
    // chosen values.
    for (int m = 0; m <= 3; ++m) EXPECT_NEAR(f.aic[static_cast<std::size_t>(m)], c.aic[static_cast<std::size_t>(m)], 0.02) << m;
    EXPECT_EQ(f.p, c.want);
  }
}

TEST(Pool, CentresTheSelectedSeriesAndWritesItsSection) {
  testing_support::TempDir dir;
  // The report goes to the unit series::luout, here a fresh file; the console's output goes to a
  // second file.
  ASSERT_TRUE(kernel::uopen(series::luout, dir.file("out"), kernel::Open::fresh));
  kernel::set_console(nullptr, std::fopen(dir.file("console").c_str(), "w"));
  Store s = staggered(12, 77u, 50);
  // Series 1 is shifted well off zero so that the centring is seen to act.
  for (int t = s.fy(1); t <= s.ly(1); ++t) s.at(t, 1) += 3.5f;  // off centre
  const std::vector<float> before = s.x;
  std::vector<int> sel(12, 1);
  // Series 5 is left unselected and must keep its values.
  sel[4] = 0;
  // The data set's span, from the entry after the last series.
  const int nyrs = s.ly(13) - s.fy(13) + 1;
  const PoolResult res = pool(s.x.data(), 12, nyrs, ld, nmax, s.iyr.data(), sel, 0);
  EXPECT_TRUE(res.left_out.empty());
  pool_start();
  poolreport(res.fit, 0);
  // The unit is closed and the console detached before either file is read back.
  kernel::uclose(series::luout);
  kernel::set_console(nullptr, nullptr);
  for (int i = 1; i <= 12; ++i) {
    double m = 0, m0 = 0;
    for (int t = s.fy(i); t <= s.ly(i); ++t) {
      m += s.at(t, i);
      // before is indexed as at() does, since s.at now reads the centred values.
      m0 += before[static_cast<std::size_t>(t - s.fy(13)) + static_cast<std::size_t>(i - 1) * ld];
    }
    const int n = s.ly(i) - s.fy(i) + 1;
    if (i == 5) {
      EXPECT_NEAR(m, m0, 1e-9);  // not selected: untouched
    } else {
      // Each selected series has mean 0 over its own span, series 1 with its 3.5 offset included.
      EXPECT_NEAR(m / n, 0.0, 1e-5) << i;
    }
  }
  // outside the spans nothing changes
  for (std::size_t k = 0; k < s.x.size(); ++k)
    if (before[k] == -9.99f) {
      EXPECT_EQ(s.x[k], -9.99f);
    }
  // the model of the centred series: that of their pooled sums
  std::array<float, 11> c{};
  // Exact equality is expected: the fit from pool must come from these same sums over the centred
  // series.
  poolsums(s.x.data(), 12, ld, nmax, s.iyr.data(), sel, std::vector<int>(12, 1), c);
  const PoolFit want = poolfit(c, nyrs, 0);
  EXPECT_EQ(res.fit.p, want.p);
  EXPECT_EQ(res.fit.rsq, want.rsq);
  EXPECT_EQ(res.fit.vinfl, want.vinfl);
  const auto lines = testing_support::read_lines(dir.file("out"));
  ASSERT_GE(lines.size(), 8u);
  // The section opens with a blank line, then the pooled autocorrelations heading and a lag header
  // of ten columns.
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " pooled autocorrelations:");
  EXPECT_EQ(lines[3], " lag     t= -1  t= -2  t= -3  t= -4  t= -5  t= -6  t= -7  t= -8  t= -9  t=-10");
  const std::string con = testing_support::read_file(dir.file("console"));
  // Progress lines go to the console, not to the report unit.
  EXPECT_NE(con.find("\n computing pooled autoregression\n"), std::string::npos);
  EXPECT_NE(con.find("\n selected autoregression order:"), std::string::npos);
}

TEST(Pool, OrderZeroReportEndsAfterTheNote) {
  testing_support::TempDir dir;
  ASSERT_TRUE(kernel::uopen(series::luout, dir.file("out"), kernel::Open::fresh));
  kernel::set_console(nullptr, std::fopen(dir.file("console").c_str(), "w"));
  // Only C(0) is nonzero, so the fit selects order 0, as in the noise case above.
  std::vector<float> c(11, 0.0f);
  c[0] = 12.5f;
  poolreport(poolfit(c, 100, 0), 0);
  kernel::uclose(series::luout);
  kernel::set_console(nullptr, nullptr);
  const auto lines = testing_support::read_lines(dir.file("out"));
  ASSERT_GE(lines.size(), 4u);
  // An order-0 report ends with the note on order selection and prints no coefficients or impulse
  // responses.
  EXPECT_EQ(lines[lines.size() - 2], " is adequate. e.g. if ar-orders of the first-minimum and the full-minimum aic");
  EXPECT_EQ(lines.back(), " are close, an korvel run with full-minimum aic order selection might be tried");
  const std::string text = testing_support::read_file(dir.file("out"));
  EXPECT_NE(text.find("\n selected autoregression order:   0\n"), std::string::npos);
  EXPECT_NE(text.find("ipp=0  first-minimum aic selection"), std::string::npos);
  EXPECT_EQ(text.find("autoregression coefficients"), std::string::npos);
  EXPECT_EQ(text.find("impulse"), std::string::npos);
}

}  // namespace
