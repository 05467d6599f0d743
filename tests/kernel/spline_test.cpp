#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/consts.h"
#include "kernel/spline.h"
#include "kernel/units.h"
#include "support/spline_oracle.h"

namespace {

using kernel::spline;
using spline_oracle::Console;

constexpr double two_pi = 6.283185307179586;

std::vector<float> sine(int n, double period, double amplitude, double level) {
  std::vector<float> y(n);
  for (int i = 0; i < n; ++i) y[i] = static_cast<float>(level + amplitude * std::sin(two_pi * (i + 1) / period + 0.4));
  return y;
}

TEST(Spline, TooFewValuesGiveTheSentinelAndTouchNothingElse) {
  for (int n : {0, 1, 2, 3}) {
    std::vector<float> y = {2.385f, 1.25f, 0.75f};
    std::vector<float> f = {7.5f, 8.5f, 9.5f};
    float p = 4.25f;
    EXPECT_EQ(spline(n, y, f, p, 20), kernel::SplineStatus::too_short) << n;
    EXPECT_EQ(f[0], kernel::spline_short) << n;
    EXPECT_EQ(f[1], 8.5f);
    EXPECT_EQ(f[2], 9.5f);
    EXPECT_EQ(p, 4.25f);
  }
}

TEST(Spline, StiffnessFormula) {
  // p = 6 (cos t - 1)^2 / (cos t + 2), t = 2 pi / P, worked out by hand.
  struct Case { int period; double p; };
  for (const Case& k : {Case{20, 0.0048703871}, Case{32, 0.000743170838}, Case{50, 0.000124683593},
                        Case{100, 7.79272711e-06}}) {
    std::vector<float> y = {1.1f, 0.9f, 1.3f, 0.8f, 1.05f, 0.95f}, f(6);
    float p = 0.0f;
    ASSERT_EQ(spline(6, y, f, p, k.period), kernel::SplineStatus::ok);
    EXPECT_NEAR(p, k.p, k.p * 1e-6) << k.period;
    // ... and the response at the cutoff is one half with that parameter.
    EXPECT_NEAR(static_cast<double>(spline_oracle::response(p, k.period)), 0.5, 1e-5) << k.period;
  }
}

TEST(Spline, MatchesADenseSolveOfTheSystem) {
  std::mt19937 gen(2385);
  std::uniform_real_distribution<float> u(0.2f, 2.4f);
  struct Case { int n; int period; };
  for (const Case& k : {Case{4, 20}, Case{5, 3}, Case{37, 10}, Case{120, 32}, Case{150, 100}, Case{90, 2}}) {
    std::vector<float> y(k.n), f(k.n), ones(k.n, 1.0f);
    for (float& v : y) v = u(gen);
    float p = 0.0f;
    ASSERT_EQ(spline(k.n, y, f, p, k.period), kernel::SplineStatus::ok);
    const std::vector<double> want = spline_oracle::dense_spline(y, ones, spline_oracle::parameter(k.period));
    for (int i = 0; i < k.n; ++i) EXPECT_NEAR(f[i], want[i], 2e-6) << "n " << k.n << " P " << k.period << " i " << i;
  }
}

TEST(Spline, StraightLineComesBackUnchanged) {
  struct Case { double a, b; int n, period; };
  for (const Case& k : {Case{2.385, 0.0, 50, 20}, Case{0.75, 0.0123, 400, 50}, Case{3.5, -0.00417, 5000, 100},
                        Case{1.2, 0.31, 4, 10}}) {
    std::vector<float> y(k.n), f(k.n);
    for (int i = 0; i < k.n; ++i) y[i] = static_cast<float>(k.a + k.b * (i + 1));
    float p = 0.0f;
    ASSERT_EQ(spline(k.n, y, f, p, k.period), kernel::SplineStatus::ok);
    for (int i = 0; i < k.n; ++i)
      ASSERT_NEAR(f[i], y[i], 8 * kernel::tol_sngl * std::max(1.0f, std::fabs(y[i]))) << k.n << " " << i;
  }
}

// A long sine of period T through a spline with cutoff P keeps the fraction
// H(T) of its amplitude, without phase shift, away from the ends.
TEST(Spline, FrequencyResponse) {
  struct Case { int cutoff; double wave; double lo, hi; };  // H(wave) must lie in [lo, hi]
  const Case cases[] = {
      {40, 40, 0.5, 0.5},       // the cutoff: half the amplitude
      {40, 160, 0.99, 1.0},     // four times the cutoff: almost whole
      {40, 10, 0.0, 0.005},     // a quarter of the cutoff: almost removed
      {100, 100, 0.5, 0.5},
      {100, 400, 0.99, 1.0},
      {100, 25, 0.0, 0.005},
      {20, 20, 0.5, 0.5},
  };
  const int n = 3000;
  for (const Case& k : cases) {
    const std::vector<float> y = sine(n, k.wave, 0.4, 1.0);
    std::vector<float> f(n);
    float p = 0.0f;
    ASSERT_EQ(spline(n, y, f, p, k.cutoff), kernel::SplineStatus::ok);
    const double h = static_cast<double>(spline_oracle::response(spline_oracle::parameter(k.cutoff), k.wave));
    EXPECT_GE(h, k.lo - 1e-12);
    EXPECT_LE(h, k.hi + 1e-12);
    double amp = 0.0;
    for (int i = 600; i < n - 600; ++i) {
      const double want = 1.0 + h * (y[i] - 1.0);
      ASSERT_NEAR(f[i], want, 2e-6) << k.cutoff << " " << k.wave << " " << i;
      amp = std::max(amp, std::fabs(f[i] - 1.0));
    }
    EXPECT_NEAR(amp / 0.4, h, 2e-3) << k.cutoff << " " << k.wave;
  }
}

TEST(Spline, VeryLargePeriodTendsToTheLeastSquaresLine) {
  const int n = 100;
  std::vector<float> y(n), f(n);
  std::mt19937 gen(77);
  std::normal_distribution<float> e(0.0f, 0.3f);
  for (int i = 0; i < n; ++i) y[i] = 1.5f + 0.02f * (i + 1) + e(gen);
  // Least-squares line by the normal equations.
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int i = 0; i < n; ++i) {
    const double x = i + 1;
    sx += x; sy += y[i]; sxx += x * x; sxy += x * y[i];
  }
  const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx), a = (sy - b * sx) / n;
  float p = 0.0f;
  ASSERT_EQ(spline(n, y, f, p, 100000), kernel::SplineStatus::ok);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(f[i], a + b * (i + 1), 1e-4) << i;
}

TEST(Spline, FullCapacityIsFitted) {
  const int n = kernel::maxlen;
  const std::vector<float> y = sine(n, 500, 0.3, 2.0);
  std::vector<float> f(n, -1.0f);
  float p = 0.0f;
  ASSERT_EQ(spline(n, y, f, p, 50), kernel::SplineStatus::ok);
  // A wave ten times the cutoff passes almost whole, right up to the last value.
  for (int i = 0; i < n; ++i) ASSERT_NEAR(f[i], y[i], 0.01) << i;
}

// The routine itself writes nothing: the status tells the caller to write
// the console line.
TEST(Spline, SystemNotPositiveDefiniteGivesTheSentinelAndTheStatus) {
  // A cutoff of 0 years leaves no valid system.
  std::vector<float> y = {1.0f, 2.0f, 1.5f, 1.25f, 0.5f}, f = {3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
  float p = 0.0f;
  Console con;
  EXPECT_EQ(spline(5, y, f, p, 0), kernel::SplineStatus::singular);
  EXPECT_EQ(f[0], kernel::spline_singular);
  EXPECT_EQ(f[1], 4.0f);
  EXPECT_EQ(f[4], 7.0f);
  EXPECT_EQ(con.text(), "");
  EXPECT_EQ(kernel::spline_singular_line, ">> sbr spline: matrix not positive definite");
}

TEST(SplineDeathTest, MoreValuesThanTheCapacityStopTheProgram) {
  std::vector<float> y(kernel::maxlen + 1, 1.0f), f(kernel::maxlen + 1);
  float p = 0.0f;
  EXPECT_EXIT(
      {
        kernel::set_console(nullptr, stderr);
        (void)spline(kernel::maxlen + 1, y, f, p, 20);
      },
      testing::ExitedWithCode(1),
      "^\n \\*\\*\\* series too long for spline subroutine \\*\\*\\*\n  \\*\\*\\* enlarge mxy parameter in subroutine \\*\\*\\*\n\n$");
}

}  // namespace
