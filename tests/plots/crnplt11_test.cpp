// The release-detection page: its two panels, the releases sought in every
// drawing pass, the "Release dates:" rows, the unable-to-display page and the
// menu.
#include "plots/crnplt11.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

using plots_test::PlotTest;

// Hand-made statistics of a series of n years from `first` with window w:
// rm(j) = 1 + 0.01 j, se 0.02, rmw = rm + 0.1, sew 0.03, growth changes 0.05
// with peaks (0.1, 0.2, top, 0.3 at indices i-2..i+1) put in by the test.
struct Stats {
  int first, n, w, npgc;
  std::vector<float> x, rm, se, rmw, sew, pgc;
  Stats(int first_, int n_, int w_) : first(first_), n(n_), w(w_), npgc(n_ - 2 * w_ + 1) {
    for (int j = 1; j <= n; ++j) x.push_back(1.0f + 0.1f * std::sin(static_cast<float>(j)));
    for (int j = 1; j <= std::max(npgc, 1); ++j) {
      rm.push_back(1.0f + 0.01f * static_cast<float>(j));
      se.push_back(0.02f);
      rmw.push_back(rm.back() + 0.1f);
      sew.push_back(0.03f);
      pgc.push_back(0.05f);
    }
  }
  Stats& peak(int i, float top = 0.6f) {
    pgc[static_cast<std::size_t>(i - 3)] = 0.1f, pgc[static_cast<std::size_t>(i - 2)] = 0.2f;
    pgc[static_cast<std::size_t>(i - 1)] = top, pgc[static_cast<std::size_t>(i)] = 0.3f;
    return *this;
  }
  int year(int i) const { return first + w + i - 2; }  // index year of growth change i
};

class Crnplt11Test : public PlotTest {
 protected:
  int plotsw = 1;
  void plot(const Stats& s, int pct = 25, int k = 2, int method = 2, char pref = 'N',
            const std::string& id = "AB01    ") {
    plots::crnplt11(s.x.data(), s.rm.data(), s.se.data(), s.rmw.data(), s.sew.data(), s.pgc.data(), s.first, s.n,
                    s.npgc, s.w, pct, k, id, " running mean growth series", " % growth change (blue) and raw data (red)",
                    "years", "running growth", "years", "relative growth", plotsw, 5000, method, pref, false);
  }
  // The texts drawn with plmtex, in order.
  static std::vector<std::string> mtexts() {
    std::vector<std::string> out;
    for (const auto& c : of("mtex")) out.push_back(c.text[1]);
    return out;
  }
};

const std::string unknown = "\n             unknown option re-enter a valid number\n";

// Upper panel: both running means with k-se bars; lower panel: growth
// changes, the rescaled series, the release line, threshold and zero lines;
// the caption, titles and the one row of release dates.
TEST_F(Crnplt11Test, PageOfOneSeries) {
  Stats s(1801, 60, 5);
  s.peak(20);
  answers("c\n");
  plot(s);
  ASSERT_EQ(passes(), 1u);
  EXPECT_EQ(of("ssub")[0].num, (std::vector<double>{1, 2}));
  const auto vp = of("vpor");
  ASSERT_EQ(vp.size(), 2u);
  EXPECT_EQ(vp[0].num, (std::vector<double>{0.1, 0.9, 0.15, 0.86}));
  EXPECT_EQ(vp[1].num, (std::vector<double>{0.1, 0.9, 0.2, 0.75}));
  const auto w = of("wind");
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].num[0], 1800);
  EXPECT_EQ(w[0].num[1], 1870);
  EXPECT_EQ(w[0].num[2], 0);
  EXPECT_GE(w[0].num[3], 1.51f + 0.06f + 0.5f - 1e-6);  // rmw(51) + 2 sew + 0.5, raised to a tick
  const auto ax = of("axes");
  ASSERT_EQ(ax.size(), 2u);
  EXPECT_EQ(ax[0].text, (std::vector<std::string>{"abinst", "abinstv"}));
  EXPECT_EQ(ax[1].num[1], w[1].num[2]);

  const auto ls = lines();
  const std::size_t np = 51;
  ASSERT_EQ(ls.size(), 2 + 2 * np + 2 + 3);
  // upper: rm in the third colour, its bars, rmw in the curve colour, its bars
  EXPECT_EQ(ls[0].colour, 9);
  ASSERT_EQ(ls[0].call.x.size(), np);
  EXPECT_EQ(ls[0].call.x.front(), s.year(1));
  EXPECT_EQ(ls[0].call.x.front(), 1805);
  EXPECT_EQ(ls[0].call.x.back(), 1855);
  for (std::size_t j = 0; j < np; ++j) {
    EXPECT_FLOAT_EQ(static_cast<float>(ls[0].call.y[j]), s.rm[j]);
    const auto& bar = ls[1 + j];
    EXPECT_EQ(bar.colour, 9);
    EXPECT_EQ(bar.call.x, (std::vector<double>{1805.0 + double(j), 1805.0 + double(j)}));
    EXPECT_NEAR(bar.call.y[0], s.rm[j] - 0.04, 1e-6);
    EXPECT_NEAR(bar.call.y[1], s.rm[j] + 0.04, 1e-6);
    const auto& bar2 = ls[2 + np + j];
    EXPECT_EQ(bar2.colour, 1);
    EXPECT_NEAR(bar2.call.y[0], s.rmw[j] - 0.06, 1e-6);
    EXPECT_NEAR(bar2.call.y[1], s.rmw[j] + 0.06, 1e-6);
  }
  EXPECT_EQ(ls[1 + np].colour, 1);
  EXPECT_FLOAT_EQ(static_cast<float>(ls[1 + np].call.y[7]), s.rmw[7]);
  // lower: growth changes, then the series rescaled to their mean and spread
  const auto& p = ls[2 + 2 * np];
  EXPECT_EQ(p.colour, 9);
  EXPECT_EQ(p.call.x.front(), 1805);
  EXPECT_FLOAT_EQ(static_cast<float>(p.call.y[19]), 0.6f);
  const auto& y2 = ls[3 + 2 * np];
  EXPECT_EQ(y2.colour, 1);
  ASSERT_EQ(y2.call.x.size(), 60u);
  EXPECT_EQ(y2.call.x.front(), 1801);
  EXPECT_EQ(y2.call.x.back(), 1860);
  auto mean_sd = [](const std::vector<float>& v, double& m, double& sd) {
    m = 0, sd = 0;
    for (float a : v) m += a;
    m /= double(v.size());
    for (float a : v) sd += (a - m) * (a - m);
    sd = std::sqrt(sd / double(v.size() - 1));
  };
  double mp, sp, mx, sx;
  mean_sd(s.pgc, mp, sp);
  mean_sd(s.x, mx, sx);
  for (std::size_t j = 0; j < 60; ++j) EXPECT_NEAR(y2.call.y[j], (s.x[j] - mx) / sx * sp + mp, 1e-5) << j;
  // the release line at the index year of index 20, top to bottom of the lower window
  const auto& rl = ls[4 + 2 * np];
  EXPECT_EQ(rl.colour, 15);
  EXPECT_EQ(rl.call.x, (std::vector<double>{double(s.year(20)), double(s.year(20))}));
  EXPECT_EQ(rl.call.y, (std::vector<double>{w[1].num[3], w[1].num[2]}));
  EXPECT_EQ(ls[5 + 2 * np].call.x, (std::vector<double>{1805, 1855}));
  EXPECT_EQ(ls[5 + 2 * np].call.y, (std::vector<double>{0.25, 0.25}));
  EXPECT_EQ(ls[6 + 2 * np].call.x, (std::vector<double>{1801, 1860}));
  EXPECT_EQ(ls[6 + 2 * np].call.y, (std::vector<double>{0, 0}));

  const auto lb = of("lab");
  ASSERT_EQ(lb.size(), 2u);
  EXPECT_EQ(lb[0].text, (std::vector<std::string>{" ", "running growth", "AB01 running mean growth series"}));
  EXPECT_EQ(lb[1].text, (std::vector<std::string>{"years", "relative growth", " "}));
  const auto tx = of("mtex");
  ASSERT_EQ(tx.size(), 3u);
  EXPECT_EQ(tx[0].text, (std::vector<std::string>{"t", "rm:  5yr.  pg:  25%  se:  2 se  bf: N"}));
  EXPECT_EQ(tx[0].num, (std::vector<double>{-0.01, 0.27, 0.0}));
  EXPECT_EQ(tx[1].text[1], "AB01 % growth change (blue) and raw data (red)");
  EXPECT_EQ(tx[1].num, (std::vector<double>{6.0, 0.2, 0.0}));
  EXPECT_EQ(tx[2].text[1], "Release dates: " + std::to_string(s.year(20)));
  EXPECT_EQ(tx[2].num, (std::vector<double>{4.2, 0.05, 0.0}));
  EXPECT_EQ(of("fontld").size(), 2u);  // the frame's, and once more for the rows
  EXPECT_EQ(plotsw, 1);
}

// Rows of ten years: none gives the heading alone, 10 one row, 11 two rows,
// 25 three rows, each further row 1.5 character heights lower at 0.22.
TEST_F(Crnplt11Test, ReleaseRows) {
  for (int count : {0, 1, 10, 11, 25}) {
    SCOPED_TRACE(count);
    Stats s(1501, 2 * 5 - 1 + 7 * count + 6, 5);
    std::vector<std::string> years;
    for (int r = 0; r < count; ++r) {
      s.peak(3 + 7 * r);
      years.push_back(" " + std::to_string(s.year(3 + 7 * r)));
    }
    answers("c\n");
    plot(s);
    const auto tx = of("mtex");
    const std::size_t nrows = count < 10 ? 1 : static_cast<std::size_t>((count + 9) / 10);
    ASSERT_EQ(tx.size(), 2 + nrows);
    for (std::size_t r = 0; r < nrows; ++r) {
      std::string want = r == 0 ? "Release dates:" : "";
      for (std::size_t m = 10 * r; m < std::min(years.size(), 10 * r + 10); ++m) want += years[m];
      EXPECT_EQ(tx[2 + r].text[1], want);
      EXPECT_DOUBLE_EQ(tx[2 + r].num[0], 4.2 - 1.5 * double(r));
      EXPECT_EQ(tx[2 + r].num[1], r == 0 ? 0.05 : 0.22);
    }
    EXPECT_EQ(lines().size(), 2 + 2 * std::size_t(s.npgc) + 2 + std::size_t(count) + 2);
  }
}

// Growth changes (or the rescaled series) outside -10..20, or none at all:
// the lower panel has the upper panel's window, "Unable to display this
// plot", and nothing is sought or drawn below.
TEST_F(Crnplt11Test, UnableToDisplay) {
  struct Case {
    const char* what;
    Stats s;
  };
  Stats big(1801, 60, 5);
  big.peak(20, 25.0f);
  Stats low(1801, 60, 5);
  low.peak(20).pgc[30] = -10.5f;
  Stats none(1801, 9, 5);  // a series shorter than 2w: no growth change
  Stats spread(1801, 60, 5);
  for (std::size_t j = 0; j < spread.pgc.size(); ++j) spread.pgc[j] = j % 2 ? 4.0f : -2.0f;
  spread.x[10] = 50.0f;  // rescaled far above 20
  for (const Case& c : std::vector<Case>{{"growth change 25", big}, {"growth change -10.5", low},
                                          {"no growth change", none}, {"rescaled series above 20", spread}}) {
    SCOPED_TRACE(c.what);
    answers("c\n");
    plot(c.s);
    const auto lb = of("lab");
    ASSERT_EQ(lb.size(), 2u);
    EXPECT_EQ(lb[1].text, (std::vector<std::string>{"years", "relative growth", "Unable to display this plot"}));
    const auto w = of("wind");
    EXPECT_EQ(w[1].num, w[0].num);
    const std::size_t np = static_cast<std::size_t>(std::max(c.s.npgc, 0));
    EXPECT_EQ(lines().size(), np ? 2 + 2 * np : 2u);  // the upper panel only
    EXPECT_EQ(of("mtex").size(), 1u);                 // the caption only
    EXPECT_EQ(of("fontld").size(), 1u);
  }
  // a growth change of exactly 20 and one of exactly -10 are still shown
  Stats edge(1801, 60, 5);
  edge.peak(20, 20.0f).pgc[30] = -10.0f;
  answers("c\n");
  plot(edge);
  EXPECT_EQ(of("lab")[1].text[2], " ");
}

// Replot, save and reset draw the same page with the same releases.
TEST_F(Crnplt11Test, EveryPassFindsTheSameReleases) {
  Stats s(1801, 80, 5);
  s.peak(10).peak(30).peak(33);  // 33 is within 5 years of 30: dropped
  answers("4\n3\n0\ns\n99\nc\n");
  plot(s);
  ASSERT_EQ(passes(), 4u);
  const std::string want = "Release dates: " + std::to_string(s.year(10)) + " " + std::to_string(s.year(30));
  std::size_t found = 0;
  for (const auto& t : mtexts()) found += t == want;
  EXPECT_EQ(found, 4u);
  EXPECT_EQ(of("sfnam")[2].text[0], "AB01_nowacki.plts");
  EXPECT_TRUE(postscript(dir.file("AB01_nowacki.plts")));
  const std::string ps = testing_support::read_file(dir.file("AB01_nowacki.plts"));
  EXPECT_NE(ps.find(want), std::string::npos);
  // the line colour 3 from the menu for the second and third pass, 15 again after the reset
  std::vector<int> colours;
  for (const auto& d : lines())
    if (d.call.y == std::vector<double>{0.25, 0.25}) colours.push_back(d.colour);
  EXPECT_EQ(colours, (std::vector<int>{15, 3, 3, 15}));
}

// The menu: its box, unknown numbers, "n" clears the switch, "c" keeps it;
// the z limits from the menu move the lower window until a reset.
TEST_F(Crnplt11Test, Menu) {
  Stats s(1801, 60, 5);
  answers("20\n7\n2\n18\n5\n0\n99\nc\n");
  plot(s);
  const std::string text = console();
  const std::string box =
      "\n\n"
      "               |************* plot options menu **************|\n"
      "               | replot             [0]  minor ticks y   [11] |\n"
      "               | background color   [1]  major ticks z   [12] |\n"
      "               | frame color        [2]  minor ticks z   [13] |\n"
      "               | text color         [3]  max. x          [14] |\n"
      "               | line color         [4]  min. x          [15] |\n"
      "               | gap fill  color    [5]  max. y          [16] |\n"
      "               | line style         [6]  min. y          [17] |\n"
      "               | curve width        [7]  max. z          [18] |\n"
      "               | major ticks x      [8]  min. z          [19] |\n"
      "               | minor ticks x      [9]                  [  ] |\n"
      "               | major ticks y     [10]                  [  ] |\n"
      "               |                                              |\n"
      "               |           reset plot options  [99]           |\n"
      "               |----------------------------------------------|\n"
      "               |    [s]ave   <[c]ontinue>  [n]o more plots    |\n"
      "               |______________________________________________|\n"
      "\n" + std::string(16, ' ') + "enter option number > ";
  EXPECT_EQ(count(text, box), 6u);
  EXPECT_EQ(count(text, unknown), 1u);
  EXPECT_EQ(plotsw, 1);
  ASSERT_EQ(passes(), 3u);
  const auto w = of("wind");
  EXPECT_EQ(w[3].num[3], 5);        // the second pass: max. z 5
  EXPECT_NE(w[5].num[3], 5);        // reset: prepared again
  EXPECT_EQ(w[5].num, w[1].num);
  EXPECT_TRUE(of("width").empty());  // no pen width on this page
  for (const char* a : {"n\n", "N\n"}) {
    plotsw = 1;
    answers(a);
    plot(s);
    EXPECT_EQ(plotsw, 0);
  }
}

// k = 0: bars of no length and 0 in column 27 of the caption; the prefilter
// letter in column 37.
TEST_F(Crnplt11Test, NoStandardErrorFactor) {
  Stats s(1801, 40, 10);
  answers("c\n");
  plot(s, 200, 0, 3, 'Y');
  EXPECT_EQ(of("mtex")[0].text[1], "rm: 10yr.  pg: 200%  se:  0 se  bf: Y");
  const auto ls = lines();
  for (std::size_t j = 1; j <= std::size_t(s.npgc); ++j) EXPECT_EQ(ls[j].call.y[0], ls[j].call.y[1]);
}

// A constant series has no spread (-99): it lies at the mean growth change.
TEST_F(Crnplt11Test, ConstantSeriesAtTheMeanChange) {
  Stats s(1801, 60, 5);
  s.x.assign(60, 1.25f);
  answers("c\n");
  plot(s);
  double mp = 0;
  for (float a : s.pgc) mp += a;
  mp /= double(s.pgc.size());
  const auto ls = lines();
  const auto& y2 = ls[3 + 2 * std::size_t(s.npgc)];
  ASSERT_EQ(y2.call.y.size(), 60u);
  for (double v : y2.call.y) EXPECT_NEAR(v, mp, 1e-6);
}

// x windows rounded out to tens; the save name from the identifier.
TEST_F(Crnplt11Test, RangesAndSaveNames) {
  struct Case {
    int first, n;
    double xmin, xmax;
  };
  for (const Case& c : std::vector<Case>{{1743, 245, 1740, 1990}, {1743, 248, 1740, 2000}, {1800, 30, 1800, 1830}}) {
    SCOPED_TRACE(c.n);
    Stats s(c.first, c.n, 5);
    answers("c\n");
    plot(s);
    EXPECT_EQ(of("wind")[0].num[0], c.xmin);
    EXPECT_EQ(of("wind")[0].num[1], c.xmax);
  }
  struct Name {
    const char* id;
    const char* file;
  };
  for (const Name& nm : std::vector<Name>{{"AB01    ", "AB01_nowacki.plts"}, {"../x/y  ", "_._x_y_nowacki.plts"}}) {
    SCOPED_TRACE(nm.id);
    Stats s(1801, 30, 5);
    answers("s\nc\n");
    plot(s, 25, 2, 2, 'N', nm.id);
    EXPECT_TRUE(postscript(dir.file(nm.file)));
  }
}

}  // namespace

namespace {

using plots_test::PlotTest;

// A release year of five characters: asterisks in its row, its line still
// drawn at the year.
TEST_F(PlotTest, Crnplt11YearBeyondFourCharacters) {
  Stats s(9981, 60, 5);
  s.peak(20);
  int sw = 1;
  answers("c\n");
  plots::crnplt11(s.x.data(), s.rm.data(), s.se.data(), s.rmw.data(), s.sew.data(), s.pgc.data(), s.first, s.n,
                  s.npgc, s.w, 25, 2, "AB01", " running mean growth series", " % growth change (blue) and raw data (red)",
                  "years", "running growth", "years", "relative growth", sw, 5000, 2, 'N', false);
  ASSERT_EQ(s.year(20), 10004);
  EXPECT_EQ(of("mtex").back().text[1], "Release dates: ****");
  std::size_t at_year = 0;
  for (const auto& d : lines()) at_year += d.call.x == std::vector<double>{10004, 10004} && d.colour == 15;
  EXPECT_EQ(at_year, 1u);
}

}  // namespace
