#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "kernel/consts.h"
#include "kernel/crout.h"
#include "kernel/units.h"
#include "kernel/test_matrix.h"
#include "support/console_script.h"

namespace {

using kernel::tol_sngl;

using Mat = testing_support::TestMat;

using ConsoleCapture = testing_support::ConsoleScript;

// Determinant by Gaussian elimination with ordinary partial pivoting in long
// double: an independent check of crout's.
long double reference_det(Mat m) {
  const int n = m.n;
  std::vector<long double> w(static_cast<std::size_t>(n) * n);
  auto W = [&](int i, int j) -> long double& { return w[(i - 1) + static_cast<std::size_t>(j - 1) * n]; };
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) W(i, j) = m(i, j);
  long double det = 1;
  for (int k = 1; k <= n; ++k) {
    int p = k;
    for (int i = k + 1; i <= n; ++i)
      if (std::fabs(W(i, k)) > std::fabs(W(p, k))) p = i;
    if (p != k) {
      for (int j = 1; j <= n; ++j) std::swap(W(p, j), W(k, j));
      det = -det;
    }
    det *= W(k, k);
    for (int i = k + 1; i <= n; ++i) {
      const long double f = W(i, k) / W(k, k);
      for (int j = k; j <= n; ++j) W(i, j) -= f * W(k, j);
    }
  }
  return det;
}

// I + R/(2√n) with R uniform on [-1, 1]: well conditioned, determinant of
// moderate size at every order.
Mat near_identity(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  Mat m(n, n + 2);
  const float scale = 0.5f / std::sqrt(static_cast<float>(n));
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) m(i, j) = (i == j ? 1.0f : 0.0f) + scale * u(gen);
  return m;
}

// Largest |(A·X - I)(i, j)| over the columns listed (all when empty).
double residual(Mat& a, Mat& x, std::vector<int> cols = {}) {
  if (cols.empty())
    for (int j = 1; j <= a.n; ++j) cols.push_back(j);
  double worst = 0;
  for (int j : cols)
    for (int i = 1; i <= a.n; ++i) {
      double s = 0;
      for (int k = 1; k <= a.n; ++k) s += static_cast<double>(a(i, k)) * x(k, j);
      worst = std::max(worst, std::fabs(s - (i == j ? 1.0 : 0.0)));
    }
  return worst;
}

// Small matrices with their inverse and determinant worked by hand.
TEST(Crout, HandWorkedCases) {
  struct Case {
    const char* what;
    std::vector<float> rows, inverse_rows;
    float det;
  };
  const std::vector<Case> cases{
      {"example", {4, 7, 2, 6}, {0.6f, -0.7f, -0.2f, 0.4f}, 10},
      {"row exchange", {0, 1, 1, 0}, {0, 1, 1, 0}, -1},
      {"three by three", {2, 0, 1, 1, 3, 2, 1, 1, 2}, {2.0f / 3, 1.0f / 6, -0.5f, 0, 0.5f, -0.5f, -1.0f / 3, -1.0f / 3, 1}, 6},
      {"lower triangular", {2, 0, 0, 3, 4, 0, 1, 5, 0.5f}, {0.5f, 0, 0, -0.375f, 0.25f, 0, 2.75f, -2.5f, 2}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = c.rows.size() == 4 ? 2 : 3;
    Mat a(n, n);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) a(i, j) = c.rows[(i - 1) * n + (j - 1)];
    float det = 0;
    int ierr = -1;
    kernel::crout(a.a.data(), n, det, n, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(det, c.det, 10 * tol_sngl * std::fabs(c.det));
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) EXPECT_NEAR(a(i, j), c.inverse_rows[(i - 1) * n + (j - 1)], 10 * tol_sngl);
  }
}

TEST(Crout, OrderOneAndLeadingDimension) {
  Mat a(1, 3);
  a(1, 1) = 2.5f;
  a(2, 1) = 77.0f;  // below the matrix, inside the leading dimension
  a(3, 1) = 88.0f;
  float det = 0;
  int ierr = -1;
  kernel::crout(a.a.data(), 1, det, 3, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(det, 2.5f);
  EXPECT_EQ(a(1, 1), 0.4f);
  EXPECT_EQ(a(2, 1), 77.0f);
  EXPECT_EQ(a(3, 1), 88.0f);
}

// A·A⁻¹ = I and the determinant of an independent elimination, on well
// conditioned matrices and on plain random ones (which need pivoting).
TEST(Crout, RandomMatricesInverseAndDeterminant) {
  std::mt19937 gen(4711);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int n : {2, 3, 5, 10, 31, 64, 200}) {
    for (bool plain : {false, true}) {
      SCOPED_TRACE("order " + std::to_string(n) + (plain ? " plain" : " near identity"));
      Mat a = near_identity(n, 17u + static_cast<unsigned>(n));
      if (plain)
        for (int j = 1; j <= n; ++j)
          for (int i = 1; i <= n; ++i) a(i, j) = u(gen);
      if (plain && n > 31) continue;  // its determinant leaves the range of single precision
      const long double ref = reference_det(a);
      Mat x = a;
      float det = 0;
      int ierr = -1;
      kernel::crout(x.a.data(), n, det, x.ld, ierr);
      ASSERT_EQ(ierr, 0);
      // det is formed in double and rounded once to single
      EXPECT_NEAR(det, static_cast<double>(ref), 4 * tol_sngl * std::fabs(static_cast<double>(ref)));
      // condition of A times the single-precision rounding of the inverse
      double norm_a = 0, norm_x = 0;
      for (int i = 1; i <= n; ++i) {
        double ra = 0, rx = 0;
        for (int j = 1; j <= n; ++j) ra += std::fabs(a(i, j)), rx += std::fabs(x(i, j));
        norm_a = std::max(norm_a, ra), norm_x = std::max(norm_x, rx);
      }
      EXPECT_LE(residual(a, x), tol_sngl * norm_a * norm_x);
    }
  }
}

// At the largest order a rank-one update of the identity, A = I + u·vᵀ, whose
// determinant 1 + vᵀu and inverse I - u·vᵀ/(1 + vᵀu) are known in closed form.
// (Under the sanitizers a smaller order keeps the suite quick; the refusal
// cases below still take a matrix of the largest order through crout there.)
TEST(Crout, LargestOrderIsAccepted) {
  const int n = std::getenv("KORVEL_SANITIZED") ? 150 : kernel::crout_max;
  std::mt19937 gen(500);
  std::uniform_real_distribution<double> g(-1, 1);
  std::vector<double> u(n + 1), v(n + 1);
  double vu = 0;
  for (int i = 1; i <= n; ++i) {
    u[i] = g(gen);
    v[i] = g(gen) * 0.1;
    vu += v[i] * u[i];
  }
  Mat a(n, n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) a(i, j) = static_cast<float>((i == j ? 1.0 : 0.0) + u[i] * v[j]);
  float det = 0;
  int ierr = -1;
  kernel::crout(a.a.data(), n, det, n, ierr);
  ASSERT_EQ(ierr, 0);
  // a was rounded to single before the exact formulas apply: ten steps of the ladder for that
  EXPECT_NEAR(det, 1 + vu, 10 * tol_sngl * std::fabs(1 + vu));
  double worst = 0;
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i)
      worst = std::max(worst, std::fabs(a(i, j) - ((i == j ? 1.0 : 0.0) - u[i] * v[j] / (1 + vu))));
  EXPECT_LE(worst, 10 * tol_sngl);
}

TEST(Crout, LudcmpLubksbSolveAndTieRule) {
  // rows (1, 0.5) and (2, 1.5): both rows give a scaled pivot of 1 in column
  // 1, and the later one wins.
  std::vector<double> w{1, 2, 0.5, 1.5};
  int indx[2] = {0, 0};
  double vv[2], d = 0;
  int ierr = 7;
  kernel::ludcmp(w.data(), 2, 2, indx, vv, d, ierr);
  EXPECT_EQ(ierr, 7);  // untouched on success
  EXPECT_EQ(indx[0], 2);
  EXPECT_EQ(indx[1], 2);
  EXPECT_EQ(d, -1.0);
  EXPECT_EQ(w, (std::vector<double>{2, 0.5, 1.5, -0.25}));
  double bv[2] = {2.0, 4.75};  // A·(1.25, 1.5) with A = (1, 0.5; 2, 1.5)
  kernel::lubksb(w.data(), 2, 2, indx, bv);
  EXPECT_DOUBLE_EQ(bv[0], 1.25);
  EXPECT_DOUBLE_EQ(bv[1], 1.5);
}

TEST(Crout, LubksbAgainstKnownSolution) {
  const int n = 40, np = 45;
  std::mt19937 gen(99);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> a(static_cast<std::size_t>(np) * n), x(n), b(n, 0.0);
  for (auto& v : a) v = u(gen);
  for (auto& v : x) v = u(gen);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) b[i] += a[i + k * np] * x[k];
  std::vector<int> indx(n);
  std::vector<double> vv(n);
  double d = 0;
  int ierr = 0;
  kernel::ludcmp(a.data(), n, np, indx.data(), vv.data(), d, ierr);
  ASSERT_EQ(ierr, 0);
  kernel::lubksb(a.data(), n, np, indx.data(), b.data());
  for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i], x[i], 1e-10) << i;  // double precision, modest condition
}

// Singular without a zero row goes undetected: the zero pivot becomes 1e-20.
TEST(Crout, SingularWithoutZeroRowIsNotDetected) {
  Mat a(2, {1, 2, 2, 4});
  float det = 0;
  int ierr = -1;
  kernel::crout(a.a.data(), 2, det, 2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(det, -2e-20f);
  EXPECT_GT(std::fabs(a(1, 1)), 1e19f);
}

struct Refusal {
  const char* what;
  int n;
  int ierr;
  const char* message;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

class CroutRefusal : public ::testing::TestWithParam<Refusal> {};

// A refused matrix is left as it was, det too; the routine writes nothing
// (its caller pauses with the message); the next sound call succeeds.
TEST_P(CroutRefusal, ReturnsTheStatusAndLeavesMatrixAlone) {
  const Refusal& c = GetParam();
  Mat a(c.n, c.n);
  for (int j = 1; j <= c.n; ++j)
    for (int i = 1; i <= c.n; ++i) a(i, j) = (i == j ? 2.385f : 0.125f) * (i == 2 ? 0.0f : 1.0f);
  const std::vector<float> before = a.a;
  float det = 3.5f;
  int ierr = -1;
  ConsoleCapture con;
  kernel::crout(a.a.data(), c.n, det, c.n, ierr);
  EXPECT_EQ(ierr, c.ierr);
  EXPECT_EQ(det, 3.5f);
  EXPECT_TRUE(a.a == before);
  EXPECT_EQ(con.text(), "");
  EXPECT_EQ(kernel::crout_failure(ierr), c.message);

  Mat good(2, {4, 7, 2, 6});
  kernel::crout(good.a.data(), 2, det, 2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(det, 10.0f, 10 * tol_sngl);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CroutRefusal,
    ::testing::Values(Refusal{"zero_row", 4, 2, "*** singular matrix in crout ***"},
                      Refusal{"zero_row_at_largest_order", 500, 2, "*** singular matrix in crout ***"},
                      Refusal{"too_large", 501, 1, "*** matrix dimension too large for crout ***"}),
    [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.what); });

}  // namespace
