/*
 * Checks kernel::pearsn, which gives the correlation r and the least-squares line y = a + b x, and
 * its masked twin pearsn1, which uses only pairs whose mask entry is positive. Exact lines, a
 * double-precision normal-equations computation, masked pairs holding garbage, and degenerate
 * inputs are each compared with the routines' outputs, and pearsn1 with every pair valid must
 * equal pearsn bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/pearsn.h"

namespace {

struct Fit {
  // Correlation, intercept, slope, in the order the routines return them.
  float r, a, b;
};

Fit run_pearsn(const std::vector<float>& x, const std::vector<float>& y) {
  Fit f{};
  kernel::pearsn(x, y, static_cast<int>(x.size()), f.r, f.a, f.b);
  return f;
}

Fit run_pearsn1(const std::vector<float>& x, const std::vector<float>& y, const std::vector<int>& mask) {
  Fit f{};
  kernel::pearsn1(x, y, mask, static_cast<int>(x.size()), f.r, f.a, f.b);
  return f;
}

// Exact lines: the results are exact up to a few roundings of single precision.
constexpr float tol_line = 1e-5f;

TEST(Pearsn, ExactLines) {
  struct Case {
    const char* what;
    std::vector<float> x, y;
    Fit want;
  };
  // Two pairs (1, 4) and (3, 3): b = -1/2, a = mean y 3.5 minus b times mean x 2, giving 4.5, and
  // two distinct points always give r = -1 or 1.
  const std::vector<Case> cases = {
      {"y = 2x + 1", {0.5f, 1.25f, 2.385f, 3.0f, 4.75f}, {2.0f, 3.5f, 5.77f, 7.0f, 10.5f}, {1, 1, 2}},
      {"y = -x", {1.5f, -2.0f, 0.25f, 3.0f}, {-1.5f, 2.0f, -0.25f, -3.0f}, {-1, 0, -1}},
      {"two pairs", {1.0f, 3.0f}, {4.0f, 3.0f}, {-1, 4.5f, -0.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Fit f = run_pearsn(c.x, c.y);
    EXPECT_NEAR(f.r, c.want.r, tol_line);
    EXPECT_NEAR(f.a, c.want.a, tol_line);
    EXPECT_NEAR(f.b, c.want.b, tol_line);
    // A mask of all ones must reproduce pearsn exactly, not merely within tolerance.
    std::vector<int> all(c.x.size(), 1);
    const Fit g = run_pearsn1(c.x, c.y, all);
    EXPECT_EQ(g.r, f.r);
    EXPECT_EQ(g.a, f.a);
    EXPECT_EQ(g.b, f.b);
  }
}

TEST(Pearsn, AgreesWithDoubleComputation) {
  // Correlation and least-squares line from the normal equations in double
  // precision (b = Sxy / Sxx), against the single-precision routine.  Sums of
  // up to 500 single-precision terms: 1e-4 of the scale leaves room.
  std::mt19937 gen(533);
  std::normal_distribution<float> e(0.0f, 1.0f);
  for (int n : {3, 10, 80, 500}) {
    for (float slope : {0.8f, -0.3f, 0.0f}) {
      std::vector<float> x(n), y(n);
      for (int i = 0; i < n; ++i) {
        x[i] = 1.2f + 0.4f * e(gen);
        y[i] = 0.9f + slope * x[i] + 0.2f * e(gen);
      }
      double mx = 0, my = 0;
      for (int i = 0; i < n; ++i) mx += x[i], my += y[i];
      mx /= n;
      my /= n;
      double sxx = 0, syy = 0, sxy = 0;
      for (int i = 0; i < n; ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
        sxy += (x[i] - mx) * (y[i] - my);
      }
      const double r = sxy / std::sqrt(sxx * syy), b = sxy / sxx, a = my - b * mx;
      SCOPED_TRACE(testing::Message() << "n " << n << " slope " << slope);
      const Fit f = run_pearsn(x, y);
      // With slope 0 the expected r is near zero, so r gets an absolute tolerance while a and b
      // are scaled by their size.
      EXPECT_NEAR(f.r, r, 1e-4);
      EXPECT_NEAR(f.b, b, 1e-4 * std::max(1.0, std::abs(b)));
      EXPECT_NEAR(f.a, a, 1e-4 * std::max(1.0, std::abs(a)));
    }
  }
}

TEST(Pearsn, MaskedPairsAreIgnoredWhateverTheyHold) {
  const std::vector<float> x = {1.1f, -9.99f, 2.3f, 1e30f, 3.2f, 4.0f, 0.0f};
  const std::vector<float> y = {2.0f, 5.0f, 2.9f, -1e30f, 4.4f, 4.1f, -9.99f};
  // Positive entries, 1 and 2 alike, select a pair; 0 and -1 drop it, leaving indices 0, 2, 4 and
  // 5, the four pairs given to pearsn below.
  const std::vector<int> mask = {1, 0, 2, -1, 1, 1, 0};
  const Fit f = run_pearsn1(x, y, mask);
  const Fit g = run_pearsn({1.1f, 2.3f, 3.2f, 4.0f}, {2.0f, 2.9f, 4.4f, 4.1f});
  EXPECT_EQ(f.r, g.r);
  EXPECT_EQ(f.a, g.a);
  EXPECT_EQ(f.b, g.b);
  EXPECT_TRUE(std::isfinite(f.r) && std::isfinite(f.a) && std::isfinite(f.b));
}

TEST(Pearsn, DegenerateInputGivesTheFlatLine) {
  // No correlation and no slope can be formed: r = 0, b = 0 and the line
  // through the mean of y, never a NaN.
  struct Case {
    const char* what;
    std::vector<float> x, y;
    std::vector<int> mask;
    Fit want;
  };
  // x constant: a is the mean of 1, 2, 6, which is 3. One pair: only (5, 7) passes the mask, so a
  // is its y. No pair and nothing: a falls to 0.
  const std::vector<Case> cases = {
      {"y constant", {1, 2, 3}, {2.5f, 2.5f, 2.5f}, {1, 1, 1}, {0, 2.5f, 0}},
      {"x constant", {2, 2, 2}, {1, 2, 6}, {1, 1, 1}, {0, 3, 0}},
      {"one pair", {2, 5}, {1.5f, 7}, {0, 1}, {0, 7, 0}},
      {"no pair", {2, 5}, {1.5f, 7}, {0, 0}, {0, 0, 0}},
      {"nothing", {}, {}, {}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Fit f = run_pearsn1(c.x, c.y, c.mask);
    EXPECT_EQ(f.r, c.want.r);
    EXPECT_EQ(f.a, c.want.a);
    EXPECT_EQ(f.b, c.want.b);
  }
  // The unmasked routine takes the same flat-line path for constant y.
  const Fit f = run_pearsn({1, 2, 3}, {2.5f, 2.5f, 2.5f});
  EXPECT_EQ(f.r, 0);
  EXPECT_EQ(f.b, 0);
  EXPECT_EQ(f.a, 2.5f);
}

}  // namespace
