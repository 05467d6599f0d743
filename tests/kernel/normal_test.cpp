#include <gtest/gtest.h>

#include <cmath>

#include "kernel/normal.h"

namespace {

// Standard normal distribution function from the C library, in double.
double phi_lower(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// Its inverse by bisection on phi_lower (an independent route to the quantile).
double quantile_by_bisection(double p) {
  double lo = -12.0, hi = 12.0;
  for (int i = 0; i < 200; ++i) {
    double mid = 0.5 * (lo + hi);
    (phi_lower(mid) < p ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace

TEST(Ppnd, PublishedValues) {
  struct Case {
    float p, z;
  };
  // 0.999 in single precision is 0.99900001287, whose quantile is 3.0902361
  // (3.0902323 for 0.999 itself): the five decimals hold to within 1e-5.
  const Case cases[] = {{0.5f, 0.0f}, {0.975f, 1.95996f}, {0.025f, -1.95996f}, {0.999f, 3.09023f}};
  for (const auto& c : cases) {
    int ifault = 7;
    EXPECT_NEAR(kernel::ppnd(c.p, ifault), c.z, 1e-5f) << "p = " << c.p;
    EXPECT_EQ(ifault, 0) << "p = " << c.p;
  }
}

TEST(Ppnd, ProbabilitiesOutsideTheOpenIntervalAreFaults) {
  for (float p : {0.0f, 1.0f, -0.25f, 1.5f}) {
    int ifault = 0;
    EXPECT_EQ(kernel::ppnd(p, ifault), 0.0f) << "p = " << p;
    EXPECT_EQ(ifault, 1) << "p = " << p;
  }
  // the flag is cleared again by the next good call
  int ifault = 1;
  kernel::ppnd(0.3f, ifault);
  EXPECT_EQ(ifault, 0);
}

TEST(Ppnd, AgreesWithTheInverseOfErfcAcrossBothBranches) {
  // p from 1e-6 to 1 - 1e-6, through the central branch (|p - 0.5| <= 0.42)
  // and both tails.  AS 111 is good to about 1e-7 in double; in single
  // precision the input p itself carries a relative error of 6e-8, which in
  // the tails grows to about 3e-6 in z (dz/dp = 1/phi(z)), so the tolerance
  // is set at 1e-5 in the central part and 3e-5 in the tails.
  for (double p = 1e-6; p < 1.0; p = p < 0.01 ? p * 1.7 : (p > 0.99 ? 1.0 - (1.0 - p) / 1.7 : p + 0.003)) {
    float pf = static_cast<float>(p);
    int ifault = 0;
    double want = quantile_by_bisection(static_cast<double>(pf));
    double tol = std::fabs(pf - 0.5f) <= 0.42f ? 1e-5 : 3e-5;
    EXPECT_NEAR(kernel::ppnd(pf, ifault), want, tol) << "p = " << p;
    EXPECT_EQ(ifault, 0);
    if (1.0 - p < 1e-6) break;
  }
}

TEST(Ppnd, IsOddAboutOneHalf) {
  // binary fractions, so that 1 - p is exact; 0.078125 lies just inside the tail
  for (float p : {0.0009765625f, 0.0625f, 0.078125f, 0.09375f, 0.25f, 0.375f, 0.499755859375f}) {
    int f1 = 0, f2 = 0;
    EXPECT_EQ(kernel::ppnd(p, f1), -kernel::ppnd(1.0f - p, f2)) << "p = " << p;
  }
}

TEST(Alnorm, PublishedValues) {
  struct Case {
    float z;
    bool upper;
    float want;
    float tol;
  };
  const Case cases[] = {
      {1.96f, false, 0.97500f, 5e-6f}, {-1.96f, false, 0.02500f, 5e-6f}, {0.0f, false, 0.5f, 0.0f},
      {0.0f, true, 0.5f, 0.0f},        {8.0f, false, 1.0f, 0.0f},         {20.0f, true, 0.0f, 0.0f},
      {-8.0f, true, 1.0f, 0.0f},       {-20.0f, false, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    float got = kernel::alnorm(c.z, c.upper);
    if (c.tol == 0.0f)
      EXPECT_EQ(got, c.want) << "z = " << c.z << " upper " << c.upper;
    else
      EXPECT_NEAR(got, c.want, c.tol) << "z = " << c.z << " upper " << c.upper;
  }
  // far upper tail: 1 - Phi(8) = 6.22e-16
  EXPECT_NEAR(kernel::alnorm(8.0f, true), 6.22096e-16f, 0.01e-16f);
  // beyond z = 13 the upper tail is below the smallest normal float (1.2e-38)
  // and underflows, but it is never negative and never more than tiny
  for (float z : {13.5f, 15.0f, 18.6f, 18.66f}) {
    float tail = kernel::alnorm(z, true);
    EXPECT_GE(tail, 0.0f) << "z = " << z;
    EXPECT_LT(tail, 1e-37f) << "z = " << z;
  }
}

TEST(Alnorm, AgreesWithErfcInBothTailsAndAcrossTheSplitAt128) {
  for (float z = -9.0f; z <= 9.0f; z += 0.0625f) {
    double lower = phi_lower(z);
    // lower tail: absolute error of a single-precision value near 1
    EXPECT_NEAR(kernel::alnorm(z, false), lower, 3e-7) << "z = " << z;
  }
  for (float z = 0.0f; z <= 12.5f; z += 0.125f) {
    double upper = 0.5 * std::erfc(z / std::sqrt(2.0));
    // upper tail, while it stays a normal float: relative accuracy of the
    // continued fraction in single precision
    EXPECT_NEAR(kernel::alnorm(z, true) / upper, 1.0, 2e-6) << "z = " << z;
  }
  // the two branches meet at z = 1.28
  float below = kernel::alnorm(std::nextafter(1.28f, 0.0f), true);
  float above = kernel::alnorm(std::nextafter(1.28f, 2.0f), true);
  EXPECT_NEAR(below, above, 1e-6f);
}

TEST(Alnorm, LowerTailOfPpndGivesBackTheProbability) {
  for (float p : {0.001f, 0.025f, 0.1f, 0.3f, 0.5f, 0.77f, 0.975f, 0.999f}) {
    int ifault = 0;
    EXPECT_NEAR(kernel::alnorm(kernel::ppnd(p, ifault), false), p, 2e-6f) << "p = " << p;
  }
}
