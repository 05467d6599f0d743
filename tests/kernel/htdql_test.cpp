#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "kernel/consts.h"
#include "kernel/htdql.h"
#include "kernel/test_matrix.h"

namespace {

using kernel::tol_sngl;

using Mat = testing_support::TestMat;

struct Eig {
  int n;  // the order, or 0 when htdql failed
  std::vector<float> d, e;
  Mat z;
};

Eig run_htdql(Mat z) {
  Eig r{z.n, std::vector<float>(z.n), std::vector<float>(z.n), z};
  if (!kernel::htdql(r.n, r.z.ld, r.d.data(), r.e.data(), r.z.a.data())) r.n = 0;
  return r;
}

Mat random_symmetric(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  Mat m(n, n + 3);  // leading dimension larger than the order
  for (int j = 1; j <= n; ++j)
    for (int i = j; i <= n; ++i) m(i, j) = m(j, i) = u(gen);
  return m;
}

// Eigenvalues of a symmetric matrix by cyclic Jacobi rotations in double: a
// slow, independent oracle.
std::vector<double> jacobi_eigenvalues(Mat m) {
  const int n = m.n;
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  auto A = [&](int i, int j) -> double& { return a[(i - 1) + static_cast<std::size_t>(j - 1) * n]; };
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) A(i, j) = m(i, j);
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0;
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i < j; ++i) off += A(i, j) * A(i, j);
    if (off < 1e-30) break;
    for (int p = 1; p < n; ++p) {
      for (int q = p + 1; q <= n; ++q) {
        if (A(p, q) == 0) continue;
        const double theta = (A(q, q) - A(p, p)) / (2 * A(p, q));
        const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (int k = 1; k <= n; ++k) {  // columns p, q
          const double kp = A(k, p), kq = A(k, q);
          A(k, p) = c * kp - s * kq;
          A(k, q) = s * kp + c * kq;
        }
        for (int k = 1; k <= n; ++k) {  // rows p, q
          const double pk = A(p, k), qk = A(q, k);
          A(p, k) = c * pk - s * qk;
          A(q, k) = s * pk + c * qk;
        }
      }
    }
  }
  std::vector<double> ev(n);
  for (int i = 1; i <= n; ++i) ev[i - 1] = A(i, i);
  std::sort(ev.begin(), ev.end(), std::greater<>());
  return ev;
}

TEST(Htdql, TwoByTwoExample) {
  Mat m(2, 2);
  m(1, 1) = 1; m(2, 2) = 1; m(2, 1) = 0.5f; m(1, 2) = 0.5f;
  Eig r = run_htdql(m);
  ASSERT_EQ(r.n, 2);
  EXPECT_NEAR(r.d[0], 1.5f, tol_sngl);
  EXPECT_NEAR(r.d[1], 0.5f, tol_sngl);
  const float s = std::sqrt(0.5f);
  EXPECT_NEAR(std::fabs(r.z(1, 1)), s, tol_sngl);
  EXPECT_NEAR(r.z(2, 1), r.z(1, 1), tol_sngl);   // (±s, ±s) for 1.5
  EXPECT_NEAR(std::fabs(r.z(1, 2)), s, tol_sngl);
  EXPECT_NEAR(r.z(2, 2), -r.z(1, 2), tol_sngl);  // (±s, ∓s) for 0.5
  int sgn[2];
  kernel::gmas(r.z.a.data(), 2, 1, 2, sgn);
  EXPECT_NEAR(r.z(1, 1), 0.70711f, 1e-5f);
  EXPECT_NEAR(r.z(2, 1), 0.70711f, 1e-5f);
}

TEST(Htdql, DiagonalComesBackSortedWithPermutedIdentity) {
  const float diag[] = {2.385f, -1.25f, 7.5f, 0.125f, -3.75f};
  const int order[] = {3, 1, 4, 2, 5};  // row of the 1 in each sorted column
  Mat m(5, 5);
  for (int i = 1; i <= 5; ++i) m(i, i) = diag[i - 1];
  Eig r = run_htdql(m);
  ASSERT_EQ(r.n, 5);
  for (int j = 1; j <= 5; ++j) {
    EXPECT_EQ(r.d[j - 1], diag[order[j - 1] - 1]) << "column " << j;
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(r.z(i, j), i == order[j - 1] ? 1.0f : 0.0f) << i << "," << j;
  }
}

TEST(Htdql, EqualEigenvaluesFollowTheLaterWinsRule) {
  // diag(3, 3, 1): the selection takes the later of equal values, so the
  // first two columns change places.
  Mat m(3, 3);
  m(1, 1) = 3; m(2, 2) = 3; m(3, 3) = 1;
  Eig r = run_htdql(m);
  ASSERT_EQ(r.n, 3);
  EXPECT_EQ(r.d, (std::vector<float>{3, 3, 1}));
  EXPECT_EQ(r.z(2, 1), 1.0f);
  EXPECT_EQ(r.z(1, 2), 1.0f);
  EXPECT_EQ(r.z(3, 3), 1.0f);
}

TEST(Htdql, OrderOne) {
  Mat m(1, 1);
  m(1, 1) = 2.385f;
  Eig r = run_htdql(m);
  ASSERT_EQ(r.n, 1);
  EXPECT_EQ(r.d[0], 2.385f);
  EXPECT_EQ(r.z(1, 1), 1.0f);
}

TEST(Htdql, StrictUpperTriangleIsNeverRead) {
  for (int n : {2, 3, 6, 17}) {
    Mat a = random_symmetric(n, 11 + n);
    Mat b = a;
    for (int j = 2; j <= n; ++j)
      for (int i = 1; i < j; ++i) b(i, j) = 1e6f * static_cast<float>(i * 7 - j * 3);
    Eig ra = run_htdql(a), rb = run_htdql(b);
    EXPECT_EQ(ra.d, rb.d) << "order " << n;
    EXPECT_EQ(ra.z.a, rb.z.a) << "order " << n;
  }
}

// A·v = λ·v, orthonormal vectors, descending values, trace and Frobenius norm
// kept, and (up to order 30) the values of an independent Jacobi solver.
TEST(Htdql, RandomSymmetricMatrices) {
  std::vector<int> orders{2, 3, 4, 5, 8, 13, 30, 64, 100, 200};
  for (int n : orders) {
    SCOPED_TRACE("order " + std::to_string(n));
    Mat a = random_symmetric(n, 1000u + static_cast<unsigned>(n));
    Eig r = run_htdql(a);
    ASSERT_EQ(r.n, n);
    double norm = 0;  // the spectral norm, from the results
    for (float x : r.d) norm = std::max(norm, std::fabs(static_cast<double>(x)));
    // Householder and QL in single precision: rounding errors of size ε·‖A‖
    // (ε = 6e-8) that add up like a random walk over the order.
    const double tol = tol_sngl * std::sqrt(static_cast<double>(n)) * norm;
    double worst_res = 0, worst_orth = 0, trace = 0, fro = 0, sum = 0, sum2 = 0;
    for (int j = 1; j <= n; ++j) {
      if (j > 1) {
        EXPECT_GE(r.d[j - 2], r.d[j - 1]);
      }
      for (int i = 1; i <= n; ++i) {
        double av = 0;
        for (int k = 1; k <= n; ++k) av += static_cast<double>(a(i, k)) * r.z(k, j);
        worst_res = std::max(worst_res, std::fabs(av - static_cast<double>(r.d[j - 1]) * r.z(i, j)));
      }
      for (int k = 1; k <= j; ++k) {
        double dot = 0;
        for (int i = 1; i <= n; ++i) dot += static_cast<double>(r.z(i, j)) * r.z(i, k);
        worst_orth = std::max(worst_orth, std::fabs(dot - (j == k ? 1.0 : 0.0)));
      }
      trace += a(j, j);
      for (int i = 1; i <= n; ++i) fro += static_cast<double>(a(i, j)) * a(i, j);
      sum += r.d[j - 1];
      sum2 += static_cast<double>(r.d[j - 1]) * r.d[j - 1];
    }
    EXPECT_LE(worst_res, tol);
    EXPECT_LE(worst_orth, tol_sngl * n);
    EXPECT_NEAR(sum, trace, tol);
    // Σλ² moves by Σ 2·λ·δλ, each δλ within tol and of random sign.
    EXPECT_NEAR(sum2, fro, 2 * tol * std::sqrt(fro));
    if (n <= 30) {
      std::vector<double> ref = jacobi_eigenvalues(a);
      for (int j = 1; j <= n; ++j) EXPECT_NEAR(r.d[j - 1], ref[j - 1], tol) << "eigenvalue " << j;
    }
  }
}

// A correlation matrix, as the principal-component analysis passes it: values
// in [0, n] summing to n, loadings sign-fixed afterwards.
TEST(Htdql, CorrelationMatrixThenSignFix) {
  const int n = 12, years = 40;
  std::mt19937 gen(533);
  std::normal_distribution<double> g(0, 1);
  std::vector<double> x(static_cast<std::size_t>(n) * years);
  for (int t = 0; t < years; ++t) {
    const double common = g(gen);
    for (int s = 0; s < n; ++s) x[s * years + t] = 0.8 * common + g(gen);
  }
  Mat c(n, n);
  for (int p = 0; p < n; ++p)
    for (int q = 0; q < n; ++q) {
      double mp = 0, mq = 0, spq = 0, spp = 0, sqq = 0;
      for (int t = 0; t < years; ++t) mp += x[p * years + t], mq += x[q * years + t];
      mp /= years, mq /= years;
      for (int t = 0; t < years; ++t) {
        const double dp = x[p * years + t] - mp, dq = x[q * years + t] - mq;
        spq += dp * dq, spp += dp * dp, sqq += dq * dq;
      }
      c(p + 1, q + 1) = static_cast<float>(spq / std::sqrt(spp * sqq));
    }
  Eig r = run_htdql(c);
  ASSERT_EQ(r.n, n);
  double sum = 0;
  for (float v : r.d) {
    EXPECT_GT(v, -tol_sngl * n);
    sum += v;
  }
  EXPECT_NEAR(sum, n, tol_sngl * n * n);
  Mat before = r.z;
  std::vector<int> sgn(n, 0);
  kernel::gmas(r.z.a.data(), n, n, n, sgn.data());
  for (int j = 1; j <= n; ++j) {
    double pos = 0, neg = 0;
    for (int i = 1; i <= n; ++i) {
      EXPECT_EQ(r.z(i, j), sgn[j - 1] * before(i, j));
      (r.z(i, j) >= 0 ? pos : neg) += static_cast<double>(r.z(i, j)) * r.z(i, j);
    }
    EXPECT_GE(pos, neg) << "column " << j;
    ASSERT_TRUE(sgn[j - 1] == 1 || sgn[j - 1] == -1);
  }
  // The common signal loads every series with the same sign: positive after the fix.
  for (int i = 1; i <= n; ++i) EXPECT_GT(r.z(i, 1), 0.0f);
}

TEST(Gmas, ColumnCases) {
  struct Case {
    std::vector<float> col;
    int sgn;
  };
  const std::vector<Case> cases{
      {{0.6f, -0.6f}, 1},              // balanced: kept
      {{0.1f, 0.2f, -0.5f}, -1},       // negative side dominates: negated
      {{-0.1f, -0.2f, 0.5f}, 1},
      {{0.0f, 0.0f, 0.0f}, 1},
      {{-2.385f}, -1},
      {{0.0f, 0.3f, -0.4f, 0.05f}, -1},
  };
  // All the cases side by side as the columns of one matrix, leading dimension 5.
  const int ld = 5, m = static_cast<int>(cases.size());
  std::vector<float> a(static_cast<std::size_t>(ld) * m, 9.5f);
  for (int j = 0; j < m; ++j)
    for (std::size_t i = 0; i < cases[j].col.size(); ++i) a[i + j * ld] = cases[j].col[i];
  std::vector<int> sgn(m, 0);
  for (int j = 0; j < m; ++j) {
    // each column treated over its own rows
    kernel::gmas(a.data() + j * ld, static_cast<int>(cases[j].col.size()), 1, ld, sgn.data() + j);
    EXPECT_EQ(sgn[j], cases[j].sgn) << "case " << j;
    for (std::size_t i = 0; i < cases[j].col.size(); ++i)
      EXPECT_EQ(a[i + j * ld], cases[j].sgn * cases[j].col[i]) << "case " << j << " row " << i;
    for (int i = static_cast<int>(cases[j].col.size()); i < ld; ++i) EXPECT_EQ(a[i + j * ld], 9.5f);
  }
  // A zero in a negated column becomes a negative zero.
  EXPECT_TRUE(std::signbit(a[0 + 5 * ld]));
}

TEST(Gmas, SeveralColumnsInOneCall) {
  // rows 1..3 of a 4-row store; columns 1..2 treated, column 3 left alone
  std::vector<float> a{0.1f, 0.2f, -0.5f, 7.0f,   0.6f, -0.6f, 0.0f, 7.0f,   -1.0f, -1.0f, -1.0f, 7.0f};
  int sgn[3] = {0, 0, 0};
  kernel::gmas(a.data(), 3, 2, 4, sgn);
  EXPECT_EQ(a, (std::vector<float>{-0.1f, -0.2f, 0.5f, 7.0f, 0.6f, -0.6f, 0.0f, 7.0f, -1.0f, -1.0f, -1.0f, 7.0f}));
  EXPECT_EQ(sgn[0], -1);
  EXPECT_EQ(sgn[1], 1);
  EXPECT_EQ(sgn[2], 0);
}

}  // namespace
