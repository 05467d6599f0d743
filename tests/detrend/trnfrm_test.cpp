// trnfrm on the series store: every transformation code against the plain
// double-precision oracle, the power and its clamps, what goes into itn,
// serstats and the year table, the report tables, series without spread,
// and batch mode's per-series codes.
#include "detrend/trnfrm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/trnoracle.h"
#include "kernel/consts.h"
#include "signal/fixture.h"
#include "state/store.h"
#include "state/yeartable.h"

namespace {

constexpr int first_year = 1901;

// A store of series that all start in first_year + their offset.
struct Trn {
  sigtest::Capture cap;
  series::Tsi1 store;
  driver::Tsi2 tab;
  detrend::TrnOptions o;
  detrend::TrnWork w;
  std::vector<float> serstats = std::vector<float>(static_cast<std::size_t>(kernel::maxser) * 12, 0.0f);
  std::vector<std::vector<double>> in;  // the values as the store holds them

  Trn(int transform, int printout = 2, bool batch = false) {
    o.transform = transform;
    o.printout = printout;
    o.batch = batch;
    o.pltflag = "2";
  }
  // Adds a series of the given values from first_year + offset; itn as given.
  int add(const std::vector<double>& v, int offset = 0, int itn = 0) {
    auto& s = store;
    const int i = ++s.nseries;
    s.idents[static_cast<std::size_t>(i - 1)] = "TR" + std::to_string(1000 + i) + "  ";
    s.detail(i, series::ify) = first_year + offset;
    s.detail(i, series::ily) = first_year + offset + static_cast<int>(v.size()) - 1;
    s.detail(i, series::itn) = itn;
    std::vector<double> stored;
    for (std::size_t k = 0; k < v.size(); ++k) {
      s.xser(offset + 1 + static_cast<int>(k), i) = static_cast<float>(v[k]);
      stored.push_back(static_cast<float>(v[k]));
    }
    in.push_back(stored);
    return i;
  }
  void run() {
    auto& s = store;
    int last = first_year;
    for (int i = 1; i <= s.nseries; ++i) last = std::max(last, s.detail(i, series::ily));
    s.detail(s.nseries + 1, series::ify) = first_year;
    s.detail(s.nseries + 1, series::ily) = last;
    detrend::trnfrm(s, tab.view(), o, w, serstats);
    cap.finish();
  }
  std::vector<double> out(int i) {
    auto& s = store;
    std::vector<double> v;
    const int a = s.detail(i, series::ify) - first_year + 1, n = s.detail(i, series::ily) - s.detail(i, series::ify) + 1;
    for (int k = 0; k < n; ++k) v.push_back(s.xser(a + k, i));
    return v;
  }
  float& ss(int row, int col) { return serstats[static_cast<std::size_t>(row - 1) + static_cast<std::size_t>(col - 1) * kernel::maxser]; }
  int itn(int i) { return store.detail(i, series::itn); }
  std::vector<std::string> report_lines() const {
    std::vector<std::string> l;
    std::stringstream ss(cap.report);
    for (std::string s; std::getline(ss, s);) l.push_back(s);
    return l;
  }
};

// Ring widths with a slow trend and an irregular wiggle, all above 0.
std::vector<double> widths(int n, double level, double wiggle, int seed) {
  std::vector<double> v;
  for (int k = 0; k < n; ++k)
    v.push_back(level * (1.0 + 0.6 * std::exp(-k / 30.0)) + wiggle * (std::sin(1.7 * k + seed) + 0.6 * std::cos(0.45 * k * k + seed)));
  return v;
}

// Ring widths whose spread grows with the square root of their level.
std::vector<double> rooted(int n, int seed) {
  std::vector<double> v;
  for (int k = 0; k < n; ++k) {
    const double level = 0.3 + 2.7 * std::exp(-k / 25.0);
    v.push_back(level + 0.3 * std::sqrt(level) * (std::sin(1.7 * k + seed) + 0.6 * std::cos(0.45 * k * k + seed)));
  }
  return v;
}

// Each value within tol of the oracle, scaled by the series' range.
void expect_values(const std::vector<double>& got, const std::vector<double>& want, double tol) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], tol) << "value " << k + 1;
}

double field(const std::string& line, std::size_t col, std::size_t width) {
  return std::stod(line.substr(col - 1, width));
}

}  // namespace

TEST(TransformValue, EveryCodeAndItsFloors) {
  struct Case {
    float v;
    int code;
    float p;
    double want;
  };
  const Case cases[] = {
      {2.385f, 1, 0.5f, std::log(2.385)},
      {0.0f, 1, 0.5f, std::log(0.01)},
      {-0.3f, 1, 0.5f, std::log(0.01)},
      {2.385f, 2, 0.5f, std::log(2.385 + 1.0 / 6)},
      {0.0f, 2, 0.5f, std::log(1.0 / 6)},
      {2.385f, 3, 0.5f, std::asinh(2.385)},
      {-2.385f, 3, 0.5f, std::asinh(-2.385)},
      {-3000.0f, 3, 0.5f, std::asinh(-3000.0)},
      {2.385f, 4, 0.35f, std::pow(2.385, 0.35)},
      {0.0f, 4, 0.35f, std::pow(0.01, 0.35)},     // a zero ring becomes 0.01 before the power
      {0.004f, 5, 0.35f, std::pow(0.01, 0.35)},
      {2.385f, 4, 0.0f, std::log(2.385)},        // p = 0: the logarithm
      {0.0f, 4, 0.0f, std::log(0.05)},           // whose floor is ln 0.05
      {2.385f, 350, 0.7f, std::pow(2.385, 0.7)}, // a stored power code: the power transform
      {2.385f, 0, 0.5f, 2.385},
      {2.385f, -2, 0.5f, 2.385},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(detrend::transform_value(c.v, c.code, c.p), c.want, 4e-6 * std::max(1.0, std::fabs(c.want)))
        << c.v << " code " << c.code << " p " << c.p;
  // a value at or below -1/6 has no ln(v + 1/6): it takes the floor of code 1
  EXPECT_FLOAT_EQ(detrend::transform_value(-0.5f, 2, 1.0f), -4.6051702f);
}

TEST(Trnfrm, FixedTransformationsMapOntoTheSeriesRangeAndRecordTheirCode) {
  for (int code : {1, 2, 3}) {
    Trn t(code);
    t.add(widths(80, 1.2, 0.4, 1));
    t.add(widths(45, 0.3, 0.25, 2), 10);
    t.add({0.0, 0.8, 1.5, 0.2, 2.385, 0.9}, 3);  // a zero ring: ln 0.01 under code 1
    t.run();
    for (int i = 1; i <= 3; ++i) {
      const auto& v = t.in[static_cast<std::size_t>(i - 1)];
      const auto got = t.out(i);
      expect_values(got, trnoracle::transformed(v, code, 1), 4e-6);
      // the series' own extremes: the minimum exactly, the maximum to rounding
      EXPECT_DOUBLE_EQ(*std::min_element(got.begin(), got.end()), *std::min_element(v.begin(), v.end())) << code << " " << i;
      EXPECT_FLOAT_EQ(static_cast<float>(*std::max_element(got.begin(), got.end())),
                      static_cast<float>(*std::max_element(v.begin(), v.end()))) << code << " " << i;
      EXPECT_EQ(t.itn(i), code);
    }
  }
}

TEST(Trnfrm, PowerFromTheSlopeOfLogSpreadOnLogLevel) {
  struct Case {
    int transform, mode;
  };
  for (const Case c : {Case{4, 2}, Case{5, 1}}) {
    Trn t(c.transform);
    // spread in proportion to the level: slope 1, p below 0.05, hence 0: the logarithm
    std::vector<double> geometric;
    for (int k = 0; k < 40; ++k) geometric.push_back(0.4 * std::pow(1.06, k));
    // the same spread at every pair: slope 0, p = 1: only rescaled
    std::vector<double> linear;
    for (int k = 0; k < 40; ++k) linear.push_back(k % 2 == 0 ? 1.2 : 1.7);
    // spread growing with the level, and one zero ring
    std::vector<double> site = rooted(120, 3);
    site[17] = 0.0;
    t.add(geometric);
    t.add(linear, 4);
    t.add(site, 2);
    t.add(rooted(60, 4), 30);
    t.run();

    auto& tab = t.tab;  // the power of each series (serstats holds the summary by now)
    EXPECT_FLOAT_EQ(tab.crntab(1, 3), 0.0f);
    EXPECT_EQ(t.itn(1), 4);  // the logarithm records 4
    expect_values(t.out(1), trnoracle::transformed(t.in[0], 4, 0), 4e-6);
    EXPECT_EQ(tab.crntab(2, 3), 1.0f);
    EXPECT_EQ(t.itn(2), 1000);
    expect_values(t.out(2), t.in[1], 4e-6);
    for (int i = 3; i <= 4; ++i) {
      const auto& v = t.in[static_cast<std::size_t>(i - 1)];
      const double p = trnoracle::power(v, c.mode);
      ASSERT_GT(p, 0.1) << i;
      ASSERT_LT(p, 0.95) << i;
      EXPECT_NEAR(tab.crntab(i, 3), p, 2e-5) << c.transform << " " << i;
      EXPECT_NEAR(t.itn(i), std::trunc(1000 * p), 1) << i;
      expect_values(t.out(i), trnoracle::transformed(v, 4, p), 5e-5);
    }
    // the two level modes differ on a series with spread, so each was used
    EXPECT_NE(std::trunc(1000 * trnoracle::power(t.in[2], 1)), std::trunc(1000 * trnoracle::power(t.in[2], 2)));
  }
}

TEST(Trnfrm, StatisticsOfEverySeriesInSerstatsAndTheYearTable) {
  Trn t(4);
  for (int i = 0; i < 9; ++i) t.add(widths(50 + 7 * i, 0.5 + 0.2 * i, 0.2 + 0.05 * i, i), i);
  t.add({1.5, 1.5, 1.5});  // no spread: kept as it is
  const int nser = 10;
  struct Want {
    trnoracle::Moments before, after;
    trnoracle::Line l1, l2;
    double p;
  };
  std::vector<Want> want;
  for (const auto& v : t.in) {
    Want w;
    w.before = trnoracle::moments(v);
    w.l1 = trnoracle::spread_level(v, 2);
    w.p = trnoracle::power(v, 2);
    const auto tv = trnoracle::transformed(v, 4, w.p);
    w.after = trnoracle::moments(tv);
    w.l2 = trnoracle::spread_level(tv, 2);
    want.push_back(w);
  }
  t.run();
  auto& tab = t.tab;
  std::vector<std::vector<double>> cols(11);
  for (int i = 1; i <= nser; ++i) {
    const Want& w = want[static_cast<std::size_t>(i - 1)];
    const double tol = 5e-5;
    EXPECT_NEAR(tab.crntab(i, 1), w.before.skew, tol) << i;
    EXPECT_NEAR(tab.crntab(i, 2), w.l1.r, tol) << i;
    EXPECT_NEAR(tab.crntab(i, 3), w.p, tol) << i;
    EXPECT_NEAR(tab.crntab(i, 4), w.after.skew, tol) << i;
    EXPECT_NEAR(tab.crntab(i, 5), w.l2.r, tol) << i;
    EXPECT_NEAR(tab.crntab(i, 6), 1 - w.l2.b, tol) << i;
    const double per[11] = {0, w.after.mean, w.after.sd, w.after.skew, w.after.kurt, w.after.sens, w.after.ac1,
                            static_cast<double>(w.l1.m), w.l1.r, w.l2.r, w.p};
    for (int c = 1; c <= 10; ++c) cols[static_cast<std::size_t>(c)].push_back(per[c]);
  }
  // the constant series: its moments are undefined, no pairs, p = 1, itn 0
  EXPECT_EQ(t.itn(10), 0);
  EXPECT_EQ(tab.crntab(10, 1), kernel::undefined);
  EXPECT_EQ(tab.crntab(10, 3), 1.0f);
  // rows 1-8 of every column: the summary of the column over the series
  for (int c = 1; c <= 10; ++c) {
    const auto& v = cols[static_cast<std::size_t>(c)];
    const auto m = trnoracle::moments(v);
    const auto s = trnoracle::tukey(v);
    const double rows[8] = {m.mean, m.sd, s.median, s.iqr, s.min, s.lhinge, s.uhinge, s.max};
    for (int k = 1; k <= 8; ++k)
      EXPECT_NEAR(t.ss(k, c), rows[k - 1], 1e-4 * std::max(1.0, std::fabs(rows[k - 1]))) << "row " << k << " col " << c;
    // the rows after the summary hold the column sorted
    EXPECT_NEAR(t.ss(nser, c), s.max, 1e-4 * std::max(1.0, std::fabs(s.max))) << c;
  }
}

TEST(Trnfrm, ReportTableHeadersAndRowsAndTheSummary) {
  Trn t(2);
  for (int i = 0; i < 45; ++i) t.add(widths(40 + i, 0.8 + 0.01 * i, 0.3, i), i % 7);
  std::vector<trnoracle::Moments> want;
  std::vector<double> powers;
  for (const auto& v : t.in) {
    want.push_back(trnoracle::moments(trnoracle::transformed(v, 2, 1)));
    powers.push_back(trnoracle::power(v, 1));  // estimated whatever the code; levels are pair means
  }
  t.run();
  const auto lines = t.report_lines();
  const std::string header = " series   ident    mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2  power";
  std::vector<std::size_t> at;
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k] == header) at.push_back(k);
  ASSERT_EQ(at.size(), 3u);
  ASSERT_GE(at[0], 4u);
  EXPECT_EQ(lines[at[0] - 4], "");
  EXPECT_EQ(lines[at[0] - 3], " |------------------ statistics of transformed tree-ring data ------------------|");
  EXPECT_EQ(lines[at[0] - 2], "");
  EXPECT_EQ(lines[at[0] - 1], std::string(60, ' ') + "spread vs level tests");
  // before series 1, 20 and 40, the repeats after a blank line
  EXPECT_EQ(lines[at[0] + 1].substr(0, 6), "     1");
  EXPECT_EQ(lines[at[1] - 1], "");
  EXPECT_EQ(lines[at[1] + 1].substr(0, 6), "    20");
  EXPECT_EQ(lines[at[2] + 1].substr(0, 6), "    40");
  int rows = 0;
  for (std::size_t k = at[0] + 1; k < lines.size() && rows < 45; ++k) {
    const std::string& l = lines[k];
    if (l.empty() || l == header) continue;
    ++rows;
    ASSERT_EQ(l.size(), 81u) << l;
    EXPECT_EQ(std::stoi(l.substr(1, 5)), rows);
    EXPECT_EQ(l.substr(8, 8), t.store.idents[static_cast<std::size_t>(rows - 1)]);
    const auto& w = want[static_cast<std::size_t>(rows - 1)];
    EXPECT_NEAR(field(l, 17, 7), w.mean, 6e-4) << l;
    EXPECT_NEAR(field(l, 24, 7), w.sd, 6e-4) << l;
    EXPECT_NEAR(field(l, 31, 8), w.skew, 6e-4) << l;
    EXPECT_NEAR(field(l, 39, 7), w.kurt, 6e-4) << l;
    EXPECT_NEAR(field(l, 46, 7), w.sens, 6e-4) << l;
    EXPECT_NEAR(field(l, 53, 7), w.ac1, 6e-4) << l;
    EXPECT_NEAR(field(l, 75, 7), powers[static_cast<std::size_t>(rows - 1)], 6e-4) << l;
  }
  EXPECT_EQ(rows, 45);

  // the summary: its heading, header and eight rows with 3 decimals from column 16
  std::size_t s = 0;
  while (s < lines.size() && lines[s] != " |------------- summary of transformed tree-ring series statistics -------------|") ++s;
  ASSERT_LE(s + 12, lines.size());
  EXPECT_EQ(lines[s - 1], "");
  EXPECT_EQ(lines[s + 1], "");
  EXPECT_EQ(lines[s + 2], std::string(60, ' ') + "spread vs level tests");
  EXPECT_EQ(lines[s + 3], std::string(15, ' ') + "   mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2   power");
  const char* labels[8] = {"arith mean", "std deviation", "median", "interquartile", "minimum value", "lower hinge",
                           "upper hinge", "maximum value"};
  std::vector<double> means;
  for (const auto& w : want) means.push_back(w.mean);
  const auto mm = trnoracle::moments(means);
  const auto ts = trnoracle::tukey(means);
  const double col1[8] = {mm.mean, mm.sd, ts.median, ts.iqr, ts.min, ts.lhinge, ts.uhinge, ts.max};
  const auto pm = trnoracle::moments(powers);
  const auto ps = trnoracle::tukey(powers);
  const double col10[8] = {pm.mean, pm.sd, ps.median, ps.iqr, ps.min, ps.lhinge, ps.uhinge, ps.max};
  for (int k = 0; k < 8; ++k) {
    const std::string& l = lines[s + 4 + static_cast<std::size_t>(k)];
    ASSERT_EQ(l.size(), 81u) << l;
    EXPECT_EQ(l.substr(1, 14), (std::string(labels[k]) + "              ").substr(0, 14));
    EXPECT_NEAR(field(l, 16, 7), col1[k], 6e-4) << l;
    EXPECT_NEAR(field(l, 74, 8), col10[k], 6e-4) << l;
  }
  EXPECT_NE(t.cap.console.find("\n transform the individual tree-ring series\n\n"), std::string::npos);
  EXPECT_NE(t.cap.console.find("\n     45  TR1045  \n"), std::string::npos);
}

TEST(Trnfrm, PrintoutOneWritesOnlyTheSummary) {
  Trn t(1, 1);
  t.add(widths(30, 1, 0.3, 1));
  t.run();
  EXPECT_EQ(t.cap.report.find("statistics of transformed tree-ring data"), std::string::npos);
  EXPECT_NE(t.cap.report.find("summary of transformed tree-ring series statistics"), std::string::npos);
}

TEST(Trnfrm, SeriesWithoutSpreadAfterTheTransformationKeepTheirValues) {
  Trn t(4);
  t.add({1.5, 1.5, 1.5, 1.5});                       // constant
  t.add({0.005, 0.003, 0.008, 0.002, 0.006, 0.009}); // all below 0.01: the power makes them equal
  t.add({2.385});                                    // one value
  t.add({0.8, 2.385});                               // two values: one pair, p = 1
  t.run();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(t.out(i), t.in[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_EQ(t.itn(i), 0) << i;
  }
  expect_values(t.out(4), t.in[3], 1e-6);
  EXPECT_EQ(t.itn(4), 1000);
  auto& tab = t.tab;
  for (int i = 1; i <= 4; ++i) {
    for (int c = 1; c <= 6; ++c) EXPECT_TRUE(std::isfinite(tab.crntab(i, c))) << i << " " << c;
  }
  for (float v : t.serstats) ASSERT_TRUE(std::isfinite(v));
  EXPECT_EQ(t.cap.report.find("nan"), std::string::npos);
  EXPECT_EQ(t.cap.report.find("inf"), std::string::npos);
}

TEST(Trnfrm, BatchModeFollowsEachSeriesCodeAndRecordsNothing) {
  Trn t(5, 2, true);
  const auto a = widths(70, 1.1, 0.45, 5), b = widths(64, 0.7, 0.3, 6);
  t.add(a, 0, 0);     // untouched
  t.add(a, 0, 1);     // ln
  t.add(b, 3, 1000);  // power, estimated again (level mode of transform 5: pair means)
  t.add(b, 3, 350);
  t.add(a, 0, -3);    // a code below 0: untouched
  t.run();
  EXPECT_EQ(t.out(1), t.in[0]);
  expect_values(t.out(2), trnoracle::transformed(t.in[1], 1, 1), 4e-6);
  const double p = trnoracle::power(t.in[2], 1);
  EXPECT_NEAR(t.tab.crntab(3, 3), p, 2e-5);
  expect_values(t.out(3), trnoracle::transformed(t.in[2], 4, p), 5e-5);
  EXPECT_EQ(t.out(4), t.out(3));
  EXPECT_EQ(t.out(5), t.in[4]);
  const int codes[5] = {0, 1, 1000, 350, -3};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(t.itn(i), codes[i - 1]);
}
