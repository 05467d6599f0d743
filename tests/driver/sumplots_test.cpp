// The summary plots at the end of a data file: which plots come under which
// options and answers, what they draw, and the console lines without a
// running rbar.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "driver/chronstage.h"
#include "driver/run.h"
#include "driver/sigstats.h"
#include "state/commands.h"
#include "state/yeartable.h"
#include "plots/fixture.h"
#include "state/store.h"

namespace {

using plots_test::PlotTest;

constexpr int first = 1801, nyrs = 120;

class SummaryPlots : public PlotTest {
 protected:
  driver::ChronWork cw;  // the chronologies' work of the data set
  void SetUp() override {
    PlotTest::SetUp();
    // The name is "abc" padded with blanks to 40 characters; the expected titles below begin with
    // "abc" and nothing of the padding.
    driver::commands().datafile = "abc" + std::string(37, ' ');
    driver::Run& r = driver::run();
    r.first = first;
    r.nyrs = nyrs;
    // Options start from their reset values on every test, then the running rbar window is 50 with
    // a lap of 25, which every rbar title shows as "   50  25".
    options::table().reset();
    r.plotsw = 0;
    options::table()[options::rbarwin] = 50;
    options::table()[options::rbarlap] = 25;
    for (int i = 1; i <= nyrs; ++i) {
      auto& t = driver::tsi2();
      t.crntab(i, 1) = 10;
      t.crntab(i, 2) = 80.0f + static_cast<float>(i % 9);
      t.crntab(i, 3) = 40.0f + static_cast<float>(i) * 0.5f;
      t.crntab(i, 4) = 1.1f + 0.01f * static_cast<float>(i % 13);
      t.crntab(i, 5) = 0.9f + 0.02f * static_cast<float>(i % 7);
      t.crntab(i, 6) = 1.0f;
      t.crntab(i, 7) = 1.0f;
      // Depth is indexed from 0 for year 1, growing 3 + i / 10, so year 120 has depth 15, the last
      // point WhatThePagesShow expects on the depth line.
      cw.depth[static_cast<std::size_t>(i - 1)] = 3 + i / 10;
    }
    cw.residuals = false;
    auto& g = driver::sigstats();
    for (int l = 1; l <= 4; ++l)
      for (int s = 1; s <= 4; ++s) {
        // Mid-year of level l, segment s: for l = 1, s = 1 this is 1825.5 + 0 + 1 = 1826.5, the x
        // of the first error bar; field 3 gives 0.31 there, and the bar's low end is expected at
        // 0.31 - 0.04.
        g.tab(l, s, 1) = 1825.5f + 25.0f * static_cast<float>(s - 1) + static_cast<float>(l);
        g.tab(l, s, 3) = 0.3f + 0.01f * static_cast<float>(s);
        g.tab(l, s, 5) = 0.02f;
        g.tab(l, s, 6) = 0.8f;
      }
  }
  void TearDown() override {
    // Put the blank name back so later tests of the program do not see "abc".
    driver::commands().datafile = std::string(40, ' ');
    PlotTest::TearDown();
  }
  // The upper title of every plot drawn, in order.
  static std::vector<std::string> titles() {
    // An "init" call opens a plot and the first "lab" after it carries the upper title in text[2];
    // any further label of the same plot is skipped until the next "init".
    std::vector<std::string> out;
    bool want = false;
    for (const auto& c : calls()) {
      if (c.fn == "init") want = true;
      if (c.fn == "lab" && want) out.push_back(c.text[2]), want = false;
    }
    return out;
  }
};

// Titles as the plot labels show them; the two chronology titles carry nine leading blanks.
const std::string chron = "         abc raw ring width chronology";
const std::string resid = "         abc residual chronology";
const std::string segs = "abc mean segment length";
const std::string raw = "abc raw running rbar,   50  25";
const std::string trn = "abc transform running rbar,   50  25";
const std::string ind = "abc detrend running rbar,   50  25";
const std::string res = "abc residual running rbar,   50  25";

TEST_F(SummaryPlots, PlotsByOptionsAndAnswers) {
  struct Case {
    const char* what;
    int sumplots, rbarplot, meanchron, det1, armethod, transform, nseries;
    std::array<int, 4> levelseg;
    bool residuals;
    std::string script;
    std::vector<std::string> plots;
    std::string console;  // a console text that must show ("" none)
  };
  const std::vector<Case> cases{
      {"sumplots 3, meanchron 0", 3, 0, 0, 0, 0, 0, 5, {4, 0, 0, 0}, false, "c\n", {raw}, ""},
      {"sumplots 2, det1 0", 2, 0, 1, 0, 0, 1, 5, {4, 4, 4, 0}, false, "c\nc\nc\nc\n", {chron, segs, raw, trn}, ""},
      {"sumplots 1, rbarplot 1", 1, 1, 1, 1, 1, 1, 5, {4, 4, 4, 4}, true, "c\nc\nc\nc\n", {raw, trn, ind, res}, ""},
      {"no more plots, rbarplot 1", 3, 1, 1, 0, 0, 0, 5, {4, 0, 0, 0}, false, "n\nc\n", {chron, raw}, ""},
      {"no more plots", 3, 0, 1, 0, 0, 0, 5, {4, 0, 0, 0}, false, "n\n", {chron}, ""},
      {"one series", 3, 0, 1, 0, 0, 0, 1, {0, 0, 0, 0}, false, "c\n", {chron},
       "\n *** no running rbar plotted ***\n *** only 1 series processed ***\n"},
      {"one segment", 3, 0, 1, 0, 0, 0, 5, {1, 0, 0, 0}, false, "c\nc\n", {chron, segs},
       "\n *** no running rbar plotted ***\n *** number of segments is 1 ***\n"},
      {"residual stages not built", 2, 0, 1, 1, 1, 0, 5, {4, 0, 4, 4}, false, "c\nc\nc\nc\nc\n",
       {chron, segs, raw, ind, res}, ""},
      {"residual stages built", 2, 0, 1, 1, 1, 0, 5, {4, 0, 4, 4}, true, "c\nc\nc\nc\nc\nc\n",
       {chron, resid, segs, raw, ind, res}, ""},
      {"sumplots 0", 0, 0, 1, 1, 1, 1, 5, {4, 4, 4, 4}, true, "", {}, ""},
  };
  // Every case sets all of its options, series count, segment counts and residual flag again, so
  // nothing carries over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    options::table()[options::sumplots] = c.sumplots;
    options::table()[options::rbarplot] = c.rbarplot;
    options::table()[options::meanchron] = c.meanchron;
    options::table()[options::det1] = c.det1;
    options::table()[options::armethod] = c.armethod;
    options::table()[options::transform] = c.transform;
    series::store().nseries = c.nseries;
    auto& g = driver::sigstats();
    // In these cases a level whose entry is 0 gets no running rbar plot, as in {4, 0, 4, 4}, which
    // skips the transform rbar; nseg follows level 1, and a value of 1 there gives the "number of
    // segments is 1" message instead.
    g.levelseg = c.levelseg;
    g.nseg = c.levelseg[0];
    cw.residuals = c.residuals;
    // Only the console text written after this mark is searched, so an earlier case's message
    // cannot satisfy this one.
    const std::size_t mark = console().size();
    // A "c" goes on to the next plot and an "n" stops the plots: "n" alone leaves only the
    // chronology, yet with rbarplot 1 the raw rbar plot still follows.
    answers(c.script);
    driver::summary_plots(cw);
    EXPECT_EQ(titles(), c.plots);
    if (c.plots.empty()) {
      EXPECT_TRUE(calls().empty());  // plots off: no library call
    }
    if (!c.console.empty()) {
      EXPECT_NE(console().substr(mark).find(c.console), std::string::npos);
    }
  }
}

TEST_F(SummaryPlots, WhatThePagesShow) {
  options::table()[options::sumplots] = 2;
  options::table()[options::meanchron] = 1;
  series::store().nseries = 5;
  auto& g = driver::sigstats();
  g.levelseg = {4, 0, 0, 0};
  g.nseg = 4;
  answers("s\nc\ns\nc\ns\nc\n");
  driver::summary_plots(cw);
  // the chronology page: raw and std with their splines over the years, depth below
  const auto l = lines();
  ASSERT_GE(l.size(), 6u);
  EXPECT_EQ(l[0].call.x.front(), first);
  EXPECT_EQ(l[0].call.x.back(), first + nyrs - 1);
  EXPECT_FLOAT_EQ(static_cast<float>(l[0].call.y[4]), driver::tsi2().crntab(5, 4));
  EXPECT_EQ(l[1].colour, 1);  // the spline in the curve colour
  EXPECT_FLOAT_EQ(static_cast<float>(l[3].call.y[4]), driver::tsi2().crntab(5, 5));
  // The depth line ends at year 1920 with 3 + 120 / 10 = 15.
  EXPECT_EQ(l[6].call.y.back(), 3 + nyrs / 10);
  // the running rbar page: mid-years, rbar and its bars, eps
  const auto bars = of("erry");
  ASSERT_FALSE(bars.empty());
  EXPECT_FLOAT_EQ(static_cast<float>(bars[0].x[0]), 1826.5f);
  EXPECT_FLOAT_EQ(static_cast<float>(bars[0].y[0]), 0.31f - 0.04f);
  // Each page is also written as a PostScript file named after "abc" and the page.
  for (const char* f : {"abc_raw-std.plts", "abc_seg-age.plts", "abc_raw_rbar-eps.plts"})
    EXPECT_TRUE(postscript(dir.file(f))) << f;
}

// A chronology too short for a smoothing period (under 10 years) has no
// smoothed line: only the chronologies, their reference lines and the depth.
TEST_F(SummaryPlots, ShortChronologyHasNoSmoothedLine) {
  driver::Run& r = driver::run();
  // Eight years is under the 10 a smoothing period needs; with one series no rbar page follows
  // either, so a single "c" answers everything.
  r.nyrs = 8;
  options::table()[options::sumplots] = 2;
  options::table()[options::meanchron] = 1;
  series::store().nseries = 1;
  answers("c\n");
  driver::summary_plots(cw);
  EXPECT_EQ(lines().size(), 5u);
}

}  // namespace
