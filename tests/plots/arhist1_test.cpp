// The pooled autoregression page: bars, bands, fixed axes, title, menu.
#include "plots/arhist1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixture.h"
#include "state/commands.h"

namespace {

using plots_test::PlotTest;

class Arhist1Test : public PlotTest {
 protected:
  // 11 rows by 4 columns: an order-1 model with coefficient 0.5
  std::vector<float> c = std::vector<float>(44, 0.0f);
  void SetUp() override {
    PlotTest::SetUp();
    for (int L = 0; L <= 10; ++L) {
      const auto l = static_cast<std::size_t>(L);
      c[l] = std::pow(0.5f, static_cast<float>(L));  // acf
      c[11 + l] = L <= 1 ? (L == 0 ? 1.0f : 0.5f) : 0.0f;  // pacf
      c[22 + l] = L <= 1 ? (L == 0 ? 1.0f : 0.5f) : 0.0f;  // model
      c[33 + l] = std::pow(0.5f, static_cast<float>(L)) * 2.2f;  // impulse response, above the window at lag 0
    }
    c[22 + 3] = -0.9f;  // below the window
  }
  void plot(const std::string& name = "site1", int n = 100) { plots::arhist1(c.data(), 11, name, n, false); }
};

// Bars of lag 0 from 0 to 0.4, of lag L from L - 0.35 to L + 0.4, from 0 to
// the value; four panels in order on one page; the axes fixed.
TEST_F(Arhist1Test, BarsPanelsAndAxes) {
  answers("c\n");
  plot();
  ASSERT_EQ(passes(), 1u);
  const auto fills = of("fill");
  ASSERT_EQ(fills.size(), 44u);
  for (std::size_t k = 0; k < 4; ++k)
    for (int L = 0; L <= 10; ++L) {
      const auto& f = fills[k * 11 + static_cast<std::size_t>(L)];
      const double x0 = L == 0 ? 0.0 : L - 0.35, x1 = L + 0.4, v = c[k * 11 + static_cast<std::size_t>(L)];
      EXPECT_DOUBLE_EQ(f.x[0], x0);
      EXPECT_DOUBLE_EQ(f.x[2], x1);
      EXPECT_EQ(f.y[0], 0.0);
      EXPECT_FLOAT_EQ(static_cast<float>(f.y[1]), static_cast<float>(v));
    }
  const auto ss = of("ssub");
  ASSERT_EQ(ss.size(), 2u);
  EXPECT_EQ(ss[0].num, (std::vector<double>{1, 1}));
  EXPECT_EQ(ss[1].num, (std::vector<double>{2, 2}));
  const auto labs = of("lab");
  ASSERT_EQ(labs.size(), 4u);
  const std::vector<std::string> titles{"autocorrelations", " partial autocorrelations", "autoregressive model",
                                        "impulse response function"};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(labs[k].text[2], titles[k]);
  const auto vp = of("vpor");
  ASSERT_EQ(vp.size(), 5u);
  EXPECT_EQ(vp[1].num, (std::vector<double>{0.2, 0.9, 0.1, 0.75}));
  EXPECT_EQ(vp[4].num, (std::vector<double>{0.2, 0.9, 0.2, 0.85}));
  for (const auto& w : of("wind")) EXPECT_EQ(w.num, (std::vector<double>{0, 10.5, -0.5, 1.0}));
  for (const auto& a : of("axes")) EXPECT_EQ(a.num, (std::vector<double>{0, -0.5, 1.0, 0, 0.5, 0}));
  const auto mt = of("mtex");
  ASSERT_EQ(mt.size(), 1u);
  EXPECT_EQ(mt[0].text[1], "site1      POOLED AUTOREGRESSION RESULTS");
}

// r(1) 0.5, N 100: bands 0.2 and 2 sqrt(1.5) / 10 at lags 1 and 2; partial
// 0.2 at every lag; drawn plus and minus in the line colour (red).
TEST_F(Arhist1Test, Bands) {
  answers("c\n");
  plot();
  std::vector<Drawn> bands;
  for (const auto& l : lines())
    if (l.call.x.size() == 10) bands.push_back(l);
  ASSERT_EQ(bands.size(), 4u);
  EXPECT_NEAR(bands[0].call.y[0], 0.2, 1e-6);
  EXPECT_NEAR(bands[0].call.y[1], 2 * std::sqrt(1.5) / 10, 1e-6);
  EXPECT_NEAR(bands[0].call.y[2], 2 * std::sqrt(1 + 2 * (0.25 + 0.0625)) / 10, 1e-6);
  EXPECT_NEAR(bands[1].call.y[1], -2 * std::sqrt(1.5) / 10, 1e-6);
  for (double y : bands[2].call.y) EXPECT_NEAR(y, 0.2, 1e-6);
  for (double y : bands[3].call.y) EXPECT_NEAR(y, -0.2, 1e-6);
  for (const auto& b : bands) {
    EXPECT_EQ(b.colour, 1);
    EXPECT_EQ(b.width, 2);
  }
  // the zero line of every panel in colour 15, width 1
  std::size_t zeros = 0;
  for (const auto& l : lines())
    if (l.call.x.size() == 11) {
      ++zeros;
      EXPECT_EQ(l.colour, 15);
      EXPECT_EQ(l.width, 1);
    }
  EXPECT_EQ(zeros, 4u);
}

// Save name and the title of a long name, cut at 65 characters.
TEST_F(Arhist1Test, SaveNameAndLongTitle) {
  answers("s\nc\n");
  plot();
  EXPECT_TRUE(postscript(dir.file("site1_ACF_DATA.PLTS")));
  const std::string name(40, 'x');
  answers("c\n");
  plot(name);
  EXPECT_EQ(of("mtex")[0].text[1], (name + "      POOLED AUTOREGRESSION RESULTS").substr(0, 65));
}

// Menu: "n" returns; 8 gives the message with the characters typed; a
// colour change is kept at the replot, 99 brings the red bands back; the
// axes never move.
TEST_F(Arhist1Test, Menu) {
  for (const char* a : {"n\n", "N\n"}) {
    answers(a);
    plot();
    EXPECT_EQ(passes(), 1u);
  }
  answers("8\n14\n4\n3\n0\n99\nc\n");
  plot();
  const std::string text = console();
  EXPECT_NE(text.find("\n             Unknown option 8  re-enter a valid choise\n"), std::string::npos);
  EXPECT_NE(text.find("\n             Unknown option 14 re-enter a valid choise\n"), std::string::npos);
  EXPECT_NE(text.find("\n               |              reset options  [99]              |\n"), std::string::npos);
  EXPECT_EQ(passes(), 3u);
  std::vector<int> band_colours;
  for (const auto& l : lines())
    if (l.call.x.size() == 10) band_colours.push_back(l.colour);
  ASSERT_EQ(band_colours.size(), 12u);
  EXPECT_EQ(band_colours[0], 1);
  EXPECT_EQ(band_colours[4], 3);
  EXPECT_EQ(band_colours[8], 1);
  for (const auto& w : of("wind")) EXPECT_EQ(w.num, (std::vector<double>{0, 10.5, -0.5, 1.0}));
}

}  // namespace
