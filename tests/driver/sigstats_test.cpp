// signal_block at the raw level, on the series store: the all-series rbar it
// keeps, the running rbar file, the short-series note and the cases in which
// nothing runs.
#include "driver/sigstats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "driver/run.h"
#include "signal/fixture.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/reset.h"
#include "state/store.h"
#include "support/testing.h"

using sigtest::fixed;
using sigtest::tree;

namespace {

// The store with series k = 1.. over first..last each; rbarwin / rbarlap set
// in the options table.
struct Site {
  // Holds the report and console text that signal_block writes, read after finish(); its folder
  // also gives the run's base name, so the rbar files of each test land in a fresh place.
  sigtest::Capture cap;
  Site(const std::vector<std::pair<int, int>>& spans, int w, int o) {
    auto& st = series::store();
    st.reset();
    // lo is the earliest first year of all spans, because the store row of year y is y - lo + 1;
    // with spans starting 1853 and 1870, year 1870 sits in row 18.
    int lo = 99999, hi = -99999;
    for (const auto& [a, b] : spans) {
      lo = std::min(lo, a);
      hi = std::max(hi, b);
    }
    st.nseries = static_cast<int>(spans.size());
    // Series columns are 1-based, while idents and spans are 0-based, hence the i - 1 indexing.
    for (int i = 1; i <= st.nseries; ++i) {
      const auto [a, b] = spans[static_cast<std::size_t>(i - 1)];
      st.detail(i, series::ify) = a;
      st.detail(i, series::ily) = b;
      st.idents[static_cast<std::size_t>(i - 1)] = "TRE0" + std::to_string(i) + "   ";
      for (int y = a; y <= b; ++y) st.xser(y - lo + 1, i) = static_cast<float>(tree(i, 0.5 + 0.2 * i)(y));
    }
    // The column after the last series carries the span of the whole store; corr below reads lo
    // back from it, so it must match the row offset used when filling xser.
    st.detail(st.nseries + 1, series::ify) = lo;
    st.detail(st.nseries + 1, series::ily) = hi;
    // The run's first, last and year count follow the same span, so the block sees the same years
    // as the store.
    driver::Run& r = driver::run();
    r.base = cap.dir.file("site.rwl");
    r.first = lo;
    r.last = hi;
    r.nyrs = hi - lo + 1;
    options::table()[options::rbarwin] = w;
    options::table()[options::rbarlap] = o;
  }
  // Resets every piece of shared state and the plot switch, so the next Site or test starts from
  // an empty store and default options.
  ~Site() {
    state::reset_all();
    driver::run().plotsw = 0;
  }
  // The common period in the options table.
  void period(int first, int last) {
    options::table()[options::cpfirst] = first;
    options::table()[options::cplast] = last;
  }
  // Computes the expected correlation of series i and j over a..b in double, from the same float
  // values the block reads.
  double corr(int i, int j, int a, int b) {
    // the oracle reads the store through a copy in its own small table
    sigtest::Table t(b - a + 1, 2, a);
    auto& st = series::store();
    const int lo = st.detail(st.nseries + 1, series::ify);
    t.add("i", a, b, [&](int y) { return st.xser(y - lo + 1, i); });
    t.add("j", a, b, [&](int y) { return st.xser(y - lo + 1, j); });
    return sigtest::corr(t, 1, 2, a, b);
  }
  // Only the raw level's name; the other levels' suffixes are checked in
  // EveryLevelHasItsOwnLineFileAndTable.
  std::string rbarfile() const { return driver::run().base + "_raw_rbar"; }
};

}  // namespace

TEST(SignalBlock, RawLevelKeepsTheRbarAndWritesTheRunningRbarFile) {
  Site s({{1853, 2000}, {1853, 2000}, {1870, 2000}}, 50, 25);
  // A nonzero count left over, so the check below shows the block replaces it rather than keeping
  // it.
  driver::sigstats().nseg = 7;  // a previous data file's count
  driver::signal_block(1);
  s.cap.finish();
  // Each pair correlates over its overlap: 1-2 over 1853-2000, and any pair with series 3 over
  // 1870-2000.
  const double rbar = (s.corr(1, 2, 1853, 2000) + s.corr(1, 3, 1870, 2000) + s.corr(2, 3, 1870, 2000)) / 3;
  EXPECT_NEAR(driver::sigstats().allrbar, rbar, 10 * kernel::tol_sngl);
  ASSERT_EQ(driver::sigstats().nseg, 4);

  const auto lines = testing_support::read_lines(s.rbarfile());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "year\tcorrs\trbar\tsdev\tserr\teps \tcores");
  // The four windows and their ends: 1853-1902, 1885-1934, 1910-1959 and 1935-1984; a fifth from
  // 1960 would run past 2000.
  const int starts[] = {1853, 1885, 1910, 1935};
  for (int k = 1; k <= 4; ++k) {
    const int a = starts[k - 1], b = a + 49;
    std::vector<double> r = {s.corr(1, 2, a, b)};
    // Series 3 covers a whole window only from 1870 on, so the 1853 window has just the pair 1-2.
    if (a >= 1870) {
      r.push_back(s.corr(1, 3, a, b));
      r.push_back(s.corr(2, 3, a, b));
    }
    double m = 0;
    for (double v : r) m += v;
    m /= static_cast<double>(r.size());
    // Depth is series-years present in the window over 50: for 1853-1902 that is 50 + 50 + 33
    // (1870-1902) = 133, so 2.66; later windows have 150, so 3.
    const double nss = (a >= 1870 ? 150 : 100 + (1902 - 1870 + 1)) / 50.0;
    const auto f = sigtest::split(lines[static_cast<std::size_t>(k)], '\t');
    ASSERT_EQ(f.size(), 7u) << lines[static_cast<std::size_t>(k)];
    // Every field has a fixed width, so columns line up when the tab-separated file is read as
    // text.
    const std::size_t widths[] = {7, 7, 8, 8, 8, 8, 7};
    for (std::size_t c = 0; c < 7; ++c) EXPECT_EQ(f[c].size(), widths[c]) << k << " " << c;
    // The year column is the window's start plus 25 with a trailing dot, e.g. 1853 gives "
    // 1878.".
    EXPECT_EQ(f[0], fixed(a + 25, 6, 0) + ".");
    EXPECT_EQ(f[1], fixed(static_cast<double>(r.size()), 6, 0) + ".");
    EXPECT_NEAR(std::stod(f[2]), m, 6e-5);  // 4 decimals
    // EPS from the expected rbar and depth: with depth 3 and rbar 0.5, 1.5 / 2 = 0.75.
    EXPECT_NEAR(std::stod(f[5]), nss * m / (1 + (nss - 1) * m), 6e-5);
    EXPECT_EQ(f[6], fixed(nss, 7, 2));
  }
  // the report: the rbar table, then the running rbar table
  const std::size_t rb = s.cap.report.find("all possible series rbar statistics");
  const std::size_t rr = s.cap.report.find("running rbar statistics");
  EXPECT_NE(rb, std::string::npos);
  EXPECT_NE(rr, std::string::npos);
  EXPECT_LT(rb, rr);
  EXPECT_NE(s.cap.console.find("\n calculate raw data chronology running rbar\n window length:"), std::string::npos)
      << s.cap.console;
}

TEST(SignalBlock, SpanOfTwiceTheWindowGetsTheShortSeriesNote) {
  struct Case {
    int last;
    bool runs;
  };
  for (const Case c : {Case{1999, false}, Case{2000, true}, Case{1950, false}}) {
    // 1999 gives exactly 100 years and only the note; 2000 gives 101 years and runs; 1950 gives 51
    // and only the note.
    Site s({{1900, c.last}, {1900, c.last}}, 50, 25);  // 100 years: twice the window
    driver::signal_block(1);
    s.cap.finish();
    EXPECT_EQ(std::filesystem::exists(s.rbarfile()), c.runs) << c.last;
    // The note ends both the report and the console, with different indentation in each.
    const std::string rep = "\n              no running rbar segments calculated: total chronology\n"
                            "               length less then 2x the running window width:   50\n";
    const std::string con = "\n no running rbar segments calculated: total chronology\n"
                            "  length less then 2x the running window width:   50\n";
    if (c.runs) {
      EXPECT_EQ(s.cap.report.find("no running rbar"), std::string::npos);
      EXPECT_NE(s.cap.report.find("running rbar statistics"), std::string::npos);
    } else {
      ASSERT_GE(s.cap.report.size(), rep.size());
      EXPECT_EQ(s.cap.report.substr(s.cap.report.size() - rep.size()), rep) << c.last;
      ASSERT_GE(s.cap.console.size(), con.size());
      EXPECT_EQ(s.cap.console.substr(s.cap.console.size() - con.size()), con) << c.last;
      // When the note is given, the block prints no "calculate" line at all.
      EXPECT_EQ(s.cap.console.find("calculate raw data"), std::string::npos);
    }
  }
}

TEST(SignalBlock, NothingRunsForOneSeriesAndNoRunningRbarWithoutAWindow) {
  {
    Site s({{1900, 2100}}, 50, 25);
    // An earlier data file's value, which a single series must leave in place.
    driver::sigstats().allrbar = 0.4125f;
    driver::signal_block(1);
    s.cap.finish();
    EXPECT_EQ(s.cap.report, "");
    EXPECT_EQ(s.cap.console, "");
    EXPECT_EQ(driver::sigstats().allrbar, 0.4125f);  // the earlier value stands
    EXPECT_FALSE(std::filesystem::exists(s.rbarfile()));
  }
  {
    // Window width 0 drops the running rbar but keeps the all-series rbar and, with a period set,
    // the common period statistics.
    Site s({{1900, 2100}, {1900, 2100}}, 0, 25);
    s.period(1920, 1980);
    driver::signal_block(1);
    s.cap.finish();
    EXPECT_NE(s.cap.report.find("all possible series rbar statistics"), std::string::npos);
    EXPECT_EQ(s.cap.report.find("running rbar"), std::string::npos);
    EXPECT_NE(s.cap.report.find("all series common period rbar statistics"), std::string::npos);
    EXPECT_EQ(s.cap.console.find("running rbar"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(s.rbarfile()));
  }
}

TEST(SignalBlock, EveryLevelHasItsOwnLineFileAndTable) {
  struct Case {
    int level;
    const char* console;
    const char* suffix;
  };
  // Level 1 comes last, so the raw file is also checked after a run that wrote another level's
  // file.
  const Case cases[] = {{2, "calculate transformed data running rbar", "_trn_rbar"},
                        {3, "calculate standard chronology running rbar", "_ind_rbar"},
                        {4, "calculate residual chronology running rbar", "_res_rbar"},
                        {1, "calculate raw data chronology running rbar", "_raw_rbar"}};
  for (const Case& c : cases) {
    Site s({{1853, 2000}, {1853, 2000}}, 50, 25);
    driver::signal_block(c.level);
    s.cap.finish();
    EXPECT_NE(s.cap.console.find(std::string("\n ") + c.console + "\n"), std::string::npos) << c.level;
    const auto lines = testing_support::read_lines(driver::run().base + c.suffix);
    EXPECT_EQ(lines.size(), 5u) << c.level;  // header and four windows
    // The fourth window of 1853-2000 starts at 1935, so its year column holds 1935 + 25 = 1960.
    EXPECT_EQ(driver::sigstats().tab(c.level, 4, 1), 1960.0f) << c.level;
    for (const char* other : {"_raw_rbar", "_trn_rbar", "_ind_rbar", "_res_rbar"})
      if (std::string(other) != c.suffix) {
        EXPECT_FALSE(std::filesystem::exists(driver::run().base + other)) << other;
      }
  }
}

TEST(SignalBlock, NoWindowCoveredLeavesTheFileWithItsHeaderOnly) {
  // With no overlap no pair covers any window: zero segments, an undefined rbar, and a file
  // holding only its header.
  Site s({{1900, 1960}, {1961, 2020}}, 50, 25);  // the two series never meet
  driver::signal_block(1);
  s.cap.finish();
  EXPECT_EQ(driver::sigstats().nseg, 0);
  EXPECT_EQ(driver::sigstats().allrbar, kernel::undefined);  // robsum then leaves the chronology unstabilized
  EXPECT_EQ(testing_support::read_file(s.rbarfile()), "year\tcorrs\trbar\tsdev\tserr\teps \tcores\n");
  EXPECT_NE(s.cap.console.find(" segments calculated:    0\n"), std::string::npos);
  // No year row of the running rbar table reaches the report.
  EXPECT_EQ(s.cap.report.find("    year"), std::string::npos);
}

// The common period: tree numbers from the saved mask at levels 1-3, those
// of the last earlier level at level 4, the level's heading between the rbar
// table and the running rbar, and the files named for the level.
TEST(SignalBlock, CommonPeriodTreeNumbersHeadingAndFilesByLevel) {
  // Series 3 starts in 1900, after the period's 1880 start, so it stays out of the common period.
  Site s({{1850, 2000}, {1850, 2000}, {1900, 2000}, {1850, 2000}, {1850, 2000}}, 50, 25);
  auto& st = series::store();
  const char* ids[] = {"ABC01A  ", "ABC01B  ", "ABC02A  ", "ABC02B  ", "ABC03A  "};
  for (int i = 1; i <= 5; ++i) st.idents[static_cast<std::size_t>(i - 1)] = ids[i - 1];
  s.period(1880, 1990);
  driver::Commands& c = driver::commands();
  // The saved mask given here, with a blank working mask; the block puts the saved copy back into
  // the mask.
  c.stcsave = "SSSTTCC ";
  c.stcmask = "        ";  // a mask left by the dialogue: the copy is put back
  driver::signal_block(1);
  // Tree numbers count only series in the period: 01A and 01B share tree 1, 02A gets 0, 02B
  // becomes tree 2 and 03A tree 3.
  const int want[] = {1, 1, 0, 2, 3};  // ABC02A starts after 1880
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(st.detail(i, series::cpa), want[i - 1]) << i;
  EXPECT_EQ(c.stcmask, "SSSTTCC ");
  // level 4 keeps them, whatever the identifiers and the mask say now
  for (int i = 1; i <= 5; ++i) st.idents[static_cast<std::size_t>(i - 1)] = "XYZ99Z  ";
  c.stcsave = "        ";
  driver::signal_block(4);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(st.detail(i, series::cpa), want[i - 1]) << i;
  s.cap.finish();
  const std::string& rep = s.cap.report;
  const std::size_t raw = rep.find("\n\n |======================= raw data common period analyses ======================|\n");
  const std::size_t res = rep.find("\n\n |=================== prewhitened data common period analyses ==================|\n");
  ASSERT_NE(raw, std::string::npos) << rep;
  ASSERT_NE(res, std::string::npos) << rep;
  EXPECT_LT(rep.find("all possible series rbar statistics"), raw);
  EXPECT_LT(raw, rep.find("running rbar statistics"));
  // within: 01A-01B, and (level 4) the same tree numbers
  EXPECT_NE(rep.find("within-trees rbar:       1"), std::string::npos) << rep;
  EXPECT_NE(rep.find("within-trees rbar:       1", res), std::string::npos);
  const std::string base = driver::run().base;
  for (const char* f : {"_pcloads_raw", "_pcscores_raw", "_pcloads_res", "_pcscores_res"})
    EXPECT_TRUE(std::filesystem::exists(base + f)) << f;
  // the four series of the period: 4 loadings lines
  EXPECT_EQ(testing_support::read_lines(base + "_pcloads_res").size(), 4u + 4u);
}

TEST(SignalBlock, LevelHeadingsAreEightyCharacters) {
  const char* heads[] = {"|======================= raw data common period analyses ======================|",
                         "|================= transformed raw data common period analyses ================|",
                         "|==================== detrended data common period analyses ===================|",
                         "|=================== prewhitened data common period analyses ==================|"};
  for (int level = 1; level <= 4; ++level) {
    // Window 0 and a common period, so the report carries the level's heading without any running
    // rbar.
    Site s({{1850, 2000}, {1850, 2000}}, 0, 25);
    s.period(1900, 1950);
    driver::signal_block(level);
    s.cap.finish();
    EXPECT_NE(s.cap.report.find(std::string("\n\n ") + heads[level - 1] + "\n"), std::string::npos) << level;
  }
}
