#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "kernel/consts.h"
#include "kernel/units.h"
#include "kernel/varimax.h"
#include "support/console_script.h"
#include "support/testing.h"

namespace {

using kernel::tol_sngl;

// Loadings with their results, all n×m with leading dimension ld (and m×m for t).
struct Rot {
  int n, m, ld;
  std::vector<float> a, b, t, v, h;
  Rot(int n_, int m_, int ld_)
      : n(n_), m(m_), ld(ld_), a(static_cast<std::size_t>(ld_) * m_, 0.0f), b(a), t(a),
        v(m_, -1.0f), h(n_, -1.0f) {}
  float& A(int i, int j) { return a[(i - 1) + static_cast<std::size_t>(j - 1) * ld]; }
  float& B(int i, int j) { return b[(i - 1) + static_cast<std::size_t>(j - 1) * ld]; }
  float& T(int i, int j) { return t[(i - 1) + static_cast<std::size_t>(j - 1) * ld]; }
  int sweeps = -1;
  void run() { kernel::varimax(a.data(), n, m, b.data(), t.data(), v.data(), h.data(), ld, &sweeps); }
};

// The normalized varimax criterion of loadings x (rows scaled to unit
// length), in double, straight from its definition.
template <class Get>
double criterion(int n, int m, Get x) {
  double crit = 0;
  for (int j = 1; j <= m; ++j) {
    double s2 = 0, s4 = 0;
    for (int i = 1; i <= n; ++i) {
      double len = 0;
      for (int k = 1; k <= m; ++k) len += x(i, k) * x(i, k);
      const double y2 = x(i, j) * x(i, j) / len;
      s2 += y2;
      s4 += y2 * y2;
    }
    crit += (n * s4 - s2 * s2) / (static_cast<double>(n) * n);
  }
  return crit;
}

// Loadings of a smooth, made-up kind: a(i, j) = sin(k·i·j + j).
void fill_sines(Rot& r, double k) {
  for (int j = 1; j <= r.m; ++j)
    for (int i = 1; i <= r.n; ++i) r.A(i, j) = static_cast<float>(std::sin(k * i * j + j));
}

TEST(Varimax, OneFactorIsNotRotated) {
  Rot r(3, 1, 4);
  r.A(1, 1) = 0.8f; r.A(2, 1) = -0.45f; r.A(3, 1) = 2.385f;
  r.run();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(r.B(i, 1), r.A(i, 1));
    EXPECT_FLOAT_EQ(r.h[i - 1], std::fabs(r.A(i, 1)));
  }
  EXPECT_EQ(r.T(1, 1), 1.0f);
  EXPECT_NEAR(r.v[0], (0.64 + 0.2025 + 2.385 * 2.385) / 3, tol_sngl * 4);
  EXPECT_EQ(r.sweeps, 0);  // no pair to sweep
}

TEST(Varimax, SimpleStructureIsLeftAlone) {
  Rot r(2, 2, 2);
  r.A(1, 1) = 1; r.A(2, 2) = 1;
  r.run();
  EXPECT_EQ(r.b, r.a);
  EXPECT_EQ(r.t, (std::vector<float>{1, 0, 0, 1}));
  EXPECT_EQ(r.v, (std::vector<float>{0.5f, 0.5f}));
  EXPECT_EQ(r.h, (std::vector<float>{1, 1}));
  EXPECT_EQ(r.sweeps, 1);  // one sweep finds no pair to rotate
}

TEST(Varimax, FortyFiveDegreeExample) {
  Rot r(2, 2, 3);
  r.A(1, 1) = 0.70711f; r.A(1, 2) = 0.70711f;
  r.A(2, 1) = 0.70711f; r.A(2, 2) = -0.70711f;
  r.run();
  const float tol = 10 * tol_sngl;  // the example's loadings carry 5 decimals
  EXPECT_NEAR(r.B(1, 1), 1.0f, tol);
  EXPECT_NEAR(r.B(1, 2), 0.0f, tol);
  EXPECT_NEAR(r.B(2, 1), 0.0f, tol);
  EXPECT_NEAR(r.B(2, 2), -1.0f, tol);
  EXPECT_NEAR(r.T(1, 1), 0.70711f, tol);
  EXPECT_NEAR(r.T(1, 2), -0.70711f, tol);
  EXPECT_NEAR(r.T(2, 1), 0.70711f, tol);
  EXPECT_NEAR(r.T(2, 2), 0.70711f, tol);
  EXPECT_NEAR(r.v[0], 0.5f, tol);
  EXPECT_NEAR(r.v[1], 0.5f, tol);
  EXPECT_GE(r.sweeps, 2);  // the rotation, then a sweep that finds it done
  EXPECT_LT(r.sweeps, 30);
}

// Rows keep their communality, b = a·t with t orthogonal, v as defined, the
// variances add up to the mean communality, and the criterion does not fall.
TEST(Varimax, RotationKeepsCommunalitiesAndRaisesTheCriterion) {
  struct Case { int n, m; double k; };
  for (const Case c : {Case{2, 2, 0.37}, Case{6, 2, 1.13}, Case{12, 3, 0.71}, Case{20, 4, 2.385},
                       Case{30, 6, 1.7}, Case{9, 9, 0.37}}) {
    SCOPED_TRACE("n " + std::to_string(c.n) + " m " + std::to_string(c.m));
    Rot r(c.n, c.m, c.n + 1);
    fill_sines(r, c.k);
    r.run();
    double sumh2 = 0;
    for (int i = 1; i <= c.n; ++i) {
      double a2 = 0, b2 = 0;
      for (int j = 1; j <= c.m; ++j) {
        a2 += static_cast<double>(r.A(i, j)) * r.A(i, j);
        b2 += static_cast<double>(r.B(i, j)) * r.B(i, j);
        double at = 0;
        for (int k = 1; k <= c.m; ++k) at += static_cast<double>(r.A(i, k)) * r.T(k, j);
        EXPECT_NEAR(r.B(i, j), at, 10 * tol_sngl) << "b = a·t at " << i << "," << j;
      }
      EXPECT_NEAR(r.h[i - 1], std::sqrt(a2), tol_sngl * std::sqrt(a2));
      EXPECT_NEAR(b2, a2, 10 * tol_sngl * a2) << "row " << i;
      sumh2 += static_cast<double>(r.h[i - 1]) * r.h[i - 1];
    }
    double sumv = 0;
    for (int j = 1; j <= c.m; ++j) {
      double s = 0;
      for (int i = 1; i <= c.n; ++i) s += static_cast<double>(r.B(i, j)) * r.B(i, j);
      EXPECT_NEAR(r.v[j - 1], s / c.n, tol_sngl * s);
      sumv += r.v[j - 1];
      for (int k = 1; k <= c.m; ++k) {
        double dot = 0;
        for (int i = 1; i <= c.m; ++i) dot += static_cast<double>(r.T(i, j)) * r.T(i, k);
        EXPECT_NEAR(dot, j == k ? 1.0 : 0.0, 10 * tol_sngl);
      }
    }
    EXPECT_NEAR(sumv, sumh2 / c.n, 10 * tol_sngl * sumv);
    const double before = criterion(c.n, c.m, [&](int i, int j) { return static_cast<double>(r.A(i, j)); });
    const double after = criterion(c.n, c.m, [&](int i, int j) { return static_cast<double>(r.B(i, j)); });
    EXPECT_GE(after, before - tol_sngl);
  }
}

// With two factors one sweep solves the problem: the result matches the best
// angle found by scanning every tenth of a milliradian.
TEST(Varimax, TwoFactorsReachTheBestAngle) {
  for (double k : {0.37, 1.13, 2.385}) {
    Rot r(15, 2, 15);
    fill_sines(r, k);
    r.run();
    double best = 0;
    const double pi = std::acos(-1.0);
    for (double phi = -pi / 4; phi <= pi / 4; phi += 1e-4) {
      const double c = std::cos(phi), s = std::sin(phi);
      best = std::max(best, criterion(15, 2, [&](int i, int j) {
        return j == 1 ? c * r.A(i, 1) + s * r.A(i, 2) : c * r.A(i, 2) - s * r.A(i, 1);
      }));
    }
    const double got = criterion(15, 2, [&](int i, int j) { return static_cast<double>(r.B(i, j)); });
    EXPECT_NEAR(got, best, 10 * tol_sngl) << "k " << k;
  }
}

TEST(Varimax, ZeroRowStaysZero) {
  Rot r(4, 2, 4);
  fill_sines(r, 0.71);
  r.A(3, 1) = 0; r.A(3, 2) = 0;
  r.run();
  EXPECT_EQ(r.h[2], 0.0f);
  EXPECT_EQ(r.B(3, 1), 0.0f);
  EXPECT_EQ(r.B(3, 2), 0.0f);
  for (float x : r.b) EXPECT_TRUE(std::isfinite(x));
  for (float x : r.v) EXPECT_TRUE(std::isfinite(x));
}

// An infinite loading leaves its factor's criterion undefined, so only the
// pair test can end the sweeps, and these nine slowly settling factors are
// still turning by more than 1e-4 radians after 29 sweeps.
TEST(VarimaxDeathTest, NoConvergenceIsFatalWithCode66) {
  testing_support::TempDir dir;
  const std::string out = dir.file("out");
  Rot r(45, 9, 45);
  fill_sines(r, 1.7);
  r.A(1, 1) = std::numeric_limits<float>::infinity();
  EXPECT_EXIT(
      {
        testing_support::ConsoleScript con("\n", out);
        r.run();
      },
      [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }, "");
  // the message, then the blank pause line
  EXPECT_EQ(testing_support::read_file(out), "\n >> sbr varimax: error    66\n \n");
}

}  // namespace
