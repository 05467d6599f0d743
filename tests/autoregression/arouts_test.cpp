// The books on the autoregressive outliers of the robust models: the per-
// series counts from hand-made outlier series, the yearly fractions, the
// store parked and restored through the scratch records, and the save file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "autoregression/arouts.h"
#include "kernel/units.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/store.h"
#include "support/testing.h"

using namespace autoregression;
namespace fs = std::filesystem;

namespace {

// The store of the scratch records and the save file is the program's own
// (series::put_series, get_series and save_store work on it): it is handed
// in as the store of the books.
struct Books {
  testing_support::TempDir dir;
  OutBooks books;
  options::Icommands opt;
  driver::Commands cmd;
  series::Tsi1& st = series::store();
  std::vector<float> crntab = std::vector<float>(static_cast<std::size_t>(5000) * 16, -9.99f);
  std::vector<float> w1 = std::vector<float>(5000, 1.0f), w2 = w1, w4 = w1, w5 = w1, w6 = w1;
  kernel::MatView<float> tab() { return {crntab.data(), 5000, 16}; }
  float& cell(int r, int c) { return crntab[static_cast<std::size_t>(r - 1 + (c - 1) * 5000)]; }

  // `spans`: first year and length of each series; the data set starts in 1901.
  Books(int method, int savefmt, const std::vector<std::pair<int, int>>& spans) {
    opt[options::armethod] = method;
    opt[options::arplot] = 0;
    opt[options::sumplots] = 0;
    opt[options::savefmt] = savefmt;
    cmd.datafile = dir.file("site");
    auto& s = st;
    s.reset();
    s.nseries = static_cast<int>(spans.size());
    int last = 1901;
    for (int i = 1; i <= s.nseries; ++i) {
      const auto [f, n] = spans[static_cast<std::size_t>(i - 1)];
      s.detail(i, series::ify) = f;
      s.detail(i, series::ily) = f + n - 1;
      s.detail(i, series::ics) = 1;
      s.idents[static_cast<std::size_t>(i - 1)] = ("T" + std::to_string(i) + "       ").substr(0, 8);
      last = std::max(last, f + n - 1);
    }
    s.detail(s.nseries + 1, series::ify) = 1901;
    s.detail(s.nseries + 1, series::ily) = last;
    outstart(books, st, opt, cmd, tab());
  }
  // The per-series step of series i with the outlier series o.
  std::vector<float> series_step(int i, std::vector<float> o) {
    o.resize(5000, 1.0f);
    outseries(books, st, cmd, i, tab(), w1, w2, o, w4, w5, w6);
    return o;
  }
  void record(int i, const std::vector<float>& o) { outrecord(st, i, o); }
  void close() {
    outclose(books, st, opt, cmd, tab(), w5, w6);
  }
};

TEST(AutoregressiveOutliers, CountsFromTheSeriesOwnMean) {
  Books b(3, 0, {{1901, 5}, {1902, 4}});
  for (int j = 1; j <= 5; ++j)
    for (int c = 13; c <= 16; ++c) EXPECT_EQ(b.cell(j, c), 0.0f);
  // mean 1.026: year 3 lies 0.474 above it, year 5 0.426 below; the others
  // come back as 1.0 exactly
  const auto o = b.series_step(1, {1.05f, 0.98f, 1.5f, 1.0f, 0.6f});
  b.record(1, o);
  const float want[5] = {1.0f, 1.0f, 1.5f, 1.0f, 0.6f};
  for (int t = 0; t < 5; ++t) EXPECT_EQ(o[static_cast<std::size_t>(t)], want[t]) << t;
  EXPECT_EQ(b.cell(3, 14), 1.0f);
  EXPECT_EQ(b.cell(5, 13), -1.0f);
  // within 0.1 of 1.0 everywhere: no outliers, 1.0 throughout
  const auto q = b.series_step(2, {1.09f, 0.95f, 0.91f, 1.0f});
  b.record(2, q);
  for (int t = 0; t < 4; ++t) EXPECT_EQ(q[static_cast<std::size_t>(t)], 1.0f);
  for (int r : {2, 4}) EXPECT_EQ(b.cell(r, 13) + b.cell(r, 14), 0.0f);
  EXPECT_EQ(b.w4[0], 1.0f);  // the reference line of the plot
  EXPECT_EQ(b.w4[3], 1.0f);
  b.close();
}

// Three series over six years: two negative and one positive outlier in year
// 4 with a depth of 10; a positive one in year 6, where no chronology gave a
// depth (-9.99), keeps the fraction 0.
TEST(AutoregressiveOutliers, YearlyFractionsAndTheStoreRestored) {
  for (int savefmt : {0, 5}) {
    Books b(3, savefmt, {{1901, 6}, {1901, 6}, {1901, 6}});
    for (int j = 1; j <= 6; ++j) b.cell(j, 1) = j == 6 ? -9.99f : 10.0f;
    auto& s = series::store();
    const std::vector<std::vector<float>> outs = {
        {1, 1, 1, 0.5f, 1, 1.6f}, {1, 1, 1, 0.6f, 1, 1}, {1, 1, 1, 1.7f, 1, 1}};
    for (int i = 1; i <= 3; ++i) {
      for (int t = 1; t <= 6; ++t) s.xser(t, i) = 0.0123456f * static_cast<float>(t * i) - 0.1f;
      const auto o = b.series_step(i, outs[static_cast<std::size_t>(i - 1)]);
      b.record(i, o);
    }
    b.close();
    EXPECT_EQ(b.cell(4, 13), -2.0f);
    EXPECT_EQ(b.cell(4, 14), 1.0f);
    EXPECT_FLOAT_EQ(b.cell(4, 15), -0.2f);
    EXPECT_FLOAT_EQ(b.cell(4, 16), 0.1f);
    EXPECT_EQ(b.cell(6, 14), 1.0f);
    EXPECT_EQ(b.cell(6, 16), 0.0f);
    for (int j : {1, 2, 3, 5})
      for (int c = 13; c <= 16; ++c) EXPECT_EQ(b.cell(j, c), 0.0f) << j << " " << c;
    // the residuals are back, rounded to four decimals
    for (int i = 1; i <= 3; ++i)
      for (int t = 1; t <= 6; ++t) {
        const double v = 0.0123456 * t * i - 0.1;
        EXPECT_NEAR(s.xser(t, i), std::round(v * 1e4) / 1e4, 1e-6) << i << " " << t;
      }
    EXPECT_EQ(s.xwork()[0], -9.99f);
    EXPECT_FALSE(fs::exists("res.tmp"));
    const std::string saved = b.dir.file("site_auto_outs");
    ASSERT_EQ(fs::exists(saved), savefmt > 0);
    if (savefmt == 0) continue;
    // the column layout: a header and one line per year
    const auto lines = testing_support::read_lines(saved);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "  year T1       T2       T3      ");
    EXPECT_EQ(lines[4], "  1904   0.5000   0.6000   1.7000");
    EXPECT_EQ(lines[6], "  1906   1.6000   1.0000   1.0000");
  }
}

}  // namespace
