// nowacki: running means, standard errors and growth changes against the
// formulas in double, with and without the three-point smoothing; with the
// plot switch on, the release page of the series.
#include "autoregression/nowacki.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/consts.h"
#include "plots/fixture.h"
#include "state/icommands.h"

namespace {

constexpr float sentinel = 777.0f;  // a cell nowacki must not write

struct Vectors {
  std::vector<float> x, rm, se, pgc;
  explicit Vectors(const std::vector<float>& v)
      : x(v), rm(kernel::maxlen, sentinel), se(kernel::maxlen, sentinel), pgc(kernel::maxlen, sentinel) {
    x.resize(kernel::maxlen, sentinel);
  }
};

std::vector<float> wavy(int n) {
  std::vector<float> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = 1.3f + 0.4f * std::sin(0.37f * i) + 0.002f * i;
  return v;
}

class Nowacki : public ::testing::Test {};

// 100 years smoothed, w = 10: 98 values from the second year, 89 running
// means, 79 growth changes; nothing beyond them is written.
TEST_F(Nowacki, HundredYearsSmoothed) {
  const std::vector<float> orig = wavy(100);
  Vectors v(orig);
  int first = 1701, n = 100, plotsw = 0;
  autoregression::nowacki(2, v.x, "ABC01   ", first, n, 10, 25, 2, 'y', v.rm, v.se, v.pgc, kernel::maxlen, plotsw, false);
  EXPECT_EQ(n, 98);
  EXPECT_EQ(first, 1702);
  EXPECT_EQ(plotsw, 0);
  std::vector<double> s(98);
  for (int i = 0; i < 98; ++i) {
    const auto k = static_cast<std::size_t>(i);
    s[k] = 0.25 * orig[k] + 0.5 * orig[k + 1] + 0.25 * orig[k + 2];
    EXPECT_NEAR(v.x[k], s[k], 1e-6);
  }
  std::vector<double> rm(89), se(89);
  for (int j = 0; j < 89; ++j) {
    const auto k = static_cast<std::size_t>(j);
    double sum = 0, ss = 0;
    for (int i = j; i < j + 10; ++i) sum += s[static_cast<std::size_t>(i)];
    rm[k] = sum / 10;
    for (int i = j; i < j + 10; ++i) ss += (s[static_cast<std::size_t>(i)] - rm[k]) * (s[static_cast<std::size_t>(i)] - rm[k]);
    se[k] = std::sqrt(ss / 9) / std::sqrt(10.0);
    EXPECT_NEAR(v.rm[k], rm[k], 2e-6);
    EXPECT_NEAR(v.se[k], se[k], 2e-6);
  }
  EXPECT_EQ(v.rm[98], sentinel);  // rm(90..98) keep the smoothing's scratch values
  EXPECT_EQ(v.se[89], sentinel);
  for (int j = 0; j < 79; ++j) {
    const auto k = static_cast<std::size_t>(j);
    EXPECT_NEAR(v.pgc[k], (rm[k + 10] - rm[k]) / rm[k], 5e-6);
  }
  EXPECT_EQ(v.pgc[79], sentinel);
  EXPECT_EQ(v.x[98], orig[98]);  // the last two cells of x are left as they were
}

// Without smoothing: n, first and x unchanged; w = 5 over 20 years.
TEST_F(Nowacki, UnsmoothedKeepsTheSeries) {
  const std::vector<float> orig{2.385f, 1.25f, 0.75f, 3.5f, 1.0f, 2.0f, 2.5f, 1.5f, 0.5f, 1.75f,
                                2.25f,  3.0f,  1.2f,  0.9f, 1.1f, 2.6f, 2.2f, 1.9f, 1.4f, 1.6f};
  for (const char pref : {'N', 'n', ' ', 'x'}) {
    Vectors v(orig);
    int first = 1850, n = 20, plotsw = 0;
    autoregression::nowacki(2, v.x, "ABC01   ", first, n, 5, 25, 2, pref, v.rm, v.se, v.pgc, kernel::maxlen, plotsw, false);
    EXPECT_EQ(n, 20);
    EXPECT_EQ(first, 1850);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(v.x[i], orig[i]);
    // window 1: 2.385 1.25 0.75 3.5 1.0, mean 1.777, sum of squares 5.27458
    EXPECT_NEAR(v.rm[0], 1.777, 1e-6);
    EXPECT_NEAR(v.se[0], std::sqrt(5.27458 / 4) / std::sqrt(5.0), 1e-5);
    // window 6: 2.0 2.5 1.5 0.5 1.75, mean 1.65: pgc(1) = (1.65 - 1.777) / 1.777
    EXPECT_NEAR(v.pgc[0], (1.65 - 1.777) / 1.777, 1e-6);
    EXPECT_EQ(v.rm[16], sentinel);   // 16 running means
    EXPECT_EQ(v.pgc[11], sentinel);  // 11 growth changes
  }
}

// Short series: smoothing lowers n and raises first even below 3 values; no
// window fits a series shorter than w; no cell is written past the values.
TEST_F(Nowacki, ShortSeries) {
  struct Case {
    int n;
    char pref;
    int n_after, first_after, nrm, npgc;
  };
  for (const Case& c : std::vector<Case>{{2, 'Y', 0, 1901, 0, 0},
                                         {1, 'y', -1, 1901, 0, 0},
                                         {9, 'N', 9, 1900, 0, 0},
                                         {10, 'N', 10, 1900, 1, 0},
                                         {23, 'N', 23, 1900, 14, 4},
                                         {24, 'N', 24, 1900, 15, 5}}) {
    SCOPED_TRACE(c.n);
    Vectors v(wavy(c.n));
    int first = 1900, n = c.n, plotsw = 0;
    autoregression::nowacki(2, v.x, "S", first, n, 10, 25, 2, c.pref, v.rm, v.se, v.pgc, kernel::maxlen, plotsw, false);
    EXPECT_EQ(n, c.n_after);
    EXPECT_EQ(first, c.first_after);
    EXPECT_EQ(v.rm[static_cast<std::size_t>(c.nrm)], sentinel);
    if (c.nrm > 0) {
      EXPECT_NE(v.rm[static_cast<std::size_t>(c.nrm - 1)], sentinel);
    }
    EXPECT_EQ(v.pgc[static_cast<std::size_t>(c.npgc)], sentinel);
    if (c.npgc > 0) {
      EXPECT_NE(v.pgc[static_cast<std::size_t>(c.npgc - 1)], sentinel);
    }
  }
}

// A window of zeros: the growth change over it is undefined (-99), never a
// division by zero.
TEST_F(Nowacki, ZeroRunningMean) {
  std::vector<float> x(30, 1.0f);
  for (int i = 0; i < 5; ++i) x[static_cast<std::size_t>(i)] = 0.0f;
  Vectors v(x);
  int first = 1900, n = 30, plotsw = 0;
  autoregression::nowacki(2, v.x, "S", first, n, 5, 25, 2, 'N', v.rm, v.se, v.pgc, kernel::maxlen, plotsw, false);
  EXPECT_EQ(v.rm[0], 0.0f);
  EXPECT_EQ(v.pgc[0], kernel::undefined);
  for (std::size_t j = 1; j < 21; ++j) EXPECT_TRUE(std::isfinite(v.pgc[j])) << j;
}

// A count beyond the room of the vectors is cut to it.
TEST_F(Nowacki, CountCutToTheRoom) {
  std::vector<float> x(40, 1.0f), rm(40, sentinel), se(40, sentinel), pgc(40, sentinel);
  int first = 1900, n = 5000, plotsw = 0;
  autoregression::nowacki(2, x, "S", first, n, 5, 25, 2, 'N', rm, se, pgc, kernel::maxlen, plotsw, false);
  EXPECT_EQ(n, 40);
  EXPECT_EQ(rm[35], 1.0f);
}

using plots_test::PlotTest;
class NowackiPlot : public PlotTest {};

// With the plot switch on, the page of the series: index years from the
// first smoothed year + w - 1, the growth changes as computed, the method of
// standdyn, and "n" clears the switch.
TEST_F(NowackiPlot, PageOfTheSeries) {
  Vectors v(wavy(100));
  int first = 1701, n = 100, plotsw = 1;
  answers("n\n");
  autoregression::nowacki(3, v.x, "ABC01   ", first, n, 10, 25, 2, 'y', v.rm, v.se, v.pgc, kernel::maxlen, plotsw, false);
  EXPECT_EQ(plotsw, 0);
  const auto ls = lines();
  ASSERT_GE(ls.size(), 1u);
  EXPECT_EQ(ls[0].call.x.size(), 79u);
  EXPECT_EQ(ls[0].call.x.front(), 1711);  // the first measured year + 10
  const auto tx = of("mtex");
  ASSERT_FALSE(tx.empty());
  EXPECT_EQ(tx[0].text[1], "rm: 10yr.  pg:  25%  se:  2 se  bf: y");
  const auto lb = of("lab");
  ASSERT_EQ(lb.size(), 2u);
  EXPECT_EQ(lb[0].text[2], "ABC01 running mean growth series");
  EXPECT_EQ(lb[1].text[0], "years");
  EXPECT_EQ(lb[1].text[1], "relative growth");
}

}  // namespace
