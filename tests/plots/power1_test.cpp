// The transformation statistics page: bars, summary lines, ranges, menu.
#include "plots/power1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"
#include "state/yeartable.h"

namespace {

using plots_test::PlotTest;

// The median and hinges the plain way: the median of the sorted values, the
// hinges the medians of the lower and upper halves (middle value in both).
struct Summary {
  double med, lo, hi;
};
Summary summary(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  auto median = [](const std::vector<double>& a, std::size_t b, std::size_t e) {
    const std::size_t n = e - b;
    return n % 2 ? a[b + n / 2] : 0.5 * (a[b + n / 2 - 1] + a[b + n / 2]);
  };
  const std::size_t n = v.size(), h = (n + 1) / 2;
  return {median(v, 0, n), median(v, 0, h), median(v, n - h, n)};
}

class Power1Test : public PlotTest {
 protected:
  std::vector<std::vector<double>> cols{5};
  driver::Tsi2 table;
  void fill_table(int nser) {
    auto& t = table;
    t.reset();
    for (auto& c : cols) c.clear();
    for (int i = 1; i <= nser; ++i) {
      const float s = static_cast<float>(i);
      const float v[6] = {0.2f + 0.5f * static_cast<float>((i * 3) % 7) / 6.0f, -0.3f + 0.1f * s, 9, 0.05f * s - 0.1f,
                          0.2f + 0.03f * static_cast<float>((i * 5) % 11), 9};
      for (int k = 0; k < 6; ++k) t.crntab(i, k + 1) = v[k];
      for (int k : {0, 1, 3, 4}) cols[static_cast<std::size_t>(k)].push_back(v[k]);
    }
  }
  std::vector<Drawn> bars_of_chart(std::size_t k, int nser) {
    // each chart: nser outlines, then (charts 3, 4) a zero line, then three summary lines
    std::vector<Drawn> ls = lines(), out;
    std::size_t at = 0;
    for (std::size_t c = 0; c < 4; ++c) {
      const std::size_t len = static_cast<std::size_t>(nser) + (c >= 2 ? 1 : 0) + 3;
      if (c == k) out.assign(ls.begin() + static_cast<std::ptrdiff_t>(at), ls.begin() + static_cast<std::ptrdiff_t>(at + len));
      at += len;
    }
    return out;
  }
};

// Bars in series order with the column values; median and hinges equal a
// plain computation; skew 0.2-0.7 gives a top-left axis 0 to 1.0; positive
// correlations start the bottom-right axis at the smallest.
TEST_F(Power1Test, BarsSummaryAndRanges) {
  const int nser = 9;
  fill_table(nser);
  answers("c\n");
  plots::power1(table, nser, "site.rwl", false);
  ASSERT_EQ(passes(), 1u);
  const std::vector<int> colmap{0, 1, 3, 4};
  const auto fills = of("fill");
  ASSERT_EQ(fills.size(), 36u);
  const auto winds = of("wind");
  ASSERT_EQ(winds.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const auto& col = cols[static_cast<std::size_t>(colmap[k])];
    for (int i = 0; i < nser; ++i) {
      const auto& f = fills[k * 9 + static_cast<std::size_t>(i)];
      EXPECT_NEAR(f.x[0], i + 1 - 0.1, 1e-12);
      EXPECT_NEAR(f.x[2], i + 1 + 0.1, 1e-12);
      EXPECT_FLOAT_EQ(static_cast<float>(f.y[1]), static_cast<float>(col[static_cast<std::size_t>(i)]));
    }
    const auto ls = bars_of_chart(k, nser);
    const Summary s = summary(col);
    const std::size_t m = ls.size() - 3;
    EXPECT_NEAR(ls[m].call.y[0], s.med, 1e-6);
    EXPECT_NEAR(ls[m + 1].call.y[0], s.hi, 1e-6);
    EXPECT_NEAR(ls[m + 2].call.y[0], s.lo, 1e-6);
    EXPECT_EQ(ls[m].colour, 15);
    EXPECT_EQ(ls[m + 1].colour, 1);
    EXPECT_EQ(winds[k].num[0], 1);
    EXPECT_EQ(winds[k].num[1], nser);
  }
  EXPECT_EQ(winds[0].num[2], 0.0);
  EXPECT_FLOAT_EQ(static_cast<float>(winds[0].num[3]), 1.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(winds[3].num[2]), *std::min_element(cols[4].begin(), cols[4].end()) * 1.0f);
  const auto mt = of("mtex");
  ASSERT_EQ(mt.size(), 5u);
  EXPECT_EQ(mt[0].text[1], "DATA TRANSFORM STATISTICS");
  EXPECT_EQ(mt[1].text[1].substr(0, 7), "MEDIAN:");
  const auto labs = of("lab");
  EXPECT_EQ(labs[2].text[2], "AFTER TRANSFORMATION SKEW");
}

// A changed x maximum has no effect at the next pass; the saved page shows
// the same bars; one series gets the window 0 to 2; "n" goes on like "c".
TEST_F(Power1Test, MenuSaveAndOneSeries) {
  fill_table(6);
  answers("14\n40\n0\ns\nc\n");
  plots::power1(table, 6, "site.rwl", false);
  ASSERT_EQ(passes(), 3u);
  const auto winds = of("wind");
  ASSERT_EQ(winds.size(), 12u);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(winds[4 + k].num, winds[k].num);
    EXPECT_EQ(winds[8 + k].num, winds[k].num);
  }
  const auto fills = of("fill");
  for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(fills[24 + i].y, fills[i].y);
  EXPECT_TRUE(postscript(dir.file("site.rwl_TRN_DATA.PLTS")));

  fill_table(1);
  for (const char* a : {"n\n", "N\n"}) {
    answers(a);
    plots::power1(table, 1, "site.rwl", false);
    EXPECT_EQ(passes(), 1u);
    for (const auto& w : of("wind")) {
      EXPECT_EQ(w.num[0], 0);
      EXPECT_EQ(w.num[1], 2);
    }
  }
  answers("22\nc\n");
  plots::power1(table, 1, "site.rwl", false);
  EXPECT_NE(console().find("\n             Unknown option re-enter a valid number or letter\n"), std::string::npos);
}

}  // namespace
