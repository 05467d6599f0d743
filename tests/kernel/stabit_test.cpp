#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/consts.h"
#include "kernel/spline.h"
#include "kernel/stabit.h"
#include "kernel/units.h"

namespace {

using kernel::stabit;
using kernel::stabit1;

struct Stats { double mean, sd; };

// Mean and sample standard deviation of v over the years with cnt > floor.
Stats stats(const std::vector<float>& v, const std::vector<int>& cnt, int floor) {
  double s = 0.0, q = 0.0;
  int k = 0;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (cnt[i] > floor) { s += v[i]; ++k; }
  const double m = s / k;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (cnt[i] > floor) q += (v[i] - m) * (v[i] - m);
  return {m, std::sqrt(q / (k - 1))};
}

// An index chronology whose spread grows over time.
std::vector<float> widening(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<float> e(0.0f, 1.0f);
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i) x[i] = 1.0f + (0.05f + 0.3f * i / n) * e(gen);
  return x;
}

// One call of stabit on a widening chronology with every year at depth `depth`.
struct StabitRun {
  std::vector<float> x0, x, c, out;
  std::vector<int> cnt;
  int stiff;
  Stats ref;  // mean and spread of the chronology as given
};
StabitRun run_stabit(int n, unsigned seed, int depth, int stiff) {
  StabitRun r{widening(n, seed), {}, std::vector<float>(n), std::vector<float>(n), std::vector<int>(n, depth), stiff, {}};
  r.x = r.x0;
  r.ref = stats(r.x0, r.cnt, 0);
  EXPECT_EQ(stabit(r.x, r.c, r.out, r.cnt, n, r.stiff), kernel::SplineStatus::ok);
  return r;
}

void expect_finite(const std::vector<float>& v) {
  for (std::size_t i = 0; i < v.size(); ++i) ASSERT_TRUE(std::isfinite(v[i])) << i;
}

TEST(Stabit, EvenSpreadComesBackAsItWas) {
  // |x - mean| is the same every year: the curve is flat and nothing changes.
  const int n = 80;
  std::vector<float> x(n), c(n), out(n);
  std::vector<int> cnt(n, 6);
  for (int i = 0; i < n; ++i) x[i] = (i % 2 == 0) ? 1.2385f : 0.7615f;
  const std::vector<float> x0 = x;
  int stiff = 20;
  EXPECT_EQ(stabit(x, c, out, cnt, n, stiff), kernel::SplineStatus::ok);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(c[i], 0.2385f, 1e-5f) << i;
    EXPECT_NEAR(out[i], x0[i], 1e-5f) << i;
    EXPECT_NEAR(x[i], 0.2385f, 1e-6f) << i;  // x is left holding |x - m0|
  }
  EXPECT_EQ(stiff, 20);
}

TEST(Stabit, KeepsTheReferenceMeanAndSpreadAndEvensTheSpread) {
  const int n = 300;
  const StabitRun r = run_stabit(n, 7, 12, 50);
  const std::vector<float>& x0 = r.x0;
  const std::vector<float>& out = r.out;
  const Stats& ref = r.ref;
  const std::vector<int>& cnt = r.cnt;
  expect_finite(out);
  const Stats got = stats(out, cnt, 0);
  EXPECT_NEAR(got.mean, ref.mean, 1e-4);
  EXPECT_NEAR(got.sd, ref.sd, 1e-4);
  // The late years were three times as spread as the early ones; now they match.
  std::vector<int> early(n, 0), late(n, 0);
  for (int i = 0; i < 100; ++i) early[i] = 1;
  for (int i = 200; i < n; ++i) late[i] = 1;
  const double ratio_before = stats(x0, late, 0).sd / stats(x0, early, 0).sd;
  const double ratio_after = stats(out, late, 0).sd / stats(out, early, 0).sd;
  EXPECT_GT(ratio_before, 2.0);
  EXPECT_NEAR(ratio_after, 1.0, 0.25);
}

// Every stabilized value follows from the curve the routine returns:
// r = (x - m0) / c, out = s0 (r - mean r) / sd r + m0, worked in double.
TEST(Stabit, ValuesFollowFromTheCurve) {
  const int n = 150;
  const StabitRun run = run_stabit(n, 21, 9, 30);
  const std::vector<float>&x = run.x, &x0 = run.x0, &c = run.c, &out = run.out;
  const std::vector<int>& cnt = run.cnt;
  const Stats& ref = run.ref;
  // The curve is the spline of the absolute deviations left in x.
  std::vector<float> want_c(n);
  float p = 0.0f;
  ASSERT_EQ(kernel::spline(n, x, want_c, p, 30), kernel::SplineStatus::ok);
  EXPECT_EQ(c, want_c);
  std::vector<float> r(n);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(x[i], std::fabs(x0[i] - ref.mean), 1e-5) << i;
    r[i] = static_cast<float>((x0[i] - ref.mean) / c[i]);
  }
  const Stats rs = stats(r, cnt, 0);
  for (int i = 0; i < n; ++i) {
    const double want = std::max(0.0, ref.sd * (r[i] - rs.mean) / rs.sd + ref.mean);
    EXPECT_NEAR(out[i], want, 2e-4) << i;
  }
}

TEST(Stabit, NegativeResultsAreSetToZero) {
  // Even spread around 0.35 with deviations of 0.5: half the years would be -0.15.
  const int n = 40;
  std::vector<float> x(n), c(n), out(n);
  std::vector<int> cnt(n, 5);
  for (int i = 0; i < n; ++i) x[i] = (i % 2 == 0) ? 0.85f : -0.15f;
  int stiff = 10;
  EXPECT_EQ(stabit(x, c, out, cnt, n, stiff), kernel::SplineStatus::ok);
  for (int i = 0; i < n; ++i) {
    const float want = i % 2 == 0 ? 0.85f : 0.0f;
    EXPECT_NEAR(out[i], want, 1e-5f) << i;
    EXPECT_GE(out[i], 0.0f) << i;
  }
}

// The reference years are those with more than 3 series when they are more
// than a third of the years; the output takes their mean and spread.
TEST(Stabit, DepthRuleForTheReferenceYears) {
  const int n = 30;
  struct Case { int deep; bool deep_only; };
  for (const Case& k : {Case{10, false}, Case{11, true}, Case{30, true}, Case{0, false}}) {
    std::vector<float> x = widening(n, 3), c(n), out(n);
    for (int i = 0; i < k.deep; ++i) x[i] += 0.4f;  // the deep years stand higher
    std::vector<int> cnt(n, 2);
    for (int i = 0; i < k.deep; ++i) cnt[i] = 4;
    const std::vector<float> x0 = x;
    const Stats ref = stats(x0, cnt, k.deep_only ? 3 : -1);
    int stiff = 15;
    EXPECT_EQ(stabit(x, c, out, cnt, n, stiff), kernel::SplineStatus::ok) << k.deep;
    const Stats got = stats(out, std::vector<int>(n, 1), 0);
    EXPECT_NEAR(got.mean, ref.mean, 1e-4) << k.deep;
    EXPECT_NEAR(got.sd, ref.sd, 1e-4) << k.deep;
    for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], std::fabs(x0[i] - ref.mean), 1e-5) << k.deep << " " << i;
  }
}

TEST(Stabit, PercentStiffnessIsConvertedAndWrittenBack) {
  struct Case { int n, stiff, years; };
  for (const Case& k : {Case{120, -50, 60}, Case{120, -10, 12}, Case{333, -67, 223}, Case{47, -33, 15}}) {
    const StabitRun r = run_stabit(k.n, 5, 8, k.stiff);
    EXPECT_EQ(r.stiff, k.years) << k.n << " " << k.stiff;
    std::vector<float> want(k.n);
    float p = 0.0f;
    ASSERT_EQ(kernel::spline(k.n, r.x, want, p, k.years), kernel::SplineStatus::ok);
    EXPECT_EQ(r.c, want) << k.n << " " << k.stiff;
  }
}

// When there is no usable curve the chronology is handed back unstabilized:
// never a NaN, never a division by a zero curve.
TEST(Stabit, NoUsableCurveLeavesTheChronologyUnstabilized) {
  using kernel::SplineStatus;
  struct Case { std::vector<float> x; int stiff; int stiff_after; SplineStatus fit; };
  // Two years off a flat mean: the spline of the deviations overshoots below 0 beside them.
  std::vector<float> spike(50, 1.0f);
  spike[25] = 3.0f;
  spike[26] = -1.0f;
  const std::vector<Case> cases = {
      {{1.1f, 0.9f, 1.2f}, 20, 20, SplineStatus::too_short},    // too short for the spline
      {{1.1f}, 20, 20, SplineStatus::too_short},
      {{1.1f, 0.9f, 1.2f, 0.8f, 1.0f, 1.3f, 0.7f, 1.05f, 0.95f}, -10, 0, SplineStatus::ok},  // 10 % of 9 years is 0 years
      {std::vector<float>(40, 1.25f), 20, 20, SplineStatus::ok},  // no spread at all
      {spike, 10, 10, SplineStatus::ok},                          // a curve that dips below 0
  };
  for (std::size_t t = 0; t < cases.size(); ++t) {
    const int n = static_cast<int>(cases[t].x.size());
    std::vector<float> x = cases[t].x, c(n, 0.5f), out(n, -1.0f);
    std::vector<int> cnt(n, 7);
    int stiff = cases[t].stiff;
    EXPECT_EQ(stabit(x, c, out, cnt, n, stiff), cases[t].fit) << t;
    EXPECT_EQ(out, cases[t].x) << t;
    EXPECT_EQ(stiff, cases[t].stiff_after) << t;
    expect_finite(out);
  }
}

TEST(Stabit, TooShortReportsTheSplineSentinelInTheCurve) {
  std::vector<float> x = {1.1f, 0.9f, 1.2f}, c(3, 0.5f), out(3);
  std::vector<int> cnt(3, 5);
  int stiff = 20;
  EXPECT_EQ(stabit(x, c, out, cnt, 3, stiff), kernel::SplineStatus::too_short);
  EXPECT_EQ(c[0], kernel::spline_short);
}

TEST(Stabit, CurveDippingBelowZeroIsDetected) {
  // The case above only means something if the curve really dips.
  std::vector<float> x(50, 1.0f), c(50), out(50);
  x[25] = 3.0f;
  x[26] = -1.0f;
  std::vector<int> cnt(50, 7);
  int stiff = 10;
  EXPECT_EQ(stabit(x, c, out, cnt, 50, stiff), kernel::SplineStatus::ok);
  float lowest = c[0];
  for (float v : c) lowest = std::min(lowest, v);
  EXPECT_LT(lowest, -0.01f);
}

TEST(Stabit1, OnlyTheYearsWithACountTakePart) {
  const int n = 200;
  std::vector<float> x = widening(n, 13), c(n), out(n, 2.385f);
  std::vector<int> cnt(n, 3);
  for (int i = 0; i < 15; ++i) { cnt[i] = 0; x[i] = -9.99f; }  // before the first series
  for (int i = 90; i < 95; ++i) cnt[i] = 0;                    // a gap in the cover
  const std::vector<float> x0 = x;
  const Stats ref = stats(x0, cnt, 0);  // no depth rule: every counted year
  int stiff = 40;
  EXPECT_EQ(stabit1(x, c, out, cnt, n, stiff, kernel::maxlen), kernel::SplineStatus::ok);
  expect_finite(out);
  for (int i = 0; i < n; ++i) {
    if (cnt[i] > 0) {
      EXPECT_NEAR(x[i], std::fabs(x0[i] - ref.mean), 1e-5) << i;
    } else {
      EXPECT_EQ(x[i], x0[i]) << i;
      EXPECT_EQ(out[i], 2.385f) << i;
    }
  }
  // The spline ran over all years as they stood.
  std::vector<float> want(n);
  float p = 0.0f;
  ASSERT_EQ(kernel::spline(n, x, want, p, 40), kernel::SplineStatus::ok);
  EXPECT_EQ(c, want);
  // Without clipping the counted years take the reference mean and spread.
  bool clipped = false;
  for (int i = 0; i < n; ++i) clipped = clipped || (cnt[i] > 0 && out[i] == 0.0f);
  if (!clipped) {
    const Stats got = stats(out, cnt, 0);
    EXPECT_NEAR(got.mean, ref.mean, 1e-4);
    EXPECT_NEAR(got.sd, ref.sd, 1e-4);
  }
}

TEST(Stabit1, AgreesWithStabitWhenEveryYearCounts) {
  // With every count above 3 both take all years as reference years.
  const int n = 120;
  std::vector<float> x1 = widening(n, 8), x2 = x1, c1(n), c2(n), o1(n), o2(n);
  std::vector<int> cnt(n, 10);
  int s1 = -50, s2 = -50;
  EXPECT_EQ(stabit(x1, c1, o1, cnt, n, s1), kernel::SplineStatus::ok);
  EXPECT_EQ(stabit1(x2, c2, o2, cnt, n, s2, kernel::maxlen), kernel::SplineStatus::ok);
  EXPECT_EQ(s1, 60);
  EXPECT_EQ(s2, 60);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(o1[i], o2[i], 1e-4f) << i;
}

TEST(Stabit1, NoUsableCurveLeavesTheCountedYearsUnstabilized) {
  const std::vector<float> x0 = {1.1f, 0.9f, 1.2f, 0.8f, 1.0f, 1.3f, 0.7f, 1.05f, 0.95f};
  const int n = static_cast<int>(x0.size());
  struct Case { std::vector<int> cnt; int stiff, stiff_after; };
  const std::vector<Case> cases = {
      {{0, 2, 2, 2, 2, 2, 2, 2, 0}, -10, 0},  // 10 % of 9 years truncates to 0 years
      {{0, 0, 0, 0, 3, 0, 0, 0, 0}, 20, 20},  // a single counted year has no spread
      {{0, 0, 0, 0, 0, 0, 0, 0, 0}, 20, 20},  // no counted year at all
  };
  for (std::size_t t = 0; t < cases.size(); ++t) {
    std::vector<float> x = x0, c(n), out(n, -1.0f);
    int stiff = cases[t].stiff;
    EXPECT_EQ(stabit1(x, c, out, cases[t].cnt, n, stiff, kernel::maxlen), kernel::SplineStatus::ok) << t;
    EXPECT_EQ(stiff, cases[t].stiff_after) << t;
    for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], cases[t].cnt[i] > 0 ? x0[i] : -1.0f) << t << " " << i;
  }
  // Too few years for the spline.
  std::vector<float> x = {1.1f, 0.9f, 1.2f}, c(3, 0.5f), out(3, -1.0f);
  int stiff = 20;
  EXPECT_EQ(stabit1(x, c, out, std::vector<int>{1, 1, 1}, 3, stiff, kernel::maxlen), kernel::SplineStatus::too_short);
  EXPECT_EQ(out, (std::vector<float>{1.1f, 0.9f, 1.2f}));
  EXPECT_EQ(c[0], kernel::spline_short);
}

TEST(StabitDeathTest, LongerThanTheCapacityStopsTheProgram) {
  const int n = kernel::maxlen + 1;
  std::vector<float> x(n, 1.0f), c(n), out(n);
  std::vector<int> cnt(n, 5);
  int stiff = 20;
  EXPECT_EXIT(
      {
        kernel::set_console(nullptr, stderr);
        (void)stabit(x, c, out, cnt, n, stiff);
      },
      testing::ExitedWithCode(1), "too long for variance stabilization");
  EXPECT_EXIT(
      {
        kernel::set_console(nullptr, stderr);
        (void)stabit1(x, c, out, cnt, 300, stiff, 200);
      },
      testing::ExitedWithCode(1), "too long for variance stabilization");
}

}  // namespace
