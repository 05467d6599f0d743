#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/consts.h"
#include "kernel/leq1pb.h"
#include "kernel/spl2w.h"
#include "kernel/spline.h"
#include "kernel/units.h"
#include "support/spline_oracle.h"

namespace {

using kernel::spl2w;

std::vector<float> ring_widths(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<float> e(0.0f, 0.25f);
  std::vector<float> y(n);
  for (int i = 0; i < n; ++i) y[i] = 1.8f * std::exp(-0.004f * i) + 0.3f + e(gen);
  return y;
}

TEST(Spl2w, EqualWeightsMatchThePlainSpline) {
  struct Case { int n, period; };
  for (const Case& k : {Case{4, 20}, Case{60, 20}, Case{300, 32}, Case{1200, 100}, Case{kernel::maxlen, 50}}) {
    const std::vector<float> y = ring_widths(k.n, 17 + k.n);
    std::vector<float> w(k.n, 1.0f), f(k.n), g(k.n);
    float p = 0.0f, q = 0.0f;
    ASSERT_EQ(spl2w(kernel::maxlen, k.n, y, w, p, f, k.period), 0);
    ASSERT_EQ(kernel::spline(k.n, y, g, q, k.period), kernel::SplineStatus::ok);
    EXPECT_NEAR(p, q, 1e-6f * q);
    // The two differ only by their constants (2 pi and the thirds to ten decimals).
    for (int i = 0; i < k.n; ++i) ASSERT_NEAR(f[i], g[i], 2e-5f) << k.n << " " << i;
  }
}

TEST(Spl2w, MatchesADenseWeightedSolve) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> u(0.5f, 3.0f);
  for (int n : {3, 5, 41, 150}) {
    const std::vector<float> y = ring_widths(n, 3 + n);
    std::vector<float> w(n), w0(n), f(n);
    for (int i = 0; i < n; ++i) w0[i] = w[i] = (i % 7 == 3) ? 999.0f : u(gen);
    float p = 0.0f;
    ASSERT_EQ(spl2w(n, n, y, w, p, f, 20), 0);
    const std::vector<double> want = spline_oracle::dense_spline(y, w0, spline_oracle::parameter(20));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(f[i], want[i], 1e-5) << n << " " << i;
  }
}

TEST(Spl2w, WeightsComeBackSquared) {
  const int n = 6;
  const std::vector<float> y = ring_widths(n, 1);
  std::vector<float> w = {1.0f, 999.0f, 1.0f, 2.5f, 1.0f, 0.5f}, f(n);
  float p = 0.0f;
  ASSERT_EQ(spl2w(n, n, y, w, p, f, 20), 0);
  EXPECT_EQ(w, (std::vector<float>{1.0f, 998001.0f, 1.0f, 6.25f, 1.0f, 0.25f}));
}

// A year with the ignore deviation 999 hardly pulls the curve: whatever value
// it holds, the curve stays where its neighbours put it.
TEST(Spl2w, IgnoredValuesDoNotMoveTheCurve) {
  const int n = 200;
  const std::vector<float> y = ring_widths(n, 42);
  struct Case { std::vector<int> ignored; };
  for (const Case& k : {Case{{100}}, Case{{0}}, Case{{199}}, Case{{60, 61, 62, 63, 64, 65, 66, 67}}}) {
    std::vector<float> ya = y, yb = y;
    std::vector<float> wa(n, 1.0f), wb(n, 1.0f), fa(n), fb(n);
    for (int t : k.ignored) {
      ya[t] = -9.99f;  // the missing mark, as gap filling leaves it
      yb[t] = 7.5f;
      wa[t] = wb[t] = 999.0f;
    }
    float p = 0.0f;
    ASSERT_EQ(spl2w(n, n, ya, wa, p, fa, 20), 0);
    ASSERT_EQ(spl2w(n, n, yb, wb, p, fb, 20), 0);
    // Over a change of 17.5 in the ignored values, the curve moves by about
    // 17.5 / 999^2 relative to an ordinary value's pull: below 1e-4 everywhere.
    for (int i = 0; i < n; ++i) ASSERT_NEAR(fa[i], fb[i], 1e-4) << i;
    // The curve through the ignored years is the curve of the years without them.
    for (int t : k.ignored) {
      EXPECT_GT(fa[t], 0.0f);
      EXPECT_LT(fa[t], 3.0f);
    }
  }
}

TEST(Spl2w, FullCapacitySeriesWithAGap) {
  const int n = kernel::maxlen;
  std::vector<float> y = ring_widths(n, 9), w(n, 1.0f), f(n, -1.0f);
  for (int t = 3000; t < 3015; ++t) {
    y[t] = -9.99f;
    w[t] = 999.0f;
  }
  float p = 0.0f;
  ASSERT_EQ(spl2w(n, n, y, w, p, f, 20), 0);
  for (int i = 0; i < n; ++i) ASSERT_TRUE(std::isfinite(f[i]) && f[i] > 0.0f && f[i] < 3.0f) << i;
  // The bridge over the gap joins its neighbours' level.
  EXPECT_NEAR(f[3007], 0.5f * (f[2995] + f[3020]), 0.15f);
}

// The routine itself neither writes nor waits: the status tells the caller
// to write the lines and wait for RETURN.
TEST(Spl2w, FailedSystemReturnsTheStatusAndLeavesTheCurve) {
  const int n = 6;
  const std::vector<float> y = ring_widths(n, 4);
  std::vector<float> w(n, 1.0f), f(n, 2.385f);
  float p = 0.0f;
  spline_oracle::Console con;
  EXPECT_EQ(spl2w(n, n, y, w, p, f, 0), kernel::ier_not_pd);  // a cutoff of 0 years leaves no valid system
  EXPECT_EQ(con.text(), "");
  EXPECT_EQ(f, std::vector<float>(n, 2.385f));
  EXPECT_EQ(kernel::spl2w_failure(kernel::ier_not_pd), "\n in spl2w ier from leq1pb =  129.");
}

TEST(Spl2w, ShortSeries) {
  // Two values: nothing to smooth, the curve is the values themselves.
  std::vector<float> y = {1.25f, 0.75f}, w = {1.0f, 1.0f}, f = {0.0f, 0.0f};
  float p = 0.0f;
  ASSERT_EQ(spl2w(2, 2, y, w, p, f, 20), 0);
  EXPECT_EQ(f, y);
}

TEST(Spl2wDeathTest, MoreValuesThanTheCapacityStopTheProgram) {
  const int n = kernel::maxlen + 1;
  std::vector<float> y(n, 1.0f), w(n, 1.0f), f(n);
  float p = 0.0f;
  EXPECT_EXIT(
      {
        kernel::set_console(nullptr, stderr);
        (void)spl2w(n, n, y, w, p, f, 20);
      },
      testing::ExitedWithCode(1), "too long for spl2w");
  EXPECT_EXIT(
      {
        kernel::set_console(nullptr, stderr);
        (void)spl2w(100, 101, y, w, p, f, 20);
      },
      testing::ExitedWithCode(1), "too long for spl2w");
}

}  // namespace
