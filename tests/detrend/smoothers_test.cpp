// The three smoothers against their definitions written plainly in
// curveoracle.h: robust lowess (and its local line with plain and robust
// weights), the repeated running median with its ends, checks and pass
// count, and the super smoother with a fixed span and with the span chosen
// per point and moved by the bass alpha.
#include "detrend/smoothers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "detrend/curveoracle.h"
#include "detrend/detreport.h"
#include "kernel/consts.h"
#include "support/console_script.h"

namespace {

using testing_support::ConsoleScript;
namespace co = curveoracle;

// Test series on positions 1..n: a falling trend with a wave, plus noise of
// the given size from a fixed seed; `step` adds a jump halfway.
std::vector<float> series(int n, float noise, unsigned seed, float step = 0) {
  // The generator is seeded from the caller, so each seed always gives the same series, and the
  // oracle sees exactly the values the smoother sees.
  std::mt19937 gen(seed);
  std::vector<float> y(n);
  for (int i = 1; i <= n; ++i) {
    // gen() yields a 32-bit value; dividing by 2^32 maps it into [0, 1), and subtracting 0.5
    // centres it, so the noise term spans about plus or minus noise/2.
    const float u = static_cast<float>(gen()) / 4294967296.0f - 0.5f;
    // The jump applies where 2i > n. For n = 50 that is positions 26 to 50; for n = 9 it is
    // positions 5 to 9.
    y[i - 1] = 1.2f + 0.9f * std::exp(-0.04f * i) + 0.25f * std::sin(0.45f * i) + noise * u + (2 * i > n ? step : 0);
  }
  return y;
}

// The tolerance is absolute for targets within 1 of zero and relative beyond. For example, want
// 2.0 with tol 2e-5 allows 4e-5. ASSERT_EQ on the sizes returns before the loop can index past the
// shorter vector.
void expect_close(const std::vector<float>& got, const co::Vec& want, double tol, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(got[i], want[i], tol * std::max(1.0, std::fabs(want[i]))) << what << " point " << i + 1;
}

// ---- lowess ----------------------------------------------------------------

struct LowessCase {
  const char* name;
  int n;
  float f;  // span fraction
  float noise;
  float step;
  // The position is 1-based; the test adds 6.0 to the series there.
  int outlier;  // position of a gross outlier (0: none)
};
void PrintTo(const LowessCase& k, std::ostream* os) { *os << k.name; }


class Lowess : public ::testing::TestWithParam<LowessCase> {};

TEST_P(Lowess, MatchesTheRobustLocalLinesOfTheDefinition) {
  const LowessCase& k = GetParam();
  // The seed 11 + n gives every case its own fixed series.
  std::vector<float> y = series(k.n, k.noise, 11u + k.n, k.step);
  if (k.outlier > 0) y[k.outlier - 1] += 6.0f;
  // Prefilling with -1 keeps an unwritten point from passing by chance on a leftover value.
  std::vector<float> ys(k.n, -1);
  detrend::lowess(y, ys, k.n, k.f);
  // The window is f·n truncated, then clamped to [2, n]. Examples: 0.3·25 = 7.5 gives 7; 1.7·9 =
  // 15.3 gives 15, clamped to 9; 0.05·20 = 1 is raised to 2.
  const int ns = std::max(2, std::min(k.n, static_cast<int>(k.f * static_cast<float>(k.n))));
  // The oracle gets the window count ns, not the fraction, so this line fixes how f turns into a
  // window.
  expect_close(ys, co::lowess(co::to_double(y), ns), 2e-5, k.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, Lowess,
                         ::testing::Values(LowessCase{"thirdOf25", 25, 0.3f, 0.3f, 0, 0},
                                           LowessCase{"evenWindowOf40", 40, 0.25f, 0.2f, 0, 0},
                                           LowessCase{"windowIsTheWholeSeries", 12, 1.0f, 0.3f, 0, 0},
                                           LowessCase{"windowAboveN", 9, 1.7f, 0.3f, 0, 0},
                                           LowessCase{"smallestWindowOfTwo", 20, 0.05f, 0.3f, 0, 0},
                                           LowessCase{"jump", 50, 0.2f, 0.1f, 1.5f, 0},
                                           LowessCase{"grossOutlier", 41, 0.5f, 0.1f, 0, 17}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Lowess, TheRobustPassesIgnoreAGrossOutlier) {
  // a noisy straight line with one value 6 above it: after the robustness
  // passes the smooth stays within the noise (+-0.05) of the line, also at
  // the outlier
  const int n = 41, at = 17;
  // A fixed seed makes the noise the same on every run, so the 0.05 bound is checked on one known
  // series.
  std::mt19937 gen(52);
  std::vector<float> y(n), ys(n);
  for (int i = 1; i <= n; ++i) y[i - 1] = 2.385f - 0.025f * i + 0.1f * (static_cast<float>(gen()) / 4294967296.0f - 0.5f);
  // The outlier sits at position 17, inside the window of every nearby point, so only the
  // robustness weights can keep it out of the smooth.
  y[at - 1] += 6.0f;
  detrend::lowess(y, ys, n, 0.5f);
  for (int i = 1; i <= n; ++i) EXPECT_NEAR(ys[i - 1], 2.385f - 0.025f * i, 0.05) << i;
}

// With one value there is nothing to fit against. The smooth must equal the value exactly, not
// merely near it.
TEST(Lowess, OneValueIsItsOwnSmooth) {
  std::vector<float> y{2.385f}, ys{0};
  detrend::lowess(y, ys, 1, 0.5f);
  EXPECT_EQ(ys[0], 2.385f);
}

// xs is the point where the local line is evaluated, nleft and nright are the 1-based window ends,
// and userw selects whether the rw weights multiply the tricube weights.
struct LowestCase {
  const char* name;
  float xs;
  int nleft, nright;
  bool userw;
};
void PrintTo(const LowestCase& k, std::ostream* os) { *os << k.name; }


class Lowest : public ::testing::TestWithParam<LowestCase> {};

TEST_P(Lowest, LocalLineWithPlainAndRobustWeights) {
  const LowestCase& k = GetParam();
  const int n = 15;
  // w is workspace that lowest fills; its -1 fill is overwritten.
  std::vector<float> x(n), w(n, -1);
  for (int i = 0; i < n; ++i) x[i] = static_cast<float>(i + 1);
  const std::vector<float> y = series(n, 0.4f, 5u);
  std::vector<float> rw(n);
  // With userw, the weights take thirteen distinct values from 0.15 to 0.87; for example i = 2
  // gives (14 % 13) = 1, hence 0.21. Without it every weight is 1, so a fit that ignored rw would
  // still pass the plain cases.
  for (int i = 0; i < n; ++i) rw[i] = k.userw ? 0.15f + 0.06f * static_cast<float>((i * 7) % 13) : 1.0f;
  float ys = -1;
  bool ok = false;
  detrend::lowest(x, y, n, k.xs, ys, k.nleft, k.nright, w, k.userw, rw, ok);
  ASSERT_TRUE(ok);
  // the definition over the same window: its reach is the larger distance to its ends
  const int i = static_cast<int>(k.xs);
  // The reach is the farther of the two window ends. The centred cases give max(4, 4) = 4, the
  // first point gives max(0, 6) = 6, and the last point gives max(6, 0) = 6.
  const double reach = std::max(k.xs - k.nleft, k.nright - k.xs);
  double sw = 0, sx = 0, sy = 0;
  std::vector<double> wt(n + 1, 0.0);
  for (int j = 1; j <= n; ++j) {
    const double r = std::fabs(j - k.xs);
    // Points at the full reach are skipped, since their tricube weight is 0. The j < nleft test
    // drops points left of the window when the reach comes from the right side.
    if (j < k.nleft || r > 0.999 * reach) continue;
    const double q = r / reach;
    // This is the tricube weight (1 − q³)³ times the robust weight. For example, q = 0.5 gives
    // 0.875³ ≈ 0.67.
    wt[j] = std::pow(1 - q * q * q, 3) * rw[j - 1];
    sw += wt[j];
    sx += wt[j] * j;
    sy += wt[j] * y[j - 1];
  }
  // The fit works about the weighted means, so the slope sxy/sxx comes from centred sums.
  const double xm = sx / sw, ym = sy / sw;
  double sxx = 0, sxy = 0;
  for (int j = 1; j <= n; ++j) {
    sxx += wt[j] * (j - xm) * (j - xm);
    sxy += wt[j] * (j - xm) * (y[j - 1] - ym);
  }
  // The line is evaluated at x = i. The cases use whole-number xs, so i equals xs.
  EXPECT_NEAR(ys, ym + (i - xm) * sxy / sxx, 2e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, Lowest,
                         ::testing::Values(LowestCase{"centredPlain", 8, 4, 12, false},
                                           LowestCase{"centredRobust", 8, 4, 12, true},
                                           LowestCase{"firstPointRobust", 1, 1, 7, true},
                                           LowestCase{"lastPointPlain", 15, 9, 15, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// When every robust weight is 0 the weight sum is 0 and no line exists. ok must turn false, and ys
// must keep its 7.5 sentinel.
TEST(Lowest, AllRobustWeightsZeroIsNoFit) {
  const int n = 6;
  std::vector<float> x{1, 2, 3, 4, 5, 6}, y{1, 2, 3, 4, 5, 6}, w(n), rw(n, 0.0f);
  float ys = 7.5f;
  bool ok = true;
  detrend::lowest(x, y, n, 3, ys, 1, 5, w, true, rw, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ys, 7.5f);
}

// ---- running median ---------------------------------------------------------

struct MedianCase {
  const char* name;
  std::vector<float> x;
  int w;
  // An even width is lowered by one: 4 becomes 3 and 12 becomes 11.
  int w_after;  // the caller's width after the call
};
void PrintTo(const MedianCase& k, std::ostream* os) { *os << k.name; }


class RunningMedian : public ::testing::TestWithParam<MedianCase> {};

TEST_P(RunningMedian, RepeatsTheWindowMedianWithHeldEnds) {
  const MedianCase& k = GetParam();
  const int n = static_cast<int>(k.x.size());
  std::vector<float> x = k.x, y(n, -5), work(kernel::maxlen);
  // The -1 sentinels show that msmoor wrote both ier and iter.
  int w = k.w, ier = -1, iter = -1;
  detrend::msmoor(x, y, work, n, w, ier, iter, kernel::maxlen);
  EXPECT_EQ(w, k.w_after);
  EXPECT_EQ(ier, 0);
  int passes = 0;
  // The oracle runs with the lowered width and counts its passes, and iter must match that count.
  const co::Vec want = co::running_median(co::to_double(k.x), k.w_after, &passes);
  EXPECT_EQ(iter, passes);
  // medians are values of the series: exact
  for (int i = 0; i < n; ++i) EXPECT_EQ(y[i], static_cast<float>(want[i])) << k.name << " point " << i + 1;
}

// Noise of 1.2 on the test series leaves many local extremes for the medians to remove.
std::vector<float> median_noise(int n) {
  std::vector<float> v = series(n, 1.2f, 3u);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunningMedian,
    ::testing::Values(MedianCase{"widthOneCopies", {2.4f, 0.3f, 1.9f, 1.1f, 3.2f}, 1, 1},
                      MedianCase{"widthThreeEnds", {3.1f, 0.4f, 2.2f, 1.8f, 0.7f, 2.9f, 1.5f, 0.2f}, 3, 3},
                      MedianCase{"evenWidthLowered", {3.1f, 0.4f, 2.2f, 1.8f, 0.7f, 2.9f, 1.5f, 0.2f}, 4, 3},
                      MedianCase{"widthFiveEndsHeld", {9.0f, 1.0f, 2.0f, 8.0f, 3.0f, 7.0f, 4.0f, 0.5f, 6.0f}, 5, 5},
                      MedianCase{"widthIsN", {2.2f, 0.9f, 1.7f, 3.3f, 1.1f}, 5, 5},
                      MedianCase{"ties", {1.5f, 1.5f, 0.8f, 1.5f, 0.8f, 0.8f, 2.1f, 0.8f, 1.5f, 1.5f}, 3, 3},
                      MedianCase{"noisySeriesWidthSeven", median_noise(60), 7, 7},
                      MedianCase{"noisySeriesEvenTwelve", median_noise(45), 12, 11}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RunningMedian, AFixedPointStopsAfterOnePass) {
  // a monotone series whose two end values repeat is its own running median
  std::vector<float> x{0.9f, 0.9f, 1.4f, 1.4f, 2.0f, 2.6f, 2.6f}, y(7), work(16);
  const std::vector<float> in = x;
  int w = 3, ier = -1, iter = -1;
  detrend::msmoor(x, y, work, 7, w, ier, iter, 16);
  EXPECT_EQ(ier, 0);
  // One pass that changes nothing is enough to stop.
  EXPECT_EQ(iter, 1);
  EXPECT_EQ(y, in);
}

struct MedianError {
  const char* name;
  // n and w go to msmoor, maxlen is the capacity passed in, and code is the ier expected back.
  int n, w, maxlen, code;
};
void PrintTo(const MedianError& k, std::ostream* os) { *os << k.name; }


class RunningMedianError : public ::testing::TestWithParam<MedianError> {};

TEST_P(RunningMedianError, ReportsTheCodePausesAndLeavesTheCurve) {
  const MedianError& k = GetParam();
  // The console script supplies one RETURN, which the pause in fit_note consumes.
  ConsoleScript con("\n");
  std::vector<float> x{1, 2, 3, 4, 5}, y(5, 7.25f), work(16);
  int w = k.w, ier = -1, iter = -1;
  // n is passed apart from the five stored values, so the series length can exceed the capacity
  // without touching the vectors.
  detrend::msmoor(x, y, work, k.n, w, ier, iter, k.maxlen);
  EXPECT_EQ(ier, k.code);
  EXPECT_EQ(con.text(), "");  // the smoother writes nothing; the stage tells the user
  detrend::report::fit_note({detrend::FitNote::median_input, ier});
  EXPECT_EQ(con.text(), "\n input error " + std::to_string(k.code) + " in msmoor.\n \n");
  EXPECT_EQ(con.rest(), "");  // the pause took its RETURN
  // y keeps its 7.25 fill, so no smoothed value was written on error.
  EXPECT_EQ(y, std::vector<float>(5, 7.25f));
}

// Widths 0 and -3 both report code 3. The two capacity-4 cases differ only in width, 3 against 5,
// and report 1 and 2.
INSTANTIATE_TEST_SUITE_P(Cases, RunningMedianError,
                         ::testing::Values(MedianError{"widthAboveN", 5, 7, 16, 1},
                                           MedianError{"seriesAboveCapacity", 5, 3, 4, 1},
                                           MedianError{"widthAboveCapacity", 5, 5, 4, 2},
                                           MedianError{"widthZero", 5, 0, 16, 3},
                                           MedianError{"widthNegativeOdd", 5, -3, 16, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- super smoother ----------------------------------------------------------

struct SupsmuCase {
  const char* name;
  int n;
  float span;  // 0: chosen per point
  float alpha;
  float noise, step;
};
void PrintTo(const SupsmuCase& k, std::ostream* os) { *os << k.name; }


class SuperSmoother : public ::testing::TestWithParam<SupsmuCase> {};

TEST_P(SuperSmoother, MatchesFriedmansDefinition) {
  const SupsmuCase& k = GetParam();
  const std::vector<float> y = series(k.n, k.noise, 100u + k.n, k.step);
  // w sets equal weights for every point. sc gives the smoother n rows by 7 columns of scratch
  // through a MatView.
  std::vector<float> x(k.n), w(k.n, 1.0f), smo(k.n, -1), sc(static_cast<std::size_t>(k.n) * 7);
  for (int i = 0; i < k.n; ++i) x[i] = static_cast<float>(i + 1);
  detrend::supsmu(k.n, x, y, w, 1, k.span, k.alpha, smo, kernel::MatView<float>{sc.data(), k.n, 7});
  // The oracle gets the same span and alpha, so both the fixed-span path and the per-point span
  // choice are checked.
  expect_close(smo, co::supsmu(co::to_double(y), k.span, k.alpha), 2e-5, k.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, SuperSmoother,
                         ::testing::Values(SupsmuCase{"fixedSpan", 30, 0.3f, 0, 0.3f, 0},
                                           SupsmuCase{"fixedSpanShort", 7, 0.3f, 0, 0.3f, 0},
                                           SupsmuCase{"variableNoBass", 60, 0, 0, 0.4f, 0},
                                           SupsmuCase{"variableBassFive", 60, 0, 5, 0.4f, 0},
                                           SupsmuCase{"variableBassNine", 100, 0, 9, 0.5f, 0},
                                           SupsmuCase{"variableBassTenIsNoMove", 80, 0, 10, 0.5f, 0},
                                           SupsmuCase{"variableJump", 90, 0, 0, 0.1f, 1.2f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SuperSmoother, BassNineMovesTheSpansTowardsTheWoofer) {
  // a noisy series with no trend: the woofer fits best where the shorter
  // spans chase noise, so alpha 9 lands nearer the straight mean than alpha 0
  const int n = 120;
  std::vector<float> y(n), x(n), w(n, 1.0f), s0(n), s9(n), sc(static_cast<std::size_t>(n) * 7);
  std::mt19937 gen(42);
  for (int i = 0; i < n; ++i) {
    x[i] = static_cast<float>(i + 1);
    y[i] = 1.0f + static_cast<float>(gen()) / 4294967296.0f - 0.5f;
  }
  const kernel::MatView<float> scv{sc.data(), n, 7};
  // Both calls share the scratch view but write separate outputs, s0 and s9.
  detrend::supsmu(n, x, y, w, 1, 0, 0, s0, scv);
  detrend::supsmu(n, x, y, w, 1, 0, 9, s9, scv);
  // Roughness is the sum of absolute second differences over the interior points; a straight line
  // scores 0.
  auto roughness = [&](const std::vector<float>& s) {
    double r = 0;
    for (int i = 1; i + 1 < n; ++i) r += std::fabs(s[i + 1] - 2 * s[i] + s[i - 1]);
    return r;
  };
  EXPECT_LT(roughness(s9), roughness(s0));
}

}  // namespace
