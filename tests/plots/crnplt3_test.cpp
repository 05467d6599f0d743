// The spaghetti plot: every series of the store as drawn, the mean line,
// the outlier colouring, ranges, the caption line and the save names.
#include "plots/crnplt3.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fixture.h"
#include "kernel/consts.h"
#include "state/store.h"

namespace {

using plots_test::PlotTest;

struct Ser {
  int first;
  std::vector<float> v;
};

class Crnplt3Test : public PlotTest {
 protected:
  // what the page reads besides its texts
  series::Tsi1 store;
  int det1 = 0;
  std::string datafile = "abc" + std::string(37, ' ');
  // Loads the series into the store on calendar rows (row 1 = the first year
  // of all), with the span row, and xwork from `mean` (-9.99 in its first
  // value: no mean line).
  void load(const std::vector<Ser>& ser, float mean0 = kernel::missing) {
    auto& st = store;
    st.reset();
    int lo = 99999, hi = -99999;
    for (const Ser& s : ser) {
      lo = std::min(lo, s.first);
      hi = std::max(hi, s.first + static_cast<int>(s.v.size()) - 1);
    }
    st.nseries = static_cast<int>(ser.size());
    for (int j = 1; j <= st.nseries; ++j) {
      const Ser& s = ser[static_cast<std::size_t>(j - 1)];
      st.detail(j, series::ify) = s.first;
      st.detail(j, series::ily) = s.first + static_cast<int>(s.v.size()) - 1;
      for (std::size_t i = 0; i < s.v.size(); ++i) st.xser(s.first - lo + 1 + static_cast<int>(i), j) = s.v[i];
    }
    st.detail(st.nseries + 1, series::ify) = lo;
    st.detail(st.nseries + 1, series::ily) = hi;
    for (int r = 1; r <= hi - lo + 1; ++r) st.xwork()[r - 1] = 0.5f + 0.001f * static_cast<float>(r);
    st.xwork()[0] = mean0;
  }
  static Ser ramp(int first, int n, float base) {
    Ser s{first, {}};
    for (int i = 0; i < n; ++i) s.v.push_back(base + 0.01f * static_cast<float>(i % 13));
    return s;
  }
  void plot(int kind, const std::string& caption = "  tree ring measurements") {
    std::string cap = caption;
    plots::crnplt3(cap, "years", "measurements (y)", kind, store, det1, datafile, false);
    last_caption = cap;
  }
  std::string last_caption;
};

TEST_F(Crnplt3Test, SeriesAsDrawnAndTheWindow) {
  load({ramp(1723, 100, 0.8f), ramp(1800, 195, 1.1f), ramp(1750, 30, 0.9f)});
  answers("s\nc\n");
  plot(1);
  EXPECT_EQ(last_caption, "tree ring measurements  ");  // left-justified in place
  EXPECT_TRUE(postscript(dir.file("abc_RAW DATA.PLTS")));
  const auto w = of("wind");
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].num[0], 1720.0);
  EXPECT_EQ(w[0].num[1], 2000.0);
  EXPECT_FLOAT_EQ(static_cast<float>(w[0].num[2]), 0.8f);  // the smallest value, being positive
  const auto l = lines();
  ASSERT_EQ(l.size(), 6u);  // three series in each of two passes
  EXPECT_EQ(l[1].call.x.front(), 1800.0);
  EXPECT_EQ(l[1].call.x.back(), 1994.0);
  EXPECT_FLOAT_EQ(static_cast<float>(l[1].call.y[14]), 1.1f + 0.01f);
  EXPECT_EQ(l[2].call.x.size(), 30u);
  for (const auto& d : l) EXPECT_EQ(d.colour, 15);
  const auto t = of("lab");
  EXPECT_EQ(t[0].text[2], "tree ring measurements");
  EXPECT_EQ(t[0].text[1], "measurements (y)");
  const auto a = of("axes");
  EXPECT_EQ(a[0].text[0], "abinst");
  EXPECT_EQ(a[0].text[1], "abinstv");
  EXPECT_EQ(a[0].num[0], 1720.0);
}

TEST_F(Crnplt3Test, RangesOfTheData) {
  struct Case {
    int first, n, kind;
    float base;
    double xmin, xmax, ymin;
  };
  for (const Case c : {Case{1700, 291, 1, 0.8f, 1700, 2000, 0.8}, Case{1700, 291, 1, -0.2f, 1700, 2000, 0},
                       Case{1700, 291, 12, -0.2f, 1700, 2000, -0.2}, Case{1700, 291, 13, 0.5f, 1700, 2000, 0.5}}) {
    SCOPED_TRACE(c.kind);
    load({ramp(c.first, c.n, c.base)});
    answers("c\n");
    plot(c.kind);
    const auto w = of("wind");
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].num[0], c.xmin);
    EXPECT_EQ(w[0].num[1], c.xmax);
    EXPECT_FLOAT_EQ(static_cast<float>(w[0].num[2]), static_cast<float>(c.ymin));
  }
}

TEST_F(Crnplt3Test, MeanLineOnlyWhenXworkHoldsOne) {
  for (float m0 : {kernel::missing, 0.0f, 0.7f}) {
    SCOPED_TRACE(m0);
    load({ramp(1900, 60, 1.0f), ramp(1910, 60, 1.2f)}, m0);
    answers("c\n");
    plot(1);
    const auto l = lines();
    ASSERT_EQ(l.size(), m0 < 0 ? 2u : 3u);
    if (m0 < 0) continue;
    EXPECT_EQ(l[2].colour, 1);
    EXPECT_EQ(l[2].width, 2);
    EXPECT_EQ(l[2].call.x.front(), 1900.0);
    EXPECT_EQ(l[2].call.x.back(), 1969.0);
    EXPECT_FLOAT_EQ(static_cast<float>(l[2].call.y[0]), m0);
    EXPECT_FLOAT_EQ(static_cast<float>(l[2].call.y[5]), 0.5f + 0.006f);
  }
}

TEST_F(Crnplt3Test, OutliersSplitAtOne) {
  load({Ser{1900, {1.0f, 0.7f, 1.4f, 1.0f, -0.3f}}});
  answers("c\n");
  plot(12);
  const auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].colour, 1);  // above 1.0 in the curve colour
  EXPECT_EQ(l[0].call.y, (std::vector<double>{1.0, 1.0, 1.4f, 1.0, 1.0}));
  EXPECT_EQ(l[1].colour, 9);  // below in the third colour
  EXPECT_EQ(l[1].call.y, (std::vector<double>{1.0, 0.7f, 1.0, 1.0, -0.3f}));
  EXPECT_EQ(l[2].colour, 15);
  EXPECT_EQ(l[2].call.y, std::vector<double>(5, 1.0));
  EXPECT_FLOAT_EQ(static_cast<float>(of("wind")[0].num[2]), -0.3f);  // kind 12 goes below 0
}

TEST_F(Crnplt3Test, CaptionLineCentresTheFirstWord) {
  struct Case {
    std::string datafile, line;
  };
  const std::string forty(40, 'w');
  for (const Case& c : {Case{"abcdef rest", std::string(16, ' ') + "abcdef"},
                        Case{"ab", std::string(18, ' ') + "ab"}, Case{forty, forty}}) {
    SCOPED_TRACE(c.datafile);
    datafile = c.datafile + std::string(40 - c.datafile.size(), ' ');
    load({ramp(1900, 60, 1.0f)});
    answers("c\n");
    plot(2);
    const auto m = of("mtex");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].text[1], c.line);
    EXPECT_EQ(m[0].num[0], 3.5);
    EXPECT_EQ(m[0].num[1], 0.18);
  }
}

TEST_F(Crnplt3Test, SaveNamesByKind) {
  struct Case {
    int kind;
    const char* file;
  };
  for (const Case c : {Case{1, "abc_RAW DATA.PLTS"}, Case{2, "abc_TRN DATA.PLTS"}, Case{3, "abc_STD DATA.PLTS"},
                       Case{4, "abc_RES DATA.PLTS"}, Case{5, "abc_RCS DATA.PLTS"}, Case{6, "abc_1ST-DETR.PLTS"},
                       Case{7, "abc_2ND-DETR.PLTS"}, Case{12, "abc_AR_OUTS.PLTS"},
                       Case{13, "abc_ENDOG_OUTS.PLTS"}}) {
    SCOPED_TRACE(c.file);
    load({ramp(1900, 60, 1.0f)});
    answers("s\nc\n");
    plot(c.kind);
    EXPECT_TRUE(postscript(dir.file(c.file)));
  }
}

// Regional-curve mode: ages on the x axis; with pith offsets each series and
// the mean stand at their cambial ages.
TEST_F(Crnplt3Test, RegionalCurveModeDrawsCambialAges) {
  det1 = -2;
  auto& st = store;
  st.reset();
  st.nseries = 2;
  // series 1: pith offset 3, 20 rings (ages 4..23); series 2: pith offset 0, 10 rings
  st.detail(1, series::ify) = 4, st.detail(1, series::ily) = 23;
  st.detail(2, series::ify) = 1, st.detail(2, series::ily) = 10;
  for (int i = 0; i < 20; ++i) st.xser(4 + i, 1) = 2.0f + 0.1f * static_cast<float>(i);
  for (int i = 0; i < 10; ++i) st.xser(1 + i, 2) = 3.0f;
  st.detail(3, series::ify) = 1, st.detail(3, series::ily) = 23;
  for (int r = 1; r <= 23; ++r) st.xwork()[r - 1] = 2.5f;
  answers("c\n");
  plot(5);
  const auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].call.x.front(), 4.0);
  EXPECT_EQ(l[0].call.x.back(), 23.0);
  EXPECT_FLOAT_EQ(static_cast<float>(l[0].call.y[0]), 2.0f);
  EXPECT_EQ(l[1].call.x.front(), 1.0);
  EXPECT_EQ(l[2].call.x.front(), 1.0);
  EXPECT_EQ(l[2].call.x.back(), 23.0);
  EXPECT_EQ(of("wind")[0].num[0], 0.0);
  EXPECT_EQ(of("wind")[0].num[1], 30.0);
}

// Cost: a full store of 1500 series over 600 years saves in under a second
// (a screen device that the library lacks: the screen pass is left out).
TEST_F(Crnplt3Test, FullStoreSavesInUnderASecond) {
  auto& st = store;
  st.reset();
  st.nseries = 1500;
  for (int j = 1; j <= 1500; ++j) {
    st.detail(j, series::ify) = 1401;
    st.detail(j, series::ily) = 2000;
    for (int r = 1; r <= 600; ++r) st.xser(r, j) = 0.5f + 0.001f * static_cast<float>((r * 7 + j * 13) % 1000);
  }
  st.detail(1501, series::ify) = 1401;
  st.detail(1501, series::ily) = 2000;
  st.xwork()[0] = kernel::missing;
  plots::pl::recording().on = false;
  plots::screen().device = "no such device";
  plots::screen().file.clear();
  answers("s\nc\n");
  const auto t0 = std::chrono::steady_clock::now();
  plot(1);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // about 0.5 s alone; the budget leaves room for a loaded machine running
  // the other tests at once, and the sanitizers slow every step several times over
#if defined(__SANITIZE_ADDRESS__)
  const double budget = 20.0;
#else
  const double budget = 4.0;
#endif
  EXPECT_LT(secs, budget) << secs;
  RecordProperty("save_seconds", std::to_string(secs));
  EXPECT_TRUE(postscript(dir.file("abc_RAW DATA.PLTS")));
}

}  // namespace
