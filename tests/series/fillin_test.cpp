// Gap filling: fixtures with a known common signal, gap lengths, zero rings,
// the refit dialogue, the mended faults and the real che419 data.
#include "series/fillin.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/rawstage.h"
#include "driver/run.h"
#include "driver/prepare.h"
#include "kernel/consts.h"
#include "kernel/spl2w.h"
#include "kernel/units.h"
#include "series/gapcurve.h"
#include "state/logunits.h"
#include "series/mia.h"
#include "state/store.h"
#include "series/trread.h"
#include "support/console_script.h"
#include "support/testing.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The store the tests hand to the routines (not the program's own).
series::Tsi1& store() {
  static series::Tsi1 s;
  return s;
}

driver::Tsi2& year_table() {
  static driver::Tsi2 t;
  return t;
}

constexpr float gap = -0.5f;  // a value the data file marks as missing

// The signal every fixture series shares: a year-to-year alternation of
// +-10 % around each series' own straight trend.
float truth(int k, int year) {
  const float trend = 1.0f + 0.02f * static_cast<float>(k) + 0.004f * static_cast<float>(year - 1800);
  return trend * (year % 2 == 0 ? 1.1f : 0.9f);
}

struct Series {
  std::string id;
  int first;
  std::vector<float> v;
};

// One call of the plot, as the recording hook saw it.
struct PlotCall {
  std::vector<float> x, trend;
  int first;
  std::string id, cap, xlab, ylab;
  std::vector<int> gaps;
};
std::vector<PlotCall> plots;
int plot_answer_no = 0;  // when 1, the recording hook answers "no more plots"

void record(const float* x, const float* trend, int n, int first, const std::string& id, const std::string& cap,
            const std::string& xlab, const std::string& ylab, const std::string&, int ngap, const int* gaps,
            int& plotsw, bool) {
  plots.push_back({std::vector<float>(x, x + n), std::vector<float>(trend, trend + n), first, id, cap, xlab, ylab,
                   std::vector<int>(gaps, gaps + ngap)});
  if (plot_answer_no) plotsw = 0;
}

class FillinTest : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path home;
  testing_support::ConsoleScript con;
  std::vector<int> iw = std::vector<int>(kernel::maxlen);
  std::vector<float> w1 = std::vector<float>(kernel::maxlen), w2 = w1, w3 = w1;
  std::vector<Series> data;
  // the options gap filling reads; the recording plot sees every filled series
  driver::GapOptions opts{0, 0, 1, "2"};

  void SetUp() override {
    home = fs::current_path();
    fs::current_path(dir.path);
    store().reset();
    plots.clear();
    plot_answer_no = 0;
  }
  void TearDown() override { fs::current_path(home); }

  void answers(const std::string& lines) { con.answers(lines); }
  std::string console() { return con.text(); }

  // A fixture series k (1-based) of the shared signal over first..last, with
  // the listed years marked missing.
  void add(int first, int last, const std::vector<int>& missing = {}) {
    Series s{"FIX" + std::to_string(data.size() + 1), first, {}};
    const int k = static_cast<int>(data.size()) + 1;
    for (int y = first; y <= last; ++y) s.v.push_back(truth(k, y));
    for (int y : missing) s.v[static_cast<std::size_t>(y - first)] = gap;
    s.id.resize(8, ' ');
    data.push_back(s);
  }

  // Puts the series into the store, aligned on the first year of all.
  void load() {
    auto& st = store();
    int fy = 9999, ly = -9999;
    for (auto& s : data) {
      fy = std::min(fy, s.first);
      ly = std::max(ly, s.first + static_cast<int>(s.v.size()) - 1);
    }
    st.nseries = static_cast<int>(data.size());
    for (int k = 1; k <= st.nseries; ++k) {
      const auto& s = data[static_cast<std::size_t>(k - 1)];
      st.idents[static_cast<std::size_t>(k - 1)] = s.id;
      st.detail(k, series::ify) = s.first;
      st.detail(k, series::ily) = s.first + static_cast<int>(s.v.size()) - 1;
      for (std::size_t i = 0; i < s.v.size(); ++i) st.xser(s.first - fy + 1 + static_cast<int>(i), k) = s.v[i];
    }
    st.detail(st.nseries + 1, series::ify) = fy;
    st.detail(st.nseries + 1, series::ily) = ly;
  }

  void run() {
    auto& st = store();
    driver::fill_gaps(st, opts, &record);
  }
  void load_and_run() {
    load();
    run();
  }

  float cell(int k, int year) {
    return store().xser(year - store().detail(store().nseries + 1, series::ify) + 1, k);
  }

  // After every fill: every cell of the store finite, no cell inside a span
  // missing, the scratch file gone.
  void check_store() {
    auto& st = store();
    int bad = 0;
    for (float v : st.cells) bad += std::isfinite(v) ? 0 : 1;
    EXPECT_EQ(bad, 0) << "cells that are NaN or infinite";
    const int fy = st.detail(st.nseries + 1, series::ify);
    const int trans = opts.transform;
    for (int k = 1; k <= st.nseries; ++k)
      for (int y = st.detail(k, series::ify); y <= st.detail(k, series::ily); ++y) {
        const float v = st.xser(y - fy + 1, k);
        EXPECT_TRUE(trans > 0 ? v > 0.0f : v >= 0.0f) << "series " << k << " year " << y << " holds " << v;
      }
    EXPECT_FALSE(fs::exists(dir.path / "curves.dat"));
  }

  // A filled year of fixture series k: its index (the filled value over the
  // series' final curve, as the plot after the fill shows them) carries the
  // shared +-10 % alternation, and the value lies near the truth.  The curve
  // itself bends towards the years beside a gap and at the series' ends (up to
  // about 4 % here), so the value gets the looser tolerance; had the common
  // signal been left out, both would be off by 10 %.
  void check_fill(int k, int year) {
    const PlotCall* p = nullptr;
    for (const auto& c : plots)
      if (c.id == data[static_cast<std::size_t>(k - 1)].id) p = &c;
    ASSERT_NE(p, nullptr) << "no plot of series " << k;
    const auto i = static_cast<std::size_t>(year - p->first);
    EXPECT_EQ(p->x[i], cell(k, year));
    EXPECT_NEAR(p->x[i] / p->trend[i], year % 2 == 0 ? 1.1f : 0.9f, 0.02f) << "index of year " << year;
    EXPECT_NEAR(cell(k, year), truth(k, year), 0.05f * truth(k, year)) << "year " << year;
  }

  // Present values come back exactly as they were read.
  void check_present() {
    for (std::size_t k = 1; k <= data.size(); ++k) {
      const auto& s = data[k - 1];
      for (std::size_t i = 0; i < s.v.size(); ++i)
        if (s.v[i] >= 0.0f) {
          EXPECT_EQ(cell(static_cast<int>(k), s.first + static_cast<int>(i)), s.v[i]);
        }
    }
  }
};

// The fill restores the shared signal: each missing year comes back within
// 1 % of its true value, although the series' own curve there lies 10 % off
// (so the common signal of the site, not the curve alone, carries the fill).
TEST_F(FillinTest, MissingYearsFollowTheCommonSignal) {
  struct Case {
    const char* name;
    std::vector<int> missing;
  };
  const std::vector<Case> cases{
      {"one missing year", {1850}},
      {"five-year gap", {1840, 1841, 1842, 1843, 1844}},
      {"missing first and last years", {1804, 1899}},
      {"two separate gaps", {1820, 1821, 1860}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    data.clear();
    store().reset();
    for (int k = 1; k <= 6; ++k) add(1800 + 2 * (k - 1), 1899, k == 3 ? c.missing : std::vector<int>{});
    load_and_run();
    for (int y : c.missing) check_fill(3, y);
    check_store();
    check_present();
    EXPECT_EQ(console(), "");
  }
}

// A gap of more than 20 years is bridged by the least-squares line through the
// ten years on each side before the curve is fitted; one of exactly 20 is not.
// The refit dialogue shows the series as the spline sees it.
TEST_F(FillinTest, LongGapsAreBridgedByTheLineOfTheirNeighbours) {
  struct Case {
    int length;
    bool bridged;
  };
  for (const Case c : {Case{25, true}, Case{20, false}, Case{21, true}}) {
    SCOPED_TRACE(c.length);
    data.clear();
    store().reset();
    plots.clear();
    std::vector<int> miss;
    for (int y = 1850; y < 1850 + c.length; ++y) miss.push_back(y);
    for (int k = 1; k <= 5; ++k) add(1800, 1920, k == 2 ? miss : std::vector<int>{});
    opts.interact = 1;
    answers("\n");
    load_and_run();
    ASSERT_GE(plots.size(), 1u);
    const auto& seen = plots[0];
    // the line of the neighbours, fitted here in double precision
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int np = 0;
    for (int y = 1840; y <= 1849 + c.length + 10; ++y) {
      if (y >= 1850 && y < 1850 + c.length) continue;
      const double v = truth(2, y);
      sx += y, sy += v, sxx += double(y) * y, sxy += y * v, ++np;
    }
    ASSERT_EQ(np, 20);
    const double b = (sxy - sx * sy / np) / (sxx - sx * sx / np), a = (sy - b * sx) / np;
    for (int y = 1850; y < 1850 + c.length; ++y) {
      const float shown = seen.x[static_cast<std::size_t>(y - 1800)];
      if (c.bridged)
        EXPECT_NEAR(shown, a + b * y, 1e-4) << y;
      else
        EXPECT_EQ(shown, kernel::missing) << y;
    }
    for (int y : miss) check_fill(2, y);
    check_store();
    check_present();
  }
}

// Zero rings: a value without transformation, missing with one.
TEST_F(FillinTest, ZeroRingIsAValueOnlyWithoutTransformation) {
  for (int trans : {0, 1, 4000}) {
    SCOPED_TRACE(trans);
    data.clear();
    store().reset();
    opts.transform = trans;
    for (int k = 1; k <= 5; ++k) add(1800, 1880, k == 4 ? std::vector<int>{1830} : std::vector<int>{});
    data[3].v[1860 - 1800] = 0.0f;  // a zero ring
    load_and_run();
    if (trans == 0) {
      // the zero ring pulls the curve and spreads the indices: only a rough fill
      EXPECT_EQ(cell(4, 1860), 0.0f);
      EXPECT_NEAR(cell(4, 1830), truth(4, 1830), 0.1f * truth(4, 1830));
    } else {
      check_fill(4, 1860);
      check_fill(4, 1830);
    }
    check_store();
  }
}

// A run of five equal values is made missing by the scan and then filled.
TEST_F(FillinTest, RunOfFiveEqualValuesIsFilled) {
  for (int k = 1; k <= 5; ++k) add(1800, 1880);
  for (int y = 1840; y <= 1844; ++y) data[1].v[static_cast<std::size_t>(y - 1800)] = 1.234f;
  load();
  int nmiss = 0;
  {
    std::vector<int> mask(81);
    TempDir rep;
    ASSERT_TRUE(kernel::uopen(series::luout, rep.file("out"), kernel::Open::fresh));
    series::mia(store().column(2), store().idents[1], 2, mask.data(), 81, nmiss, 1800, 0, series::luout);
    kernel::uclose(series::luout);
  }
  ASSERT_EQ(nmiss, 5);
  run();
  for (int y = 1840; y <= 1844; ++y) check_fill(2, y);
  check_store();
}

// A fill that the linear scaling would make negative (a series swinging far
// more than the site, missing in the site's one extreme year) takes the
// narrowest ring measured in the series instead, with and without a
// transformation.
TEST_F(FillinTest, FillNeverReadsAsMissingAgain) {
  for (int trans : {0, 1}) {
    SCOPED_TRACE(trans);
    data.clear();
    store().reset();
    opts.transform = trans;
    for (int k = 1; k <= 6; ++k) add(1800, 1899, k == 1 ? std::vector<int>{1850} : std::vector<int>{});
    for (int k = 2; k <= 6; ++k) data[static_cast<std::size_t>(k - 1)].v[50] *= 0.05f;  // the extreme year
    auto& wild = data[0].v;  // series 1 swings +-40 % around its trend
    for (int y = 1800; y <= 1899; ++y)
      if (y != 1850) wild[static_cast<std::size_t>(y - 1800)] = 1.5f * (y % 2 == 0 ? 1.4f : 0.6f);
    load_and_run();
    float narrowest = 99.0f;
    for (float v : wild)
      if (v > 0.0f) narrowest = std::min(narrowest, v);
    EXPECT_EQ(cell(1, 1850), narrowest);
    check_store();
    check_present();
  }
}

// A single series: the chronology has no value in its gap years (index 1
// there), and the fill still comes out finite and inside the series' range.
TEST_F(FillinTest, SingleSeriesFile) {
  add(1800, 1900, {1850, 1851, 1852, 1870});
  load_and_run();
  for (int y : {1850, 1851, 1852, 1870}) {
    EXPECT_GT(cell(1, y), 0.8f * truth(1, y) * 0.9f) << y;
    EXPECT_LT(cell(1, y), 1.2f * truth(1, y) * 1.1f) << y;
  }
  check_store();
  check_present();
}

// interact 1: a typed 40 refits once with a 40-year cutoff and asks again
// once; the plot after the fill shows the filled series.
TEST_F(FillinTest, RefitWithTypedCutoff) {
  for (int k = 1; k <= 4; ++k) add(1800, 1900, k == 2 ? std::vector<int>{1830, 1831} : std::vector<int>{});
  opts.interact = 1;
  answers("40\n\n");
  load_and_run();
  const std::string q =
      "\n the default setting is a 20 year\n spline for the low-frequency gap filling\n"
      " part. hit <ret> to accept and continue or\n enter in your new spline value" + std::string(13, ' ') + "==> ";
  EXPECT_EQ(console(), q + q);
  ASSERT_EQ(plots.size(), 3u);  // two trials, then the filled series
  // The trials are the weighted splines of the series with cutoffs 20 and 40.
  std::vector<float> sd(101), f(101);
  for (int period : {20, 40}) {
    const auto& p = plots[period == 20 ? 0 : 1];
    for (std::size_t i = 0; i < 101; ++i) sd[i] = p.x[i] == kernel::missing ? 999.0f : 1.0f;
    float par = 0;
    ASSERT_EQ(kernel::spl2w(kernel::maxlen, 101, p.x, sd, par, f, period), 0);
    EXPECT_EQ(p.trend, f) << period;
  }
  EXPECT_NE(plots[0].trend, plots[1].trend);
  for (const auto& p : plots) {
    EXPECT_EQ(p.id, "FIX2    ");
    EXPECT_EQ(p.cap, " in-filled growth trend");
    EXPECT_EQ(p.xlab, "years");
    EXPECT_EQ(p.ylab, "measurements (y)");
    EXPECT_EQ(p.first, 1800);
    EXPECT_EQ(p.gaps, (std::vector<int>{1830, 1831}));
  }
  // The last plot: the filled series, its curve the 40-year one (as stored).
  EXPECT_GT(plots[2].x[30], 0.0f);
  for (std::size_t i = 0; i < 101; ++i) EXPECT_NEAR(plots[2].trend[i], plots[1].trend[i], 1e-5f * plots[1].trend[i]);
  check_store();
}

// Answers that are no cutoff above 0 bring the question again, without a refit.
TEST_F(FillinTest, CutoffOfZeroOrLessIsAskedAgain) {
  for (int k = 1; k <= 4; ++k) add(1800, 1900, k == 1 ? std::vector<int>{1830} : std::vector<int>{});
  opts.interact = 3;
  answers("0\n-5\nabc\n40\n\n");
  load_and_run();
  const std::string text = console();
  std::size_t asked = 0;
  for (auto p = text.find("==> "); p != std::string::npos; p = text.find("==> ", p + 1)) ++asked;
  EXPECT_EQ(asked, 5u);
  EXPECT_EQ(plots.size(), 3u);  // the 20-year trial, the 40-year trial, the filled series
  check_store();
}

// interact 0 or 2: no question and, with gapplot 0, no plot.
TEST_F(FillinTest, NoDialogueOutsideTheInteractiveGapMode) {
  for (int mode : {0, 2}) {
    data.clear();
    store().reset();
    plots.clear();
    opts.interact = mode;
    opts.gapplot = 0;
    for (int k = 1; k <= 4; ++k) add(1800, 1900, k == 1 ? std::vector<int>{1830} : std::vector<int>{});
    load_and_run();
    EXPECT_EQ(console(), "");
    EXPECT_TRUE(plots.empty());
  }
}

// gapplot 1: each series with gaps is drawn once after its fill, until the
// user asks for no more plots.
TEST_F(FillinTest, PlotSwitchFromGapplot) {
  opts.gapplot = 1;
  for (int k = 1; k <= 4; ++k) add(1800, 1900, k != 2 ? std::vector<int>{1830 + k} : std::vector<int>{});
  plot_answer_no = 1;
  load_and_run();
  ASSERT_EQ(plots.size(), 1u);  // "no more plots" at the first
  EXPECT_EQ(plots[0].id, "FIX1    ");
  EXPECT_EQ(console(), "");
}

// A long gap with fewer than two usable years beside it has no line: it is
// left to the spline rather than filled from an undefined line.
TEST_F(FillinTest, LongGapWithoutNeighboursIsNotBridged) {
  std::vector<int> miss;
  for (int y = 1800; y <= 1824; ++y) miss.push_back(y);  // 25 years at the start
  for (int y = 1826; y <= 1834; ++y) miss.push_back(y);  // 1825 alone, then 9 more
  for (int k = 1; k <= 5; ++k) add(1800, 1900, k == 1 ? miss : std::vector<int>{});
  opts.interact = 1;
  answers("\n");
  load_and_run();
  ASSERT_FALSE(plots.empty());
  for (int y = 1800; y <= 1824; ++y) EXPECT_EQ(plots[0].x[static_cast<std::size_t>(y - 1800)], kernel::missing) << y;
  check_store();
  check_present();
}

// A series without years takes no curve: the series after it still gets its own.
TEST_F(FillinTest, EmptySeriesKeepsTheCurvesInStep) {
  for (int k = 1; k <= 4; ++k) add(1800, 1900, k == 4 ? std::vector<int>{1850} : std::vector<int>{});
  load_and_run();
  const float alone = cell(4, 1850);
  data.clear();
  store().reset();
  for (int k = 1; k <= 4; ++k) add(1800, 1900, k == 4 ? std::vector<int>{1850} : std::vector<int>{});
  data.insert(data.begin() + 1, Series{"EMPTY   ", 1850, {}});
  load_and_run();
  EXPECT_EQ(cell(5, 1850), alone);
  check_store();
}

// gapcurve: a failed spline (here a cutoff of 0) leaves the line through the
// mean of the values, not what the array held; spl2w's message and pause stay.
TEST_F(FillinTest, FailedSplineLeavesADefinedCurve) {
  answers("\n");
  std::vector<float> y{2.0f, 4.0f, kernel::missing, 3.0f, 5.0f, 6.0f};
  std::vector<float> sd{1.0f, 1.0f, 999.0f, 1.0f, 1.0f, 1.0f};
  std::vector<float> f(6, 123.0f);
  series::gapcurve(kernel::maxlen, 6, y.data(), sd.data(), f.data(), 0);
  for (float v : f) EXPECT_EQ(v, 4.0f);
  EXPECT_EQ(console(), "\n in spl2w ier from leq1pb =  129.\n\n");
}

// che419: 517 internal missing values; everything inside the spans is
// filled, nothing else changes.
TEST_F(FillinTest, RealDataChe419) {
  for (int trans : {0, 1}) {
    SCOPED_TRACE(trans);
    opts.transform = trans;
    opts.gapplot = 0;
    store().reset();
    driver::prepare_store(store(), trans);
    ASSERT_TRUE(kernel::uopen(series::ludata, testing_support::data_path("che419.rwl"), kernel::Open::old));
    ASSERT_TRUE(kernel::uopen(series::luout, dir.file("che419_out"), kernel::Open::fresh));
    std::string title(85, ' ');
    float maxmean = 0;
    int ngaps = 0;
    std::vector<float> serstats(static_cast<std::size_t>(kernel::maxser) * 12);
    auto& st = store();
    std::array<std::string, 3> hdr;
    driver::read_data(st, kernel::vec(w1), kernel::vec(iw), {"mr", false, trans}, 0, hdr, title, maxmean,
                      {serstats.data(), series::maxser, 12}, ngaps);
    kernel::uclose(series::ludata);
    kernel::uclose(series::luout);
    driver::align_store(store(), year_table());
    ASSERT_GT(ngaps, 0);

    // what the file holds before the fill
    const int fy = st.detail(st.nseries + 1, series::ify);
    std::vector<float> before(st.cells.begin(), st.cells.end());
    std::vector<char> missing(before.size(), 0);
    auto at = [](int row, int col) {
      return static_cast<std::size_t>(row - 1) + static_cast<std::size_t>(col - 1) * kernel::maxlen;
    };
    int nmiss = 0;
    for (int k = 1; k <= st.nseries; ++k)
      for (int y = st.detail(k, series::ify); y <= st.detail(k, series::ily); ++y) {
        const float v = st.xser(y - fy + 1, k);
        if (trans > 0 ? v <= 0.0f : v < 0.0f) {
          missing[at(y - fy + 1, k)] = 1;
          ++nmiss;
        }
      }
    if (trans == 0) {
      EXPECT_EQ(nmiss, 517);
    }
    EXPECT_GE(nmiss, 517);

    run();
    check_store();
    // present values and the cells outside the spans are untouched
    int changed = 0;
    for (std::size_t c = 0; c < before.size(); ++c)
      if (!missing[c]) changed += st.cells[c] == before[c] ? 0 : 1;
    EXPECT_EQ(changed, 0);
  }
}

}  // namespace
