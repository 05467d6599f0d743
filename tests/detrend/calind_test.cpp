// calind: ratio indices and difference indices rescaled to the mean and
// standard deviation of the ratios, against the two forms computed plainly.
#include "detrend/calind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "detrend/curveoracle.h"

namespace {

namespace co = curveoracle;

struct IndexCase {
  const char* name;
  std::vector<float> x, f;
  int mode;
};
void PrintTo(const IndexCase& k, std::ostream* os) { *os << k.name; }


// Ratios x/f; with mode 2 the differences x - f moved to the mean and
// standard deviation (divisor n - 1) of those ratios.
co::Vec indices(const IndexCase& k) {
  const std::size_t n = k.x.size();
  co::Vec r(n), d(n), out(n);
  for (std::size_t i = 0; i < n; ++i) {
    r[i] = static_cast<double>(k.x[i]) / k.f[i];
    d[i] = static_cast<double>(k.x[i]) - k.f[i];
  }
  if (k.mode != 2) return r;
  const double mr = co::mean(r), sr = co::sdev(r), md = co::mean(d), sd = co::sdev(d);
  for (std::size_t i = 0; i < n; ++i) out[i] = (d[i] - md) / sd * sr + mr;
  return out;
}

class Calind : public ::testing::TestWithParam<IndexCase> {};

TEST_P(Calind, RatiosOrRescaledDifferences) {
  const IndexCase& k = GetParam();
  std::vector<float> x = k.x;
  detrend::calind(x, k.f, static_cast<int>(x.size()), k.mode);
  const co::Vec want = indices(k);
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(x[i], want[i], 4e-6 * std::fabs(want[i])) << i + 1;
}

const std::vector<float> ring{1.42f, 1.18f, 1.35f, 0.97f, 1.06f, 0.88f, 0.93f, 0.71f, 0.84f, 0.69f, 0.77f, 0.62f};
const std::vector<float> curve{1.40f, 1.29f, 1.19f, 1.10f, 1.02f, 0.95f, 0.89f, 0.84f, 0.79f, 0.75f, 0.72f, 0.69f};
const std::vector<float> flat(12, 0.925f);

INSTANTIATE_TEST_SUITE_P(Cases, Calind,
                         ::testing::Values(IndexCase{"ratios", ring, curve, 1},
                                           IndexCase{"modeZeroIsRatios", ring, curve, 0},
                                           IndexCase{"modeThreeIsRatios", ring, curve, 3},
                                           IndexCase{"differences", ring, curve, 2},
                                           IndexCase{"differencesAgainstAFlatCurve", ring, flat, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Calind, DifferencesKeepTheRatiosMeanAndSpreadAndThePatternOfXMinusF) {
  std::vector<float> x = ring;
  const int n = static_cast<int>(x.size());
  detrend::calind(x, curve, n, 2);
  co::Vec r(n), d(n), got(x.begin(), x.end());
  for (int i = 0; i < n; ++i) {
    r[i] = static_cast<double>(ring[i]) / curve[i];
    d[i] = static_cast<double>(ring[i]) - curve[i];
  }
  EXPECT_NEAR(co::mean(got), co::mean(r), 1e-6);
  EXPECT_NEAR(co::sdev(got), co::sdev(r), 1e-6);
  // a positive linear image of x - f: every step scales by sd(r)/sd(d)
  const double scale = co::sdev(r) / co::sdev(d);
  for (int i = 1; i < n; ++i) EXPECT_NEAR(got[i] - got[i - 1], (d[i] - d[i - 1]) * scale, 1e-5) << i + 1;
}

TEST(Calind, ACurveEqualToTheSeriesGivesOnesInBothModes) {
  for (int mode : {1, 2}) {
    std::vector<float> x = ring;
    detrend::calind(x, ring, static_cast<int>(x.size()), mode);
    for (float v : x) EXPECT_FLOAT_EQ(v, 1.0f) << mode;
  }
}

TEST(Calind, DifferencesOfASeriesWithoutSpreadAreItsMeanRatio) {
  // series and curve both constant: ratios and differences have no spread,
  // and every index is the mean ratio
  std::vector<float> x(8, 1.3f);
  const std::vector<float> f(8, 0.8f);
  detrend::calind(x, f, 8, 2);
  for (float v : x) EXPECT_FLOAT_EQ(v, 1.3f / 0.8f);
}

}  // namespace
