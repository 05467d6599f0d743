// rbar: the all-series rbar against pair correlations computed here in
// double, the overlap rule, ties, the statistics of the correlation summary,
// the report and console lines, and the percentages at full capacity.
#include "signal/rbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fixture.h"
#include "kernel/consts.h"
#include "state/store.h"
#include "signal/corsum.h"
#include "signal/paircor.h"
#include "signal/sigreport.h"

using sigtest::Capture;
using sigtest::corr;
using sigtest::fixed;
using sigtest::Table;
using sigtest::tree;

namespace {

// The stage's two steps: the statistics, then their console lines and report section.
void rbar(const kernel::MatView<const float>& xv, const kernel::MatView<const int>& iyrv,
          const std::vector<std::string>& ids, int nser, int unit, float& rb) {
  const signals::Rbarsum s = signals::rbarsum(xv, iyrv, nser);
  rb = s.stats.mean;
  signals::rbar_report(unit, s, ids);
}

// float pearsn against the double oracle: sums of up to 100 single-precision
// products lose a few units in the sixth digit
constexpr double tol_r = 10 * kernel::tol_sngl;

// Mean, sd, skewness and kurtosis of a set of correlations by the two-pass
// definitions (not the power-sum forms the program uses).
struct Oracle {
  double mean, sd, se, skew, kurt;
};
Oracle oracle(const std::vector<double>& r) {
  const double n = static_cast<double>(r.size());
  double m = 0;
  for (double v : r) m += v;
  m /= n;
  double m2 = 0, m3 = 0, m4 = 0;
  for (double v : r) {
    m2 += (v - m) * (v - m);
    m3 += std::pow(v - m, 3);
    m4 += std::pow(v - m, 4);
  }
  const double sd = std::sqrt(m2 / (n - 1));
  return {m, sd, sd / std::sqrt(n), n * m3 / ((n - 1) * (n - 2) * std::pow(sd, 3)),
          n * m4 / ((n - 2) * (n - 3) * std::pow(sd, 4))};
}

// "series  A01        and  B01             70 years" as the min/max lines show a pair
std::string pair(const std::string& a, const std::string& b, int years) {
  char n[16];
  std::snprintf(n, sizeof n, "%7d", years);
  return (a + "        ").substr(0, 8) + "   and  " + (b + "        ").substr(0, 8) + n;
}

std::string at_column(std::string text, int col, const std::string& field) {
  text.resize(static_cast<std::size_t>(col - 1), ' ');
  return text + field;
}

}  // namespace

TEST(Rbar, ThreeSeriesGiveTheMeanOfTheirPairCorrelations) {
  Table t(200, 5, 1900);
  t.add("A01", 1900, 1979, tree(1, 0.8));
  t.add("B01", 1910, 1989, tree(2, 1.1));
  t.add("C01", 1950, 1999, tree(3, 0.6));
  // pairs over their common years: 70, 30 and 40 years
  const double r12 = corr(t, 1, 2, 1910, 1979), r13 = corr(t, 1, 3, 1950, 1979), r23 = corr(t, 2, 3, 1950, 1989);
  const double mean = (r12 + r13 + r23) / 3;
  const double sd = std::sqrt(((r12 - mean) * (r12 - mean) + (r13 - mean) * (r13 - mean) + (r23 - mean) * (r23 - mean)) / 2);

  const signals::Rbarsum s = signals::rbarsum({t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, t.nser);
  EXPECT_EQ(s.sum.n, 3);
  EXPECT_NEAR(s.stats.mean, mean, tol_r);
  EXPECT_NEAR(s.stats.sd, sd, tol_r);
  EXPECT_NEAR(s.stats.se, sd / std::sqrt(3.0), tol_r);
  EXPECT_EQ(s.stats.kurt, kernel::undefined);  // needs four correlations
  EXPECT_EQ(s.years, 140);
  EXPECT_EQ(s.pairyrs, 300);  // 3 pairs x 100 years
  EXPECT_FLOAT_EQ(s.pc, 100.0f);
  EXPECT_NEAR(s.py, 140.0 / 300.0 * 100.0, 1e-4);

  Capture cap;
  float rb = 0;
  rbar({t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, t.ids, t.nser, series::luout, rb);
  cap.finish();
  EXPECT_NEAR(rb, mean, tol_r);

  const double lo = std::min({r12, r13, r23}), hi = std::max({r12, r13, r23});
  auto who = [&](double r) {
    return r == r12 ? pair("A01", "B01", 70) : r == r13 ? pair("A01", "C01", 30) : pair("B01", "C01", 40);
  };
  const std::string row = "      3" + fixed(s.stats.mean, 9, 3) + fixed(s.stats.sd, 10, 3) + fixed(s.stats.se, 11, 3) +
                          fixed(s.stats.skew, 9, 3) + fixed(-99, 11, 3) + fixed(lo, 10, 3) + fixed(hi, 10, 3);
  const std::string expected =
      "\n |-------------------- all possible series rbar statistics ---------------------|\n"
      "\n   total    mean   standard   standard  skewess   kurtosis   minimum   maximum\n"
      "   corrs    rbar   deviation    error    coeff      coeff      corr      corr\n" +
      row + "\n\n   minimum correlation: " + fixed(lo, 6, 3) + "   series  " + who(lo) + " years\n" +
      "   maximum correlation: " + fixed(hi, 6, 3) + "   series  " + who(hi) + " years\n" + "\n" +
      at_column("       percent of all possible correlations used (n>20 years): ", 68, "100.00") + "\n" +
      at_column("       percent of all possible tree-ring years used in rbar: ", 68, " 46.67") + "\n";
  EXPECT_EQ(cap.report, expected);
  EXPECT_EQ(cap.console, "\n all possible series rbar: " + fixed(s.stats.mean, 7, 4) + "  +/-" + fixed(s.stats.sd, 9, 4) +
                             " 1sd\n" + at_column(" percent of all possible cross-correlations:", 49, "100.00") + "\n" +
                             at_column(" percent of all possible tree-ring years used:", 49, " 46.67") + "\n");
}

TEST(Rbar, PairsNeedMoreThanTwentyCommonYears) {
  struct Case {
    int common;  // years the two series share (<= 0: none)
    int n;
  };
  const Case cases[] = {{20, 0}, {21, 1}, {0, 0}, {-10, 0}, {50, 1}};
  for (const Case& c : cases) {
    Table t(200, 4, 1900);
    t.add("A", 1900, 1949, tree(1, 0.7));
    t.add("B", 1950 - c.common, 1999 - c.common + 50, tree(2, 0.9));
    const signals::Rbarsum s = signals::rbarsum({t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, t.nser);
    EXPECT_EQ(s.sum.n, c.n) << c.common;
    EXPECT_EQ(s.years, c.n == 1 ? c.common : 0) << c.common;
    if (c.n == 1) {
      EXPECT_NEAR(s.stats.mean, corr(t, 1, 2, 1950 - c.common, 1949), tol_r);
      EXPECT_EQ(s.stats.sd, kernel::undefined);  // one correlation: no spread ...
      EXPECT_EQ(s.stats.skew, kernel::undefined);
    } else {
      EXPECT_EQ(s.stats.mean, kernel::undefined) << c.common;  // ... none: no mean either
    }
  }
}

TEST(Rbar, OnePairOfThreeGivesAThirdOfThePairs) {
  Table t(200, 4, 1900);
  t.add("A", 1900, 1949, tree(1, 0.7));
  t.add("B", 1920, 1969, tree(2, 0.9));  // 30 years with A
  t.add("C", 1960, 2009, tree(3, 0.5));  // none with A, 10 with B
  const signals::Rbarsum s = signals::rbarsum({t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, t.nser);
  EXPECT_EQ(s.sum.n, 1);
  EXPECT_EQ(sigtest::fixed(s.pc, 6, 2), " 33.33");
  EXPECT_EQ(s.pairyrs, 3 * 110);
  EXPECT_EQ(sigtest::fixed(s.py, 6, 2), "  9.09");
}

TEST(Rbar, NoPairWritesItsNoteAndReturnsTheUndefinedMark) {
  Table t(200, 4, 1900);
  t.add("A", 1900, 1949, tree(1, 0.7));
  t.add("B", 1930, 1979, tree(2, 0.9));  // exactly 20 common years
  Capture cap;
  float rb = 0.5f;
  rbar({t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, t.ids, t.nser, series::luout, rb);
  cap.finish();
  EXPECT_EQ(rb, kernel::undefined);
  const std::string row = "      0" + fixed(-99, 9, 3) + fixed(-99, 10, 3) + fixed(-99, 11, 3) + fixed(-99, 9, 3) +
                          fixed(-99, 11, 3) + fixed(-99, 10, 3) + fixed(-99, 10, 3);
  EXPECT_NE(cap.report.find("\n" + row + "\n"), std::string::npos)
      << cap.report;
  EXPECT_NE(cap.report.find("no pair of series shares more than 20 years"), std::string::npos);
  EXPECT_EQ(cap.report.find("minimum correlation"), std::string::npos);
  EXPECT_EQ(cap.report.find('*'), std::string::npos);  // no field overflows
  EXPECT_NE(cap.console.find(" all possible series rbar: none"), std::string::npos);
  EXPECT_EQ(cap.console.find('*'), std::string::npos);
}

TEST(Rbar, EqualCorrelationsNameTheFirstPair) {
  // Scaling a series by a power of two (or negating it) leaves its
  // correlations bit for bit the same.
  Table t(200, 6, 1900);
  auto a = tree(1, 0.7), b = tree(2, 0.9);
  t.add("A", 1900, 1960, a);
  t.add("B", 1900, 1960, b);
  t.add("A-2", 1900, 1960, [&](int y) { return -2 * static_cast<float>(a(y)); });
  t.add("B-2", 1900, 1960, [&](int y) { return -2 * static_cast<float>(b(y)); });
  // (1,2) and (3,4) share the highest correlation; the first is named
  Capture cap;
  float rb = 0;
  rbar({t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, t.ids, t.nser, series::luout, rb);
  cap.finish();
  EXPECT_NE(cap.report.find("maximum correlation: " + fixed(corr(t, 1, 2, 1900, 1960), 6, 3) +
                            "   series  " + pair("A", "B", 61) + " years"),
            std::string::npos)
      << cap.report;

  // the lowest shared by (1,3) and (2,3): (1,3) is named
  signals::Corsum c;
  const float r[] = {0.9f, 0.3f, 0.3f, 0.9f};
  const int pi[] = {1, 1, 2, 2}, pj[] = {2, 3, 3, 4};
  for (int k = 0; k < 4; ++k) signals::corsum_add(c, r[k], pi[k], pj[k], 30 + k);
  EXPECT_EQ(c.mini, 1);
  EXPECT_EQ(c.minj, 3);
  EXPECT_EQ(c.minyrs, 31);
  EXPECT_EQ(c.maxi, 1);
  EXPECT_EQ(c.maxj, 2);
  EXPECT_EQ(c.maxyrs, 30);
}

TEST(Corsum, StatisticsAgreeWithTheTwoPassDefinitions) {
  const std::vector<double> r = {0.412, 0.385, -0.127, 0.733, 0.291, 0.558, 0.5};
  for (std::size_t n = 1; n <= r.size(); ++n) {
    signals::Corsum c;
    std::vector<double> used;
    for (std::size_t k = 0; k < n; ++k) {
      signals::corsum_add(c, static_cast<float>(r[k]), 1, static_cast<int>(k) + 2, 25);
      used.push_back(static_cast<double>(static_cast<float>(r[k])));
    }
    const signals::Corstats s = signals::corstats(c);
    const Oracle o = oracle(used);
    EXPECT_NEAR(s.mean, o.mean, kernel::tol_sngl) << n;
    if (n < 2) {
      EXPECT_EQ(s.sd, kernel::undefined);
      EXPECT_EQ(s.se, kernel::undefined);
    } else {
      EXPECT_NEAR(s.sd, o.sd, kernel::tol_sngl) << n;
      EXPECT_NEAR(s.se, o.se, kernel::tol_sngl) << n;
    }
    if (n < 3) EXPECT_EQ(s.skew, kernel::undefined) << n;
    else EXPECT_NEAR(s.skew, o.skew, 10 * kernel::tol_sngl) << n;  // third powers of small deviations
    if (n < 4) EXPECT_EQ(s.kurt, kernel::undefined) << n;
    else EXPECT_NEAR(s.kurt, o.kurt, 10 * kernel::tol_sngl) << n;
  }
}

TEST(Corsum, EqualCorrelationsHaveNoSkewnessOrKurtosis) {
  signals::Corsum c;
  for (int k = 0; k < 6; ++k) signals::corsum_add(c, 0.3f, 1, k + 2, 40);
  const signals::Corstats s = signals::corstats(c);
  EXPECT_NEAR(s.mean, 0.3f, kernel::tol_sngl);
  EXPECT_EQ(s.sd, 0.0f);
  EXPECT_EQ(s.se, 0.0f);
  EXPECT_EQ(s.skew, kernel::undefined);
  EXPECT_EQ(s.kurt, kernel::undefined);
}

TEST(Corsum, RowLayoutWidensAtAThousandCorrelations) {
  for (int n : {999, 1000}) {
    signals::Corsum c;
    for (int k = 0; k < n; ++k) signals::corsum_add(c, k % 2 ? 0.625f : 0.375f, 1, 2, 30);
    Capture cap;
    signals::cortab(series::luout, c, signals::corstats(c));
    cap.finish();
    const std::string row = cap.report.substr(cap.report.rfind('\n', cap.report.size() - 2) + 1);
    // the mean of alternating 0.375 and 0.625 (0.5 minus 0.125/999 for the odd count)
    const std::string mean = n == 999 ? "    0.500" : "   0.500";
    EXPECT_EQ(row.substr(0, 16), (n == 999 ? "    999" : "    1000") + mean) << row;
    EXPECT_EQ(row.size(), 78u);  // 77 columns in both layouts
    EXPECT_EQ(row.substr(57), "     0.375     0.625\n");
  }
}

TEST(Rbar, ConstantSeriesPairsAreLeftOut) {
  Table t(200, 4, 1900);
  t.add("A", 1900, 1960, tree(1, 0.7));
  t.add("B", 1900, 1960, tree(2, 0.9));
  t.add("FLAT", 1900, 1960, [](int) { return 0.1; });
  Capture cap;
  float rb = 0;
  rbar({t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, t.ids, t.nser, series::luout, rb);
  cap.finish();
  EXPECT_NEAR(rb, corr(t, 1, 2, 1900, 1960), tol_r);
  EXPECT_NE(cap.report.find("      2 pairs left out: a series is constant over their common years"), std::string::npos)
      << cap.report;
}

TEST(Rbar, PercentagesHoldAtFullCapacity) {
  // 1500 series over 5000 years: the pair-years exceed a 32-bit integer
  const auto table = std::make_unique<series::Tsi1>();  // a store of the test's own
  series::Tsi1& st = *table;
  const int y0 = 1;
  st.nseries = series::maxser;
  for (int i = 1; i <= st.nseries; ++i) {
    // two series over the whole span, the others 20 years each (no pair)
    const int a = i <= 2 ? y0 : y0 + (i * 3) % 4900, b = i <= 2 ? y0 + 4999 : a + 19;
    st.detail(i, series::ify) = a;
    st.detail(i, series::ily) = b;
    for (int y = a; y <= b; ++y) st.xser(y - y0 + 1, i) = static_cast<float>(tree(i, 0.5)(y));
  }
  st.detail(st.nseries + 1, series::ify) = y0;
  st.detail(st.nseries + 1, series::ily) = y0 + 4999;
  const signals::Rbarsum s =
      signals::rbarsum({st.xser_data(), series::maxlen, series::maxser},
                       {st.detail_data(), series::detail_rows, series::detail_cols}, st.nseries);
  EXPECT_EQ(s.sum.n, 1);
  EXPECT_EQ(s.years, 5000);
  EXPECT_EQ(s.pairyrs, 5'621'250'000LL);  // 1500 * 1499 / 2 pairs x 5000 years
  EXPECT_NEAR(s.pc, 100.0 / 1'124'250.0, 1e-10);
  EXPECT_NEAR(s.py, 5000.0 / 5'621'250'000.0 * 100.0, 1e-10);
}

namespace {

// The all-series sums of paircor pair by pair, in the order i ascending,
// then j ascending.
struct Pairwise {
  signals::Corsum sum;
  int skipped = 0;
  long long years = 0;
};
Pairwise pairwise(Table& t) {
  Pairwise p;
  for (int i = 1; i < t.nser; ++i)
    for (int j = i + 1; j <= t.nser; ++j) {
      const int a = std::max(t.ify(i), t.ify(j)), b = std::min(t.ily(i), t.ily(j));
      if (b - a + 1 < signals::rbar_minyrs) continue;
      float r = 0;
      if (!signals::paircor(&t.at(a, i), &t.at(a, j), b - a + 1, r)) {
        ++p.skipped;
        continue;
      }
      p.years += b - a + 1;
      signals::corsum_add(p.sum, r, i, j, b - a + 1);
    }
  return p;
}

// Every sum, extreme and count of s equal to the last bit to those of want.
void expect_same(const signals::Rbarsum& s, const Pairwise& want, const std::string& what) {
  EXPECT_EQ(s.skipped, want.skipped) << what;
  EXPECT_EQ(s.years, want.years) << what;
  EXPECT_EQ(s.sum.n, want.sum.n) << what;
  EXPECT_EQ(s.sum.s1, want.sum.s1) << what;
  EXPECT_EQ(s.sum.s2, want.sum.s2) << what;
  EXPECT_EQ(s.sum.s3, want.sum.s3) << what;
  EXPECT_EQ(s.sum.s4, want.sum.s4) << what;
  EXPECT_EQ(s.sum.rmin, want.sum.rmin) << what;
  EXPECT_EQ(s.sum.rmax, want.sum.rmax) << what;
  EXPECT_EQ(s.sum.mini * 1000 + s.sum.minj, want.sum.mini * 1000 + want.sum.minj) << what;
  EXPECT_EQ(s.sum.maxi * 1000 + s.sum.maxj, want.sum.maxi * 1000 + want.sum.maxj) << what;
}

// rbarsum takes every series with sixteen partners side by side, each pair
// over its own common years: every pair's correlation, the order of the
// summary's sums, its extremes and its left-out pairs must still be those of
// paircor pair by pair.  Equal spans, nested and staggered spans, overlaps
// just under and at 21 years, a constant series and one constant over its
// early years only.
TEST(Rbarsum, SameBitsAsPaircorPairByPair) {
  Table t(200, 48, 1800);
  for (int k = 1; k <= 20; ++k) t.add("E" + std::to_string(k), 1820, 1979, tree(k, 0.1 * k));
  t.add("FLAT", 1820, 1979, [](int) { return 1.5; });
  t.add("EARLY", 1800, 1999, [](int y) { return y < 1850 ? 1.25 : tree(30, 0.4)(y); });
  for (int k = 1; k <= 12; ++k) t.add("S" + std::to_string(k), 1800 + 7 * k, 1999 - 5 * k, tree(40 + k, 0.3));
  t.add("SHORT1", 1800, 1840, tree(60, 0.5));   // 21 years with 1820-1979, in the early flat years of EARLY
  t.add("SHORT2", 1959, 1999, tree(61, 0.5));   // 21 years with 1820-1979
  t.add("SHORT3", 1960, 1999, tree(62, 0.5));   // 20 years with 1820-1979: no pair
  for (int k = 1; k <= 8; ++k) t.add("N" + std::to_string(k), 1850, 1949, tree(70 + k, 0.2 * k));
  const signals::Rbarsum s =
      signals::rbarsum({t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, t.nser);
  const Pairwise want = pairwise(t);
  ASSERT_GT(want.sum.n, 800);
  EXPECT_GT(want.skipped, 40);
  expect_same(s, want, "");
}

// Sets KORVEL_THREADS while it lives.
class Threads {
 public:
  explicit Threads(int n) {
    if (const char* v = std::getenv("KORVEL_THREADS")) old_ = v, had_ = true;
    setenv("KORVEL_THREADS", std::to_string(n).c_str(), 1);
  }
  ~Threads() {
    if (had_)
      setenv("KORVEL_THREADS", old_.c_str(), 1);
    else
      unsetenv("KORVEL_THREADS");
  }

 private:
  std::string old_;
  bool had_ = false;
};

// The rows of pairs are shared out over the workers and gathered wave after
// wave: on one worker and on several, the same sums in pair order.
TEST(Rbarsum, OneWorkerAndSeveralGiveTheSumsOfPaircorInPairOrder) {
  // 300 series (more than two waves of rows) with staggered first and last
  // years; some flat, some short ones flat over their last 40 years
  Table t(400, 300, 1601);
  for (int k = 1; k <= 300; ++k) {
    const int a = 1601 + (k * 37) % 250, b = 2000 - (k % 4 == 0 ? (k * 13) % 120 : 0);
    auto f = tree(k, 0.2 + 0.01 * (k % 50));
    if (k % 23 == 5)
      t.add("F" + std::to_string(k), a, b, [](int) { return 1.5; });
    else if (k % 23 == 11)
      t.add("L" + std::to_string(k), a, a + 80, [a, f](int y) { return y > a + 40 ? 0.75 : f(y); });
    else
      t.add("S" + std::to_string(k), a, b, f);
  }
  const Pairwise want = pairwise(t);
  ASSERT_GT(want.skipped, 0);
  for (int workers : {1, 3, 8}) {
    Threads env(workers);
    expect_same(signals::rbarsum({t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, t.nser), want,
                std::to_string(workers) + " workers");
  }
}

}  // namespace
