// The growth curves: detrend1 for every curve option code with its fallbacks
// and the option finally used, the negative exponential's search and the
// straight line against their closed forms and a dense scan of the rate, and
// the simplex family (options 3, 7, 8) against a dense scan of its least
// squares.  Every expected number comes from curveoracle.h or the spline's
// dense oracle, never from what the routines printed before.
#include "detrend/detrend1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "detrend/curve.h"
#include "detrend/curveoracle.h"
#include "detrend/curveopts.h"
#include "detrend/detreport.h"
#include "kernel/spline.h"
#include "kernel/consts.h"
#include "support/spline_oracle.h"
#include "support/console_script.h"

namespace {

using testing_support::ConsoleScript;
namespace co = curveoracle;

// ---- series ----------------------------------------------------------------

float uniform(std::mt19937& gen) { return static_cast<float>(gen()) / 4294967296.0f - 0.5f; }

// a*exp(-b*t) + d exactly (in single precision), t = 1..n.
std::vector<float> negexp_series(int n, double a, double b, double d) {
  std::vector<float> y(n);
  for (int t = 1; t <= n; ++t) y[t - 1] = static_cast<float>(a * std::exp(-b * t) + d);
  return y;
}

// A falling ring-width-like series: exponential decline, a wave, noise.
std::vector<float> falling(int n, unsigned seed = 1u, float noise = 0.3f) {
  std::mt19937 gen(seed);
  std::vector<float> y(n);
  for (int t = 1; t <= n; ++t)
    y[t - 1] = 0.8f + 1.6f * std::exp(-0.035f * t) + 0.15f * std::sin(0.3f * t) + noise * uniform(gen);
  return y;
}

// A rising series with noise.
std::vector<float> rising(int n, unsigned seed = 2u) {
  std::mt19937 gen(seed);
  std::vector<float> y(n);
  for (int t = 1; t <= n; ++t) y[t - 1] = 0.6f + 0.012f * t + 0.2f * uniform(gen);
  return y;
}

std::vector<float> straight(int n, float intercept, float slope) {
  std::vector<float> y(n);
  for (int t = 1; t <= n; ++t) y[t - 1] = intercept + slope * static_cast<float>(t);
  return y;
}

// A growth hump: rises to a peak near t = 20 and falls, with noise.
std::vector<float> hump(int n, unsigned seed = 3u) {
  std::mt19937 gen(seed);
  std::vector<float> y(n);
  for (int t = 1; t <= n; ++t) {
    const double s = t + 2.0;
    y[t - 1] = static_cast<float>(0.35 * std::pow(s, 1.1) * std::exp(-0.05 * s) + 0.4 + 0.25 * uniform(gen));
  }
  return y;
}

// ---- one call of detrend1 -----------------------------------------------------

struct Result {
  std::vector<float> y, fit, w2;
  std::array<float, 7> coef{};
  int n = 0, opt = 0, width = 0;
  std::string console;
};

Result run(std::vector<float> y, int opt, int width = 0) {
  ConsoleScript con(std::string(10, '\n'));
  Result r;
  r.n = static_cast<int>(y.size());
  r.opt = opt;
  r.width = width;
  y.resize(kernel::maxlen, 0.0f);
  std::vector<float> fit(kernel::maxlen, -1.0f), w1(kernel::maxlen), w2(kernel::maxlen);
  r.coef.fill(-7.0f);
  // the fit writes nothing itself; its note goes to the console the stage's way
  const detrend::FitNote note = detrend::detrend1(y, fit, w1, w2, r.n, r.coef, r.opt, kernel::maxlen, kernel::maxser, r.width);
  EXPECT_EQ(con.text(), "");
  detrend::report::fit_note(note);
  r.y.assign(y.begin(), y.begin() + r.n + (r.opt == detrend::firstdiff ? 1 : 0));
  r.fit.assign(fit.begin(), fit.begin() + r.n);
  r.w2.assign(w2.begin(), w2.begin() + r.n);
  r.console = con.text();
  return r;
}

// The spline of y with its 50% cutoff at `period` years, by the dense oracle.
co::Vec dense_spline(const std::vector<float>& y, int period) {
  return spline_oracle::dense_spline(y, std::vector<float>(y.size(), 1.0f), spline_oracle::parameter(period));
}

co::Vec constant(std::size_t n, double v) { return co::Vec(n, v); }

co::Vec line_curve(const co::Linear& l, std::size_t n) {
  co::Vec f(n);
  for (std::size_t t = 1; t <= n; ++t) f[t - 1] = l.a * static_cast<double>(t) + l.d;
  return f;
}

// What an option must give: the option used, the curve and the coefficient
// slots (NAN: not checked here).
struct Want {
  int opt;
  co::Vec fit;
  std::array<double, 7> coef;
  double tol;  // relative tolerance of curve and slots
};

Want mean_line(const co::Vec& y) { return {detrend::hmean, constant(y.size(), co::mean(y)), {0, 0, 0, 0, co::mean(y), 0, 0}, 2e-6}; }

Want fitted_line(const co::Vec& y, int opt) {
  const co::Linear l = co::line(y);
  return {opt, line_curve(l, y.size()), {0, 0, l.a, 0, l.d, 0, 0}, 1e-5};
}

Want spline_of(const std::vector<float>& y, int code, int period) {
  return {code, dense_spline(y, period), {0, 0, 0, 0, 0, 0, 0}, 2e-5};
}

struct OptionCase {
  const char* name;
  std::function<std::vector<float>()> series;
  int opt, width;
  std::function<Want(const std::vector<float>&)> want;
  std::string console = "";  // expected console text, when it says something
};
void PrintTo(const OptionCase& k, std::ostream* os) { *os << k.name; }


class Detrend1 : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Detrend1, FitsTheCurveOfTheOptionOrItsFallback) {
  const OptionCase& k = GetParam();
  const std::vector<float> y = k.series();
  const Result r = run(y, k.opt, k.width);
  const Want w = k.want(y);
  EXPECT_EQ(r.opt, w.opt);
  ASSERT_EQ(r.fit.size(), w.fit.size());
  for (std::size_t i = 0; i < w.fit.size(); ++i)
    EXPECT_NEAR(r.fit[i], w.fit[i], w.tol * std::max(1.0, std::fabs(w.fit[i]))) << "point " << i + 1;
  for (int s = 0; s < 7; ++s) {
    if (!std::isnan(w.coef[s])) {
      EXPECT_NEAR(r.coef[s], w.coef[s], w.tol * std::max(1.0, std::fabs(w.coef[s]))) << "slot " << s + 1;
    }
  }
  EXPECT_EQ(r.coef[3], 0.0f) << "slot 4 is never set";
  if (!k.console.empty()) {
    EXPECT_EQ(r.console, k.console);
  }
}

constexpr double a0 = 2.385, b0 = 0.045, d0 = 0.61;  // the exact exponential

Want exact_negexp(const std::vector<float>& y, int opt) {
  double sum = 0;
  for (float v : y) sum += v;
  co::Vec f(y.size());
  for (std::size_t t = 1; t <= y.size(); ++t) f[t - 1] = a0 * std::exp(-b0 * static_cast<double>(t)) + d0;
  // slot 6, the search cycles, is checked in NegativeExponential below
  return {opt, f, {a0, b0, 0, 0, d0, NAN, sum}, 2e-4};
}

co::Vec running_median_of(const std::vector<float>& y, int w) {
  int passes = 0;
  return co::running_median(co::to_double(y), w, &passes);
}

const OptionCase option_cases[] = {
    {"negexp4Exact", [] { return negexp_series(80, a0, b0, d0); }, detrend::negexp4, 0,
     [](const auto& y) { return exact_negexp(y, detrend::negexp4); }},
    {"negexp5Exact", [] { return negexp_series(80, a0, b0, d0); }, detrend::negexp5, 0,
     [](const auto& y) { return exact_negexp(y, detrend::negexp5); }},
    {"negexp4On19ValuesFallsToTheLine", [] { return falling(19); }, detrend::negexp4, 0,
     [](const auto& y) { return fitted_line(co::to_double(y), detrend::linear); },
     ">> sbr curve:  only 19 values, no exponential curve fit\n"},
    {"negexp4RisingFallsToTheLine", [] { return rising(60); }, detrend::negexp4, 0,
     [](const auto& y) { return fitted_line(co::to_double(y), detrend::linear); }},
    {"negexp5FallingLineKeepsTheLine", [] { return straight(70, 3.1f, -0.021f); }, detrend::negexp5, 0,
     [](const auto& y) { return fitted_line(co::to_double(y), detrend::linearneg); }},
    {"negexp5RisingFallsToTheMean", [] { return rising(60); }, detrend::negexp5, 0,
     [](const auto& y) { return mean_line(co::to_double(y)); }},
    {"negexpanyRisingFallsToTheLine", [] { return rising(50); }, detrend::negexpany, 0,
     [](const auto& y) { return fitted_line(co::to_double(y), detrend::linear); }},
    {"linear", [] { return falling(90); }, detrend::linear, 0,
     [](const auto& y) { return fitted_line(co::to_double(y), detrend::linear); }},
    {"linearRising", [] { return rising(45); }, detrend::linear, 0,
     [](const auto& y) { return fitted_line(co::to_double(y), detrend::linear); }},
    {"linearnegFalling", [] { return falling(90); }, detrend::linearneg, 0,
     [](const auto& y) { return fitted_line(co::to_double(y), detrend::linearneg); }},
    {"linearnegRisingFallsToTheMean", [] { return rising(45); }, detrend::linearneg, 0,
     [](const auto& y) { return mean_line(co::to_double(y)); }},
    {"hmean", [] { return falling(33); }, detrend::hmean, 0, [](const auto& y) { return mean_line(co::to_double(y)); }},
    {"hmeanOfAConstant", [] { return std::vector<float>(25, 1.375f); }, detrend::hmean, 0,
     [](const auto& y) { return mean_line(co::to_double(y)); }},
    {"splinefix20", [] { return falling(60); }, 20, 0, [](const auto& y) { return spline_of(y, 20, 20); }},
    {"splinepct50On101Values", [] { return falling(101); }, -50, 0, [](const auto& y) { return spline_of(y, -50, 50); }},
    {"splinepct67On100Values", [] { return falling(100); }, -67, 0, [](const auto& y) { return spline_of(y, -67, 67); }},
    // -21/100 * 300 is 62.99999 in single precision: 62 years
    {"splinepct21On300ValuesInSinglePrecision", [] { return falling(300); }, -21, 0,
     [](const auto& y) { return spline_of(y, -21, 62); }},
    {"medianflt", [] { return falling(50); }, detrend::medianflt, 5,
     [](const auto& y) { return Want{detrend::medianflt, running_median_of(y, 5), {0, 0, 0, 0, 0, 0, 0}, 0}; }},
    {"medianfltEvenWidth", [] { return falling(50); }, detrend::medianflt, 8,
     [](const auto& y) { return Want{detrend::medianflt, running_median_of(y, 7), {0, 0, 0, 0, 0, 0, 0}, 0}; }},
    // an input error forms no curve: the mean line takes its place
    {"medianfltWidthAboveN", [] { return falling(9); }, detrend::medianflt, 11,
     [](const auto& y) { return mean_line(co::to_double(y)); }, "\n input error 1 in msmoor.\n \n"},
    {"lowessWidth30On70Values", [] { return falling(70); }, detrend::lowessflt, 30,
     [](const auto& y) { return Want{detrend::lowessflt, co::lowess(co::to_double(y), 30), {0, 0, 0, 0, 0, 0, 0}, 2e-5}; }},
    {"lowessWidth7On23Values", [] { return falling(23); }, detrend::lowessflt, 7,
     [](const auto& y) { return Want{detrend::lowessflt, co::lowess(co::to_double(y), 7), {0, 0, 0, 0, 0, 0, 0}, 2e-5}; }},
    {"supersmoothOn39ValuesTakesSpan03", [] { return falling(39); }, detrend::supersmooth, 0,
     [](const auto& y) {
       return Want{detrend::supersmooth, co::supsmu(co::to_double(y), 0.3f, 0), {0, 0, 0, 0, 0, 0, 0}, 2e-5};
     }},
    {"supersmoothOn40ValuesChoosesSpans", [] { return falling(40); }, detrend::supersmooth, 0,
     [](const auto& y) {
       return Want{detrend::supersmooth, co::supsmu(co::to_double(y), 0, 0), {0, 0, 0, 0, 0, 0, 0}, 2e-5};
     }},
    {"supersmoothBass6", [] { return falling(150, 9u, 0.5f); }, detrend::supersmooth, 6,
     [](const auto& y) {
       return Want{detrend::supersmooth, co::supsmu(co::to_double(y), 0, 6), {0, 0, 0, 0, 0, 0, 0}, 2e-5};
     }},
};

INSTANTIATE_TEST_SUITE_P(Options, Detrend1, ::testing::ValuesIn(option_cases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Detrend1, AShortSplineKeepsItsSentinel) {
  const Result r = run({1.2f, 0.9f, 1.1f}, 20);
  EXPECT_EQ(r.opt, 20);
  EXPECT_EQ(r.fit[0], kernel::spline_short);
}

TEST(Detrend1, MedianWidthIsLoweredInTheCallersVariable) {
  const Result r = run(falling(30), detrend::medianflt, 6);
  EXPECT_EQ(r.width, 5);
}

// ---- first differences ---------------------------------------------------------

TEST(FirstDifferences, TakeTheMeanAndSpreadOfRatiosAgainstASplineOfAThird) {
  const int n = 100;
  const std::vector<float> y = falling(n, 21u);
  const Result r = run(y, detrend::firstdiff);
  ASSERT_EQ(r.n, n - 1);
  EXPECT_EQ(r.opt, detrend::firstdiff);
  EXPECT_EQ(r.y[0], kernel::missing);
  // the spline of the undifferenced values from the second year, 33 years
  const std::vector<float> later(y.begin() + 1, y.end());
  const co::Vec spl = dense_spline(later, (n - 1) / 3);
  co::Vec diff(n - 1), ratio(n - 1);
  for (int i = 0; i < n - 1; ++i) {
    EXPECT_NEAR(r.fit[i], spl[i], 2e-5) << "spline " << i + 1;
    diff[i] = static_cast<double>(y[i + 1]) - y[i];
    ratio[i] = later[i] / spl[i];
  }
  const double md = co::mean(diff), sd = co::sdev(diff), mr = co::mean(ratio), sr = co::sdev(ratio);
  for (int i = 0; i < n - 1; ++i) EXPECT_NEAR(r.y[i + 1], (diff[i] - md) / sd * sr + mr, 2e-5) << "index " << i + 2;
}

TEST(FirstDifferences, FewerThanFourDifferencesGiveTheMeanLine) {
  const std::vector<float> y{1.4f, 1.1f, 1.25f, 0.9f};
  const Result r = run(y, detrend::firstdiff);
  EXPECT_EQ(r.opt, detrend::hmean);
  EXPECT_EQ(r.n, 4);
  EXPECT_EQ(r.y, y);
  for (float f : r.fit) EXPECT_NEAR(f, 1.1625, 1e-6);
}

// ---- the straight line and the negative exponential ---------------------------

struct LineCase {
  const char* name;
  std::vector<float> y;
};
void PrintTo(const LineCase& k, std::ostream* os) { *os << k.name; }


class Trend : public ::testing::TestWithParam<LineCase> {};

TEST_P(Trend, IsTheLeastSquaresLine) {
  const LineCase& k = GetParam();
  const int n = static_cast<int>(k.y.size());
  std::vector<float> fit(n);
  float slope = 0, intercept = 0;
  detrend::trend(n, k.y, fit, slope, intercept);
  const co::Linear l = co::line(co::to_double(k.y));
  EXPECT_NEAR(slope, l.a, 1e-6);
  EXPECT_NEAR(intercept, l.d, 1e-5);
  for (int t = 1; t <= n; ++t) EXPECT_NEAR(fit[t - 1], l.a * t + l.d, 1e-5) << t;
}

INSTANTIATE_TEST_SUITE_P(Cases, Trend,
                         ::testing::Values(LineCase{"exactFalling", straight(40, 2.385f, -0.0275f)},
                                           LineCase{"exactRising", straight(25, 0.75f, 0.0125f)},
                                           LineCase{"constant", std::vector<float>(12, 1.625f)},
                                           LineCase{"twoValues", {1.5f, 0.75f}},
                                           LineCase{"noisy", falling(150)}),
                         [](const auto& p) { return std::string(p.param.name); });

struct ExpCase {
  const char* name;
  int n;
  double a, b, d;
};
void PrintTo(const ExpCase& k, std::ostream* os) { *os << k.name; }


class NegativeExponential : public ::testing::TestWithParam<ExpCase> {};

TEST_P(NegativeExponential, RecoversAnExactCurve) {
  const ExpCase& k = GetParam();
  const std::vector<float> y = negexp_series(k.n, k.a, k.b, k.d);
  std::vector<float> fit(k.n);
  std::array<float, 7> coef{};
  detrend::curve(k.n, y, fit, coef);
  EXPECT_NEAR(coef[0], k.a, 2e-4 * k.a);
  EXPECT_NEAR(coef[1], k.b, 2e-4 * k.b);
  EXPECT_NEAR(coef[4], k.d, 2e-4);
  double sum = 0;
  for (float v : y) sum += v;
  EXPECT_NEAR(coef[6], sum, 1e-6 * sum);
  // a whole number of search cycles, at least the ten halvings
  EXPECT_EQ(coef[5], std::round(coef[5]));
  EXPECT_GE(coef[5], 10.0f);
  EXPECT_LE(coef[5], 34.0f);
  for (int t = 1; t <= k.n; ++t) EXPECT_NEAR(fit[t - 1], y[t - 1], 2e-5) << t;
}

INSTANTIATE_TEST_SUITE_P(Cases, NegativeExponential,
                         ::testing::Values(ExpCase{"twentyValues", 20, 1.75, 0.12, 0.4},
                                           ExpCase{"gentle", 120, 2.385, 0.015, 0.85},
                                           ExpCase{"steep", 200, 3.2, 0.09, 0.3},
                                           ExpCase{"zeroAsymptote", 90, 1.9, 0.03, 0.0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NegativeExponential, FindsTheRateOfTheLeastSquaresByADenseScan) {
  for (unsigned seed : {4u, 5u, 6u}) {
    const std::vector<float> y = falling(110, seed);
    const co::Vec yd = co::to_double(y);
    std::vector<float> fit(y.size());
    std::array<float, 7> coef{};
    detrend::curve(static_cast<int>(y.size()), y, fit, coef);
    double best_b = 0, best = HUGE_VAL;
    for (int k = 1; k <= 40000; ++k) {
      const double b = k * 5e-6;
      const double s = co::negexp(yd, b).sse;
      if (s < best) {
        best = s;
        best_b = b;
      }
    }
    EXPECT_NEAR(coef[1], best_b, 2e-5) << seed;
    // a and d are the least squares of the rate found, and the curve is theirs
    const co::Linear l = co::negexp(yd, coef[1]);
    EXPECT_NEAR(coef[0], l.a, 1e-4 * std::fabs(l.a)) << seed;
    EXPECT_NEAR(coef[4], l.d, 1e-4) << seed;
    for (std::size_t t = 1; t <= y.size(); ++t)
      EXPECT_NEAR(fit[t - 1], l.a * std::exp(-coef[1] * static_cast<double>(t)) + l.d, 1e-5) << seed << " " << t;
    EXPECT_LE(co::sse(fit, yd), best * (1 + 1e-5)) << seed;
  }
}

TEST(NegativeExponential, NineteenValuesAreRefused) {
  ConsoleScript con;
  const std::vector<float> y = falling(19);
  std::vector<float> fit(19, 0.5f);
  std::array<float, 7> coef{};
  coef.fill(3.0f);
  const detrend::FitNote note = detrend::curve(19, y, fit, coef);
  EXPECT_EQ(note.kind, detrend::FitNote::few_values);
  EXPECT_EQ(con.text(), "");
  detrend::report::fit_note(note);
  EXPECT_EQ(con.text(), ">> sbr curve:  only 19 values, no exponential curve fit\n");
  EXPECT_EQ(fit[0], -999.0f);
  EXPECT_EQ(coef[1], -999.0f);
  EXPECT_EQ(coef[0], 3.0f);  // the other slots are untouched
}

// Results the search refuses: b comes back 0 (the fallback's signal) or the
// fit fails with fit(1) = slot 2 = -999; neither writes a console line.
struct RefusedCase {
  const char* name;
  std::vector<float> y;
  bool failed;  // the search failed (-999) rather than ending with b = 0
};
void PrintTo(const RefusedCase& k, std::ostream* os) { *os << k.name; }


class RefusedExponential : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedExponential, GivesNoAcceptedRate) {
  const RefusedCase& k = GetParam();
  ConsoleScript con;
  const int n = static_cast<int>(k.y.size());
  std::vector<float> fit(n, 0.5f);
  std::array<float, 7> coef{};
  EXPECT_EQ(detrend::curve(n, k.y, fit, coef).kind, detrend::FitNote::none);
  EXPECT_EQ(con.text(), "");
  if (k.failed) {
    EXPECT_EQ(fit[0], -999.0f);
    EXPECT_EQ(coef[1], -999.0f);
  } else {
    EXPECT_EQ(coef[1], 0.0f);
  }
}

// first decade 1e20, last 1e-5: a start rate whose b*n is above 112.8
std::vector<float> overflowing() {
  std::vector<float> y(20, 1e20f);
  std::fill(y.begin() + 10, y.end(), 1e-5f);
  return y;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedExponential,
                         ::testing::Values(RefusedCase{"asymptoteAbove9999", negexp_series(60, 2.385, 0.045, 12000), false},
                                           RefusedCase{"risingToAnAsymptote", negexp_series(60, -1.5, 0.04, 3), false},
                                           RefusedCase{"startRateOverflows", overflowing(), true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(NegativeExponential, ARisingSeriesEndsWithRateZero) {
  const std::vector<float> y = rising(60);
  std::vector<float> fit(60);
  std::array<float, 7> coef{};
  detrend::curve(60, y, fit, coef);
  EXPECT_LE(coef[1], 0.0f);
}

// ---- the simplex family ---------------------------------------------------------

// The curve of slots (A, B, |C|, D, P) of a falling fit.
co::Model from_slots(const std::array<float, 7>& c) { return {c[0], c[1], -c[2], c[5], c[4]}; }

// The Part's relative tolerance of the simplex's highest and lowest vertex.
constexpr double simplex_rtol = 1e-5;

TEST(Negexpany, RecoversAnyAsymptoteAndReachesTheScannedLeastSquares) {
  for (double d : {-0.35, 0.0, 0.61}) {
    std::vector<float> y = negexp_series(70, a0, b0, d);
    std::mt19937 gen(8);
    for (float& v : y) v += 0.05f * uniform(gen);
    const co::Vec yd = co::to_double(y);
    const Result r = run(y, detrend::negexpany);
    ASSERT_EQ(r.opt, detrend::negexpany) << d;
    double scan_sse;
    co::scan(yd, {0, 0, 1}, {-0.2, -0.001, 200}, {0, 0, 1}, &scan_sse);
    EXPECT_LE(co::sse(r.fit, yd), scan_sse * (1 + simplex_rtol)) << d;
    const co::Model m{r.coef[0], 0, -r.coef[1], 0, r.coef[4]};
    for (int t = 1; t <= 70; ++t) EXPECT_NEAR(r.fit[t - 1], m.at(t), 1e-5) << d << " " << t;
    EXPECT_NEAR(r.coef[1], b0, 0.005) << d;
    EXPECT_NEAR(r.coef[4], d, 0.05) << d;
    for (int s : {2, 3, 5, 6}) EXPECT_EQ(r.coef[s], 0.0f) << d << " slot " << s + 1;
  }
}

struct FamilyCase {
  const char* name;
  int opt;
  std::function<std::vector<float>()> series;
  // Whether the fit must reach the scanned least squares.  The simplex ends
  // when its vertices agree to the relative tolerance, which does not promise
  // the least squares: on a series that only falls it settles in a local
  // minimum (the scan's best there has A < 0 or P at the edge of its grid),
  // and option 8 on a long hump of power 1.1 stops at 2.07 against the
  // scan's 1.42.  On the other humps it reaches the scan's minimum.
  bool global;
};
void PrintTo(const FamilyCase& k, std::ostream* os) { *os << k.name; }


class SimplexFamily : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(SimplexFamily, StartCurveSlotsAndTheScannedLeastSquares) {
  const FamilyCase& k = GetParam();
  const std::vector<float> y = k.series();
  const co::Vec yd = co::to_double(y);
  const int n = static_cast<int>(y.size());
  const Result r = run(y, k.opt);
  EXPECT_EQ(r.opt, k.opt);
  EXPECT_EQ(r.coef[6], static_cast<float>(k.opt));
  EXPECT_EQ(r.coef[3], 0.0f);
  const bool huger = k.opt == detrend::hugershoff;
  if (!huger) {
    EXPECT_EQ(r.coef[1], 1.0f);
  }
  // the start curve from the log-linear least squares
  const co::Model start = huger ? co::hugershoff_start(yd) : co::genexp_start(yd);
  for (int t = 1; t <= n; ++t) EXPECT_NEAR(r.w2[t - 1], start.at(t), 1e-4 * std::fabs(start.at(t))) << "start " << t;
  // the fitted curve is the model of its slots
  const co::Model m = from_slots(r.coef);
  for (int t = 1; t <= n; ++t) EXPECT_NEAR(r.fit[t - 1], m.at(t), 2e-5 * std::max(1.0, std::fabs(m.at(t)))) << t;
  EXPECT_GE(r.coef[5], 0.0f);
  if (!k.global) return;
  // its least squares are those of a dense scan over B, C and P
  double scan_sse;
  co::scan(yd, huger ? co::Axis{0.2, 2.0, 19} : co::Axis{1, 1, 1}, {-0.12, -0.005, 24}, {0, 12, 13}, &scan_sse);
  EXPECT_LE(co::sse(r.fit, yd), scan_sse * (1 + simplex_rtol));
}

INSTANTIATE_TEST_SUITE_P(Options, SimplexFamily,
                         ::testing::Values(FamilyCase{"hugershoffHump", detrend::hugershoff, [] { return hump(120); }, true},
                                           FamilyCase{"hugershoffLongHump", detrend::hugershoff, [] { return hump(250, 17u); }, true},
                                           FamilyCase{"hugershoffFalling", detrend::hugershoff, [] { return falling(90); }, false},
                                           FamilyCase{"genexpHump", detrend::genexp, [] { return hump(120, 13u); }, true},
                                           FamilyCase{"genexpLongHump", detrend::genexp, [] { return hump(250, 19u); }, false},
                                           FamilyCase{"genexpFalling", detrend::genexp, [] { return falling(90); }, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Detrend1, ACodeOutsideTheTableStops) {
  for (int code : {0, 9, -2, -7})
    EXPECT_EXIT(run(falling(30), code), ::testing::ExitedWithCode(1), "") << code;
}

}  // namespace

// A spline whose cutoff rounds to no whole year cannot be formed: the fit
// writes nothing itself, and its note gives the stage the console line once.
TEST(Detrend1, SplineOfNoWholeYearIsANoteOfTheFit) {
  const Result r = run({1.0f, 2.0f, 1.5f, 2.5f, 2.0f}, -10);  // 10 % of 5 years: 0 years
  EXPECT_EQ(r.console, std::string(kernel::spline_singular_line) + "\n");
}
