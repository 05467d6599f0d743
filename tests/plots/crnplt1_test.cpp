// The series plots of nine kinds: the page recorded from the adapter (windows,
// axes, lines, colours, widths, texts) and the save names.
#include "plots/crnplt1.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

using plots_test::PlotTest;

// The arguments of one call, with data that a test changes where it matters.
struct Plot {
  int n = 50, first = 1901, which = 1, kind = 2;
  std::array<std::vector<float>, 6> a;
  std::vector<int> depth;
  std::string name = "abc", cap1 = " cap one", cap2 = " cap two", yl1 = "measurements (y)", zl2 = "indices (z)";
  std::array<float, 7> fit{};
  int method = 0, plotsw = 1;
  std::string datafile = std::string(40, ' ');
  explicit Plot(int years = 50) : n(years) {
    for (int k = 0; k < 6; ++k) {
      a[static_cast<std::size_t>(k)].resize(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i)
        a[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] =
            0.5f + 0.1f * static_cast<float>(k) + 0.013f * static_cast<float>(i % 7);
    }
    depth.assign(static_cast<std::size_t>(n), 5);
  }
  void draw() {
    plots::crnplt1(a[0].data(), a[1].data(), a[2].data(), a[3].data(), a[4].data(), a[5].data(), depth.data(), n,
                   first, which, name, cap1, cap2, "years", yl1, "years", zl2, kind, "2", plotsw, 5000, fit.data(),
                   method, datafile, false);
  }
};

class Crnplt1Test : public PlotTest {};

TEST_F(Crnplt1Test, XRangeRoundsOutToTens) {
  struct Case {
    int first, n;
    double xmin, xmax;
  };
  // 1901 + 49 = 1950 lies on a ten: the maximum moves a whole ten up
  for (const Case c : {Case{1901, 50, 1900, 1960}, Case{1723, 272, 1720, 2000}, Case{-25, 20, -30, 10}}) {
    SCOPED_TRACE(c.first);
    answers("c\n");
    Plot p(c.n);
    p.first = c.first;
    p.draw();
    const auto w = of("wind");
    ASSERT_EQ(w.size(), 2u);
    for (const auto& call : w) {
      EXPECT_EQ(call.num[0], c.xmin);
      EXPECT_EQ(call.num[1], c.xmax);
    }
    // every line runs over the years of the data
    const auto l = of("line");
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0].x.front(), c.first);
    EXPECT_EQ(l[0].x.back(), c.first + c.n - 1);
  }
}

TEST_F(Crnplt1Test, KindFivePanelsRunToOne) {
  answers("c\n");
  Plot p(12);
  p.kind = 5;
  p.which = 3;
  for (int i = 0; i < 12; ++i) {
    p.a[1][static_cast<std::size_t>(i)] = 1925.0f + 25.0f * static_cast<float>(i);  // window mid-years
    p.a[0][static_cast<std::size_t>(i)] = 0.31f;                                     // rbar
    p.a[4][static_cast<std::size_t>(i)] = 0.02f;                                     // standard error
    p.a[3][static_cast<std::size_t>(i)] = 0.63f;                                     // eps
  }
  p.first = 1925;
  p.draw();
  const auto w = of("wind");
  ASSERT_EQ(w.size(), 2u);
  for (const auto& c : w) {
    EXPECT_EQ(c.num[2], 0.0);
    EXPECT_EQ(c.num[3], 1.0);
  }
  EXPECT_EQ(w[0].num[0], 1920.0);
  EXPECT_EQ(w[0].num[1], 2210.0);  // 2200 on a ten moves up
  const auto bars = of("erry");
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_NEAR(bars[0].y[0], 0.27, 1e-6);   // rbar - 2 se
  EXPECT_NEAR(bars[0].y2[0], 0.35, 1e-6);  // rbar + 2 se
  EXPECT_EQ(bars[0].x[11], 2200.0);
  const auto pts = of("poin");
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[0].num[0], 20.0);  // the default symbol
  // eps reference line at 0.85 in the curve colour
  const auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[2].call.y[0], 0.85);
  EXPECT_EQ(l[2].colour, 1);
  EXPECT_TRUE(postscript(dir.file("screen.ps")));
}

TEST_F(Crnplt1Test, SampleDepthAxis) {
  answers("c\n");
  Plot p(45);
  p.kind = 3;
  for (int i = 0; i < 45; ++i) p.depth[static_cast<std::size_t>(i)] = 3 + i;  // 3 .. 47
  p.draw();
  EXPECT_EQ(of("ssub")[0].num[1], 3.0);
  const auto w = of("wind");
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[2].num[2], 3.0);
  EXPECT_EQ(w[2].num[3], 50.0);
  const auto ax = of("axes");
  EXPECT_EQ(ax[2].num[1], 3.0);  // origin at the lower limit
  EXPECT_EQ(ax[2].num[4], 10.0);
  EXPECT_EQ(ax[2].num[5], 4.0);
  const auto lab = of("lab");
  EXPECT_EQ(lab[2].text[1], "samples (z2)");
  const auto l = lines();
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l.back().call.y.front(), 3.0);
  EXPECT_EQ(l.back().call.y.back(), 47.0);
  // the raw reference line at the mean of a1 (which 1), in the line colour
  double mean = 0;
  for (float v : p.a[0]) mean += v;
  mean /= 45;
  EXPECT_NEAR(l[2].call.y[0], mean, 1e-6);
  EXPECT_EQ(l[2].colour, 15);
}

TEST_F(Crnplt1Test, SampleDepthLimitsFromTheMenu) {
  // 22 in kind 3 changes the upper limit at the next replot; in kind 1 it is
  // accepted and changes nothing visible
  answers("22\n80\nc\n");
  Plot p(45);
  p.kind = 3;
  for (int i = 0; i < 45; ++i) p.depth[static_cast<std::size_t>(i)] = 3 + i;  // 3 .. 47
  p.draw();
  EXPECT_EQ(passes(), 1u);
  EXPECT_NE(console().find("\n               change z2 axis max value from:   50.000\n             to > "),
            std::string::npos);
  answers("23\n  2.5\n0\nc\n");
  p.draw();
  const auto w = of("wind");
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[5].num[2], 2.5);
  EXPECT_EQ(w[5].num[3], 50.0);
  answers("22\n80\n0\nc\n");
  p.kind = 1;
  p.draw();
  EXPECT_EQ(passes(), 2u);
  EXPECT_EQ(of("wind").size(), 4u);
}

TEST_F(Crnplt1Test, SampleDepthLimitsTheAxisCannotDrawAskAgain) {
  // the depth axis 3 .. 50 with interval 10: the lower limit itself is an
  // empty range, 1e30 some 1e29 intervals
  answers("22\n3\n1e30\n60\n0\nc\n");
  Plot p(45);
  p.kind = 3;
  for (int i = 0; i < 45; ++i) p.depth[static_cast<std::size_t>(i)] = 3 + i;  // 3 .. 47
  p.draw();
  EXPECT_EQ(count(console(), "             to > "), 3u);
  const auto w = of("wind");
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[5].num[2], 3.0);
  EXPECT_EQ(w[5].num[3], 60.0);
}

TEST_F(Crnplt1Test, MethodRuleAndCurveNames) {
  struct Case {
    int method;
    std::array<float, 7> fit;
    int method_after;
    std::string name;
    std::string text;  // the last text line at the top
  };
  const std::vector<Case> cases{
      {2, {0.5f, 0, 0, 0, 0, 0, 0}, 4, "linear regression curve", " 0.500 0.000 0.000  0.00  0"},
      {2, {3, 0.5f, 0.02f, 0, 0.1f, 0, 2}, 2, "negative exponential curve", " 3.000 1.000 0.500  0.10  0"},
      {-30, {0, 0, 0, 0, 0, 0, -4.5f}, -30, "cubic smoothing spline", "   4 yr. low-pass filter "},
      {50, {0, 0, 0, 0, 0, 0, 50}, 50, "cubic smoothing spline", "  50 yr. low-pass filter "},
      {-5, {0, 0, 0, 0, 7.0f, 0, -5}, -5, "friedman super smoother", "       alpha = 7         "},
      {-4, {0, 0, 0, 0, 0, 0, -30}, -4, "lowess robust smoother", "  30 yr. lowess smooth   "},
      {-2, {0, 0, 0, 0, 0, 0, -2}, -2, "rcs growth curve", std::string(25, ' ')},
      {6, {1, 0, 0, 0, 0, 0, 6}, 6, "horizontal mean curve", " 1.000 0.000 0.000  0.00  0"},
      {7, {1, 0, 0, 0, 0, 12.0f, 7}, 7, "hugershoff curve", " 1.000 0.000 0.000  0.00  12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.method));
    answers("c\n");
    Plot p;
    p.kind = 1;
    p.a[5][0] = -999;
    p.method = c.method;
    p.fit = c.fit;
    p.draw();
    EXPECT_EQ(p.method, c.method_after);
    const auto t = of("mtex");
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0].text[1], c.name);
    EXPECT_EQ(t[0].num[1], 0.7);
    EXPECT_EQ(t.back().text[1], c.text);
    for (const auto& m : t) EXPECT_NE(m.text[1], "first linearized fit");
  }
}

TEST_F(Crnplt1Test, KindOnePanels) {
  // a6 holds a first fit: its line in colour 9 and the two fit texts
  answers("c\n");
  Plot p;
  p.kind = 1;
  p.method = 7;
  p.fit = {1.2f, 0.3f, 0.01f, 0, 0, 0, 7};
  p.draw();
  auto l = lines();
  ASSERT_EQ(l.size(), 6u);  // a1, a6, a2; a4, a5, line at 1.0
  EXPECT_EQ(l[0].call.y[3], p.a[0][3]);
  EXPECT_EQ(l[1].colour, 9);
  EXPECT_EQ(l[1].call.y[3], p.a[5][3]);
  EXPECT_EQ(l[1].width, 2);
  EXPECT_EQ(l[2].colour, 1);
  EXPECT_EQ(l[4].colour, 1);
  EXPECT_EQ(l[4].width, 2);
  EXPECT_EQ(l[5].call.y[0], 1.0);
  EXPECT_EQ(l[5].colour, 15);
  const auto t = of("mtex");
  EXPECT_EQ(t[0].text[1], "first linearized fit");
  EXPECT_EQ(t[1].text[1], "final non-linear fit");
  EXPECT_EQ(t[2].text[1], "hugershoff curve");

  // a5(1) = 0: the lower panel shows only the line at 1.0
  answers("c\n");
  p.a[4][0] = 0;
  p.draw();
  l = lines();
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[3].call.y[0], 1.0);

  // the largest a4/a5 value exactly 1.0: the lower panel takes the upper range
  answers("c\n");
  Plot q;
  q.kind = 1;
  for (auto* v : {&q.a[3], &q.a[4]}) std::fill(v->begin(), v->end(), 0.75f);
  q.a[4][7] = 1.0f;
  q.draw();
  const auto w = of("wind");
  EXPECT_EQ(w[1].num[2], w[0].num[2]);
  EXPECT_EQ(w[1].num[3], w[0].num[3]);
}

TEST_F(Crnplt1Test, AutoregressiveOutlierForm) {
  // width 1, no curve name, the lower reference in the curve colour, also after a reset
  answers("99\nc\n");
  Plot p;
  p.kind = 1;
  p.cap2 = " autoregressive outliers   ";
  p.a[5][0] = -999;
  p.draw();
  ASSERT_EQ(passes(), 2u);
  const auto l = lines();
  ASSERT_EQ(l.size(), 10u);
  for (std::size_t pass : {0u, 5u}) {
    EXPECT_EQ(l[pass + 1].width, 1);
    EXPECT_EQ(l[pass + 4].call.y[0], 1.0);
    EXPECT_EQ(l[pass + 4].colour, 1);
  }
  for (const auto& m : of("mtex")) EXPECT_EQ(m.text[1], "");
}

TEST_F(Crnplt1Test, EndogenousOutliersAllOne) {
  answers("c\n");
  Plot p;
  p.kind = 8;
  std::fill(p.a[4].begin(), p.a[4].end(), 1.0f);
  p.draw();
  const auto w = of("wind");
  EXPECT_EQ(w[1].num[2], 0.0);
  EXPECT_EQ(w[1].num[3], 2.5);  // 0 to 2.0, raised by the tick rules
  const auto l = lines();
  ASSERT_EQ(l.size(), 5u);  // a1, a2, 1.0 above; a4, a5 below, no reference line
  EXPECT_EQ(l[2].colour, 9);
  EXPECT_EQ(of("lab")[0].text[2], "         abc cap one");
}

TEST_F(Crnplt1Test, BootstrapReferenceLinesAndSaveNames) {
  struct Case {
    int which;
    const char* file;
    bool at_one;
  };
  for (const Case c : {Case{1, "abc_raw_boot.plts", false}, Case{2, "abc_std_boot.plts", true},
                       Case{3, "abc_ind_boot.plts", true}, Case{4, "abc_kvl_boot.plts", true},
                       Case{5, "abc_res_boot.plts", true}}) {
    SCOPED_TRACE(c.file);
    answers("s\nc\n");
    Plot p;
    p.kind = 9;
    p.which = c.which;
    p.draw();
    EXPECT_TRUE(postscript(dir.file(c.file)));
    const auto l = lines();
    ASSERT_EQ(l.size(), 16u);  // two passes of 8
    EXPECT_EQ(l[0].colour, 1);
    EXPECT_EQ(l[2].colour, 15);
    EXPECT_EQ(l[3].colour, 9);  // the reference line in the symbol colour
    double mean = 0;
    for (float v : p.a[0]) mean += v;
    mean /= p.n;
    EXPECT_NEAR(l[3].call.y[0], c.at_one ? 1.0 : mean, 1e-6);
  }
}

TEST_F(Crnplt1Test, SaveNamesOfEveryKind) {
  struct Case {
    int kind, which;
    const char* file;
    const char* cap2 = " cap two";
  };
  // the outlier page of a series (kind 1 with the outlier caption) has a
  // name of its own beside the series' curve page
  const std::vector<Case> cases{
      {1, 1, "abc_raw-ind.plts"},      {2, 1, "abc_raw-trn.plts"},     {3, 1, "abc_raw-std.plts"},
      {3, 2, "abc_res-kvl.plts"},      {4, 1, "abc_seg-age.plts"},     {5, 3, "abc_raw_rbar-eps.plts"},
      {5, 4, "abc_trn_rbar-eps.plts"}, {5, 5, "abc_ind_rbar-eps.plts"}, {5, 6, "abc_res_rbar-eps.plts"},
      {6, 1, "abc_rcs-res.plts"},      {7, 1, "abc_ar_out_sum.plts"},  {7, 2, "abc_endog_sum.plts"},
      {8, 2, "abc_endog_outs.plts"},   {3, 7, "abc.plts"},
      {1, 1, "abc_ar_outs.plts", " autoregressive outliers  "},
  };
  const std::string datafile = "abc" + std::string(37, ' ');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    answers("s\nc\n");
    Plot p;
    p.kind = c.kind;
    p.which = c.which;
    p.cap2 = c.cap2;
    p.datafile = datafile;
    p.draw();
    EXPECT_TRUE(postscript(dir.file(c.file)));
  }
  // an identifier from a data file stays in the working folder
  answers("s\nc\n");
  Plot p;
  p.kind = 1;
  p.name = "../x y   ";
  p.datafile = datafile;
  p.draw();
  EXPECT_TRUE(postscript(dir.file("_._x_y_raw-ind.plts")));
}

TEST_F(Crnplt1Test, TitlesKeepOrDropTheirNineBlanks) {
  for (int kind = 1; kind <= 9; ++kind) {
    SCOPED_TRACE(kind);
    answers("c\n");
    Plot p;
    p.kind = kind;
    p.which = kind == 5 ? 3 : 1;
    p.name = "abc     ";
    p.draw();
    const auto lab = of("lab");
    const bool keeps = kind == 1 || kind == 3 || kind == 6 || kind == 8;
    EXPECT_EQ(lab[0].text[2], std::string(keeps ? "         " : "") + "abc cap one");
    EXPECT_EQ(lab[1].text[2], std::string(keeps && kind != 1 ? "         " : "") + "abc cap two");
    EXPECT_EQ(lab[0].text[0], "");  // the upper panel's x label is one blank
    EXPECT_EQ(lab[0].text[1], "measurements (y)");
  }
}

TEST_F(Crnplt1Test, KindOutsideTheTableDrawsNothing) {
  answers("0\ns\nc\n");
  Plot p;
  p.kind = 11;
  p.draw();
  EXPECT_EQ(passes(), 0u);
  EXPECT_EQ(count(console(), "plot options menu"), 3u);
}

TEST_F(Crnplt1Test, SplineFailureMarkDrawsNoCurve) {
  answers("c\n");
  Plot p;
  p.kind = 3;
  p.a[1][0] = -9998;  // no smoothed course
  p.draw();
  const auto l = lines();
  // a1, reference; a4, a5, reference; depth
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[0].call.y[1], p.a[0][1]);
}

}  // namespace
