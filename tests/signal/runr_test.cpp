// runrtab, rrbar, runr_report: window placement, window statistics against correlations
// computed here in double, EPS from the mean sample depth, and the report.
#include "signal/runr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixture.h"
#include "kernel/consts.h"
#include "signal/paircor.h"
#include "kernel/units.h"
#include "signal/sigreport.h"
#include "state/logunits.h"

using sigtest::Capture;
using sigtest::corr;
using sigtest::fixed;
using sigtest::Table;
using sigtest::tree;

namespace {

constexpr double tol_r = 10 * kernel::tol_sngl;  // float pearsn over 50 years against double


// A running rbar table with the leading dimension of the series table.
struct Seg {
  explicit Seg(const Table& t) : ld(t.maxlen), tab(static_cast<std::size_t>(ld) * signals::segcols, -1.0f) {}
  int ld;
  std::vector<float> tab;
  int n = -1;
  kernel::MatView<float> view() { return {tab.data(), ld, signals::segcols}; }
  float at(int row, int col) const { return tab[(row - 1) + static_cast<std::size_t>(col - 1) * ld]; }
};

Seg table_of(Table& t, signals::Window win) {
  Seg s(t);
  const int nyrs = t.ily(t.nser + 1) - t.ify(t.nser + 1) + 1;
  EXPECT_TRUE(signals::runrtab({t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, nyrs, t.nser, win, s.view(), s.n));
  return s;
}

// The table of the windows with its console lines and report section, as
// the signal stage writes them.
void runr(Table& t, int nyrs, signals::Window win, Seg& s) {
  const bool ok = signals::runrtab({t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, nyrs, t.nser,
                                   win, s.view(), s.n);
  signals::runr_report(kernel::console_out, series::luout, win, ok, s.view(), s.n);
}

// Two series over first..last.
Table pair_over(int first, int last) {
  Table t(last - first + 1, 3, first);
  t.add("A", first, last, tree(1, 0.6));
  t.add("B", first, last, tree(2, 0.8));
  return t;
}

}  // namespace

TEST(Runr, WindowStatisticsAndEpsFromTheSeriesPresent) {
  const signals::Window win{50, 25};
  Table t(200, 6, 1853);
  t.add("A", 1853, 2000, tree(1, 0.6));
  t.add("B", 1853, 2000, tree(2, 0.8));
  t.add("C", 1870, 2000, tree(3, 1.0));  // misses the start of the first window
  t.add("D", 1890, 1920, tree(4, 0.7));  // covers no window: depth only
  // Segment tab: mid-year and the series present in the window.
  struct Expect {
    int start, mid, present;
  };
  const Expect ex[] = {{1853, 1878, 50 + 50 + 33 + 13}, {1885, 1910, 50 + 50 + 50 + 31}, {1910, 1935, 150 + 11}, {1935, 1960, 150}};
  const Seg s = table_of(t, win);
  ASSERT_EQ(s.n, 4);  // 1960-2009 ends after 2000
  for (int k = 1; k <= 4; ++k) {
    const Expect& e = ex[k - 1];
    const int end = e.start + 49;
    std::vector<double> r = {corr(t, 1, 2, e.start, end)};
    if (k > 1) {
      r.push_back(corr(t, 1, 3, e.start, end));
      r.push_back(corr(t, 2, 3, e.start, end));
    }
    double m = 0, ss = 0;
    for (double v : r) m += v;
    m /= static_cast<double>(r.size());
    for (double v : r) ss += (v - m) * (v - m);
    const double sd = r.size() > 1 ? std::sqrt(ss / static_cast<double>(r.size() - 1)) : 0.0;
    const double nss = e.present / 50.0;
    EXPECT_EQ(s.at(k, 1), static_cast<float>(e.mid)) << k;
    EXPECT_EQ(s.at(k, 2), static_cast<float>(r.size())) << k;
    EXPECT_NEAR(s.at(k, 3), m, tol_r) << k;
    EXPECT_NEAR(s.at(k, 4), sd, tol_r) << k;
    EXPECT_NEAR(s.at(k, 5), sd / std::sqrt(static_cast<double>(r.size())), tol_r) << k;
    EXPECT_NEAR(s.at(k, 6), nss * m / (1 + (nss - 1) * m), tol_r) << k;
    EXPECT_NEAR(s.at(k, 7), nss, kernel::tol_sngl) << k;
  }
  // one pair covers the first window: no spread
  EXPECT_EQ(s.at(1, 4), 0.0f);
  EXPECT_EQ(s.at(1, 5), 0.0f);
}

TEST(Runr, AWindowMayEndOnTheLastYearButNotAfterIt) {
  const signals::Window win{50, 25};
  struct Case {
    int last, nseg;
  };
  for (const Case c : {Case{1959, 3}, Case{1958, 2}, Case{1984, 4}, Case{1983, 3}}) {
    Table t = pair_over(1853, c.last);
    EXPECT_EQ(table_of(t, win).n, c.nseg) << c.last;
  }
}

TEST(Runr, LaterWindowsStartFromTheDecadeAboveTheFirstYear) {
  const signals::Window win{50, 25};
  struct Case {
    int first, mid1, mid2;
  };
  const Case cases[] = {
      {1853, 1878, 1910},    // decade 1860: 1885-1934
      {1860, 1885, 1920},    // a decade year itself moves on: 1870, 1895-1944
      {1900, 1925, 1960},    // even window: the later middle year
      {-1234, -1209, -1180}, // decade -1230: -1205 to -1156
      {-1230, -1205, -1170}, // decade -1220
  };
  for (const Case& c : cases) {
    Table t = pair_over(c.first, c.first + 149);
    const Seg s = table_of(t, win);
    ASSERT_GE(s.n, 2) << c.first;
    EXPECT_EQ(s.at(1, 1), static_cast<float>(c.mid1)) << c.first;
    EXPECT_EQ(s.at(2, 1), static_cast<float>(c.mid2)) << c.first;
    EXPECT_EQ(s.at(3, 1) - s.at(2, 1), 25.0f) << c.first;
  }
}

TEST(Runr, WindowsNoPairCoversLeaveNoRow) {
  const signals::Window win{20, 10};
  Table t(200, 4, 1900);
  t.add("A", 1900, 1949, tree(1, 0.6));
  t.add("B", 1900, 1949, tree(2, 0.8));
  t.add("C", 1950, 1999, tree(3, 0.8));  // alone after 1949
  const Seg s = table_of(t, win);
  // 1900-1919, then 1920-1939 and 1930-1949; 1940-1959 and later have no pair
  ASSERT_EQ(s.n, 3);
  EXPECT_EQ(s.at(3, 1), 1940.0f);
  const signals::Winstats ws =
      signals::rrbar({t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, t.nser, win.width, 1960);
  EXPECT_EQ(ws.ncorr, 0);
  EXPECT_EQ(ws.rbar, kernel::undefined_rbar);
  EXPECT_EQ(ws.se, kernel::undefined_rbar);
}

TEST(Runr, EpsOfRbarAndDepth) {
  struct Case {
    float rbar, nss;
    double eps;
  };
  const Case cases[] = {
      {0.5f, 3.0f, 0.75},                    // 3 x 0.5 / (1 + 2 x 0.5)
      {0.25f, 4.0f, 1.0 / 1.75},
      {0.385f, 12.4f, 12.4 * 0.385 / (1 + 11.4 * 0.385)},
      {1.0f, 2.5f, 1.0},
      {-0.5f, 3.0f, -99.0},                  // 1 + 2 x (-0.5) = 0: undefined
  };
  for (const Case& c : cases) EXPECT_NEAR(signals::eps(c.rbar, c.nss), c.eps, kernel::tol_sngl) << c.rbar;
}

TEST(Runr, OverlapNotBelowTheWindowGivesNoSegments) {
  for (int o : {50, 60}) {
    const signals::Window win{50, o};
    Table t = pair_over(1853, 2000);
    Seg s(t);
    EXPECT_FALSE(signals::runrtab({t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, 148, t.nser, win, s.view(), s.n));
    EXPECT_EQ(s.n, 0);
    Capture cap;
    runr(t, 148, win, s);
    cap.finish();
    EXPECT_NE(cap.console.find("no running rbar ***\n segments calculated:    0\n"), std::string::npos) << cap.console;
    EXPECT_NE(cap.report.find("not smaller than the window length   50: no segments"), std::string::npos) << cap.report;
  }
}

TEST(Runr, ReportPrintsBlocksOfTenUpToFiftySegments) {
  const signals::Window win{10, 5};
  // windows 1900-1909, then from 1915 every 5 years: the last year of the
  // 23rd, 50th and 51st windows
  struct Case {
    int last, nseg, blocks;
  };
  for (const Case c : {Case{2029, 23, 3}, Case{2164, 50, 5}, Case{2169, 51, 0}}) {
    Table t = pair_over(1900, c.last);
    Seg s(t);
    Capture cap;
    runr(t, c.last - 1900 + 1, win, s);
    cap.finish();
    ASSERT_EQ(s.n, c.nseg);
    EXPECT_EQ(cap.console, " window length:         10\n window overlap:         5\n segments calculated:   " +
                               std::to_string(c.nseg) + "\n");
    const std::string head = "\n |--------------------------- running rbar statistics --------------------------|\n";
    ASSERT_EQ(cap.report.substr(0, head.size()), head);
    const std::string body = cap.report.substr(head.size());
    if (c.blocks == 0) {
      EXPECT_EQ(body, "\n              51 running rbar segments calculated and stored in file\n");
      continue;
    }
    // the first block, built from the table
    std::string block = "\n    year ";
    for (int k = 1; k <= 10; ++k) block += fixed(s.at(k, 1), 6, 0) + ".";
    EXPECT_EQ(body.substr(0, block.size() + 1), block + "\n");
    EXPECT_EQ(body.substr(1, 9 + 7 * 3), "    year   1905.  1920.  1925.");
    std::size_t lines = 0, years = 0;
    for (std::size_t p = 0; p < body.size(); ++p) lines += body[p] == '\n';
    for (std::size_t p = body.find("    year"); p != std::string::npos; p = body.find("    year", p + 1)) ++years;
    EXPECT_EQ(years, static_cast<std::size_t>(c.blocks));
    EXPECT_EQ(lines, static_cast<std::size_t>(8 * c.blocks));  // a blank line and seven rows each
    // the last row of the report: nss of the last block
    const std::size_t lastnss = body.rfind("    nss ");
    const int inlast = c.nseg % 10 == 0 ? 10 : c.nseg % 10;
    EXPECT_EQ(body.size() - lastnss, 8u + 7u * static_cast<std::size_t>(inlast) + 1u);
    EXPECT_EQ(body.substr(lastnss + 8, 7), fixed(s.at(c.nseg - inlast + 1, 7), 7, 1));
  }
}

// rrbar takes each covering series apart once per window: every pair's
// correlation is still pearsn's own, to the last bit, and the pairs that
// do not cover the window or hold one value only stay out.
TEST(Rrbar, SameBitsAsPearsnPairByPair) {
  const signals::Window win{23, 5};
  Table t(200, 12, 1800);
  t.add("A", 1800, 1999, tree(1, 0.6));
  for (int k = 2; k <= 11; ++k) t.add("S" + std::to_string(k), 1800 + 3 * k, 1999 - k, tree(k, 0.2 * k));
  t.add("F", 1800, 1999, [](int y) { return y < 1850 ? 1.25 : 1.5; });  // flat in early windows
  for (int start : {1800, 1822, 1827, 1840, 1900, 1977}) {
    const signals::Winstats ws =
        signals::rrbar({t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, t.nser, win.width, start);
    int n = 0;
    double sum = 0;
    for (int i = 1; i < t.nser; ++i)
      for (int j = i + 1; j <= t.nser; ++j) {
        if (t.ify(i) > start || t.ify(j) > start || t.ily(i) < start + 22 || t.ily(j) < start + 22) continue;
        float r = 0;
        if (!signals::paircor(&t.at(start, i), &t.at(start, j), 23, r)) continue;
        ++n;
        sum += r;
      }
    EXPECT_EQ(ws.ncorr, n) << start;
    const float want = n == 0 ? kernel::undefined_rbar : n == 1 ? static_cast<float>(sum) : static_cast<float>(sum / n);
    EXPECT_EQ(ws.rbar, want) << start;
  }
}
