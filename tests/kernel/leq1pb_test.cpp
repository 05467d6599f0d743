/*
 * Checks the symmetric positive definite band solver leq1pb and its factoring step ludapb against
 * dense matrices. Each random matrix is built dense, solved exactly by spline_oracle's long double
 * dense_solve, and packed into band storage for the kernel. The factor's product with its
 * transpose must give the matrix back, and matrices that are not positive definite must report
 * ier_not_pd and leave the right-hand side as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/leq1pb.h"
#include "support/spline_oracle.h"

namespace {

// A random symmetric band matrix of n rows and nc codiagonals, made positive
// definite by a dominant diagonal, as a dense matrix.
spline_oracle::Matrix random_band(int n, int nc, std::mt19937& gen, double margin) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  spline_oracle::Matrix a(n, std::vector<long double>(n, 0.0L));
  for (int i = 0; i < n; ++i)
    for (int j = std::max(0, i - nc); j < i; ++j) a[i][j] = a[j][i] = u(gen);
  for (int i = 0; i < n; ++i) {
    long double off = 0.0L;
    for (int j = 0; j < n; ++j)
      if (j != i) off += std::fabs(a[i][j]);
    // The diagonal exceeds the sum of its row's off-diagonal magnitudes by at least margin, so the
    // symmetric matrix is strictly diagonally dominant with a positive diagonal, hence positive
    // definite; a small margin gives a worse-conditioned system.
    a[i][i] = off + margin + std::fabs(u(gen));
  }
  return a;
}

// The band storage of a dense matrix, leading dimension lda; the corner
// before column 1 is filled with rubbish the decomposition must clear.
std::vector<double> to_band(const spline_oracle::Matrix& a, int lda, int nc) {
  const int n = static_cast<int>(a.size()), k = nc + 1;
  // The band is lda rows by nc+1 columns, column-major; rows n..lda-1 stay zero when lda is larger
  // than n.
  std::vector<double> band(static_cast<std::size_t>(lda) * k, 0.0);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= k; ++j) {
      // Band column k holds the diagonal and column j holds matrix column i-k+j; for n 1, nc 2 (k
      // 3) slots j 1 and 2 fall before column 1 and get 987.5.
      const int col = i - k + j;
      band[(i - 1) + (j - 1) * lda] = col >= 1 ? static_cast<double>(a[i - 1][col - 1]) : 987.5;
    }
  return band;
}

TEST(Leq1pb, AgreesWithADenseSolveOnRandomBandSystems) {
  std::mt19937 gen(2385);
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  struct Case { int n, nc, lda, leading_zeros; double margin; };
  const Case cases[] = {
      {1, 0, 1, 0, 0.5},  {1, 2, 3, 0, 0.5},   {2, 2, 2, 0, 0.1},  {7, 1, 9, 0, 0.05},
      {12, 2, 12, 3, 0.01}, {40, 2, 45, 0, 0.001}, {33, 3, 33, 5, 0.2}, {25, 5, 30, 0, 0.01},
      {60, 4, 60, 59, 0.3},
  };
  for (const Case& k : cases) {
    const spline_oracle::Matrix a = random_band(k.n, k.nc, gen, k.margin);
    std::vector<long double> bl(k.n);
    std::vector<double> b(k.n);
    for (int i = 0; i < k.n; ++i) {
      // Some cases start b with zeros, up to all but the last of 60 entries.
      b[i] = i < k.leading_zeros ? 0.0 : u(gen);
      bl[i] = b[i];
    }
    const std::vector<long double> want = spline_oracle::dense_solve(a, bl);
    std::vector<double> band = to_band(a, k.lda, k.nc);
    int ier = -1;
    kernel::leq1pb(band, k.lda, k.n, k.nc, b, ier);
    ASSERT_EQ(ier, 0) << k.n << " " << k.nc;
    for (int i = 0; i < k.n; ++i)
      EXPECT_NEAR(b[i], static_cast<double>(want[i]), 1e-12 * (1.0 + std::fabs(static_cast<double>(want[i]))))
          << "n " << k.n << " nc " << k.nc << " i " << i;
  }
}

TEST(Leq1pb, FactorTimesItsTransposeGivesTheMatrixBack) {
  std::mt19937 gen(11);
  const int n = 15, nc = 3, k = nc + 1;
  const spline_oracle::Matrix a = random_band(n, nc, gen, 0.05);
  std::vector<double> band = to_band(a, n, nc);
  int ier = -1;
  kernel::ludapb(band, n, n, nc, ier);
  ASSERT_EQ(ier, 0);
  // L(i, c): off the diagonal as stored, on it the root of the pivot.
  auto l = [&](int i, int c) -> double {
    // This inverts the band mapping col = i-k+j, so c outside i-nc..i is zero in L.
    const int j = c - i + k;
    if (j < 1 || j > k) return 0.0;
    const double v = band[(i - 1) + (j - 1) * n];
    // The diagonal slot holds the reciprocal of L's diagonal, so it is inverted back here.
    return j == k ? 1.0 / v : v;
  };
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double s = 0.0;
      // Summing L(i,c)·L(j,c) over c gives entry (i,j) of L times its transpose.
      for (int c = 1; c <= n; ++c) s += l(i, c) * l(j, c);
      EXPECT_NEAR(s, static_cast<double>(a[i - 1][j - 1]), 1e-12) << i << " " << j;
    }
}

TEST(Leq1pb, MatrixNotPositiveDefiniteLeavesTheRightHandSide) {
  struct Case { spline_oracle::Matrix a; };
  const std::vector<spline_oracle::Matrix> cases = {
      {{2.0L, 1.0L, 0.0L}, {1.0L, -3.0L, 1.0L}, {0.0L, 1.0L, 2.0L}},   // a negative pivot
      {{1.0L, 1.0L, 0.0L}, {1.0L, 1.0L, 0.5L}, {0.0L, 0.5L, 4.0L}},    // a zero pivot
      {{1.0L, 2.0L, 0.0L}, {2.0L, 1.0L, 0.0L}, {0.0L, 0.0L, 1.0L}},    // indefinite
  };
  for (const auto& a : cases) {
    std::vector<double> band = to_band(a, 3, 1);
    std::vector<double> b = {1.5, -2.25, 0.75};
    int ier = 0;
    kernel::leq1pb(band, 3, 3, 1, b, ier);
    EXPECT_EQ(ier, kernel::ier_not_pd);
    // Exact equality: a failed factorization must not touch b at all.
    EXPECT_EQ(b, (std::vector<double>{1.5, -2.25, 0.75}));
  }
}

}  // namespace
