// The loading and score pages of four components: labels, ticks, fixed
// ranges, save names, the plot switch at "n".
#include "plots/loads1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace {

using plots_test::PlotTest;

// Each test calls loads1 or scores1 with a scripted menu and checks the recorded drawing calls or
// the saved file.
class Loads1Test : public PlotTest {
 protected:
  // This is the column stride of l: component k's loadings start at k*ld.
  static constexpr int ld = 20;
  std::vector<float> l = std::vector<float>(ld * 6, 0.0f);
  // The 100.0 entry checks that a three-digit percentage still fits its label, giving "PC_3
  // 100.0%".
  const float pct[6] = {45.3f, 20.0f, 100.0f, 5.04f, 3.0f, 1.0f};
  const int comp[4] = {1, 2, 3, 4};
  void SetUp() override {
    PlotTest::SetUp();
    for (int k = 0; k < 6; ++k)
      for (int j = 0; j < ld; ++j)
        l[static_cast<std::size_t>(k * ld + j)] = 0.1f * static_cast<float>((j + 2 * k) % 7) - 0.2f;
  }
  // plotsw is passed by reference to loads1 and returned afterwards, so a test can see how the
  // menu changed it.
  int loads(int n, int& npc, const std::string& title, int skind = 1, int plotsw = 2, const std::string& name = "abc.rwl") {
    plots::loads1(l.data(), n, npc, name, title, plotsw, ld, skind, pct, 1, comp, false);
    return plotsw;
  }
};

TEST_F(Loads1Test, BarsLabelsAndTicks) {
  int npc = 7;
  answers("c\n");
  loads(10, npc, " raw data principal components");
  // The component count asked for (7) comes back as 4.
  EXPECT_EQ(npc, 4);
  const auto labs = of("lab");
  ASSERT_EQ(labs.size(), 4u);
  EXPECT_EQ(labs[0].text[2], "PC_1  45.3%");
  EXPECT_EQ(labs[2].text[2], "PC_3 100.0%");
  EXPECT_EQ(labs[2].text[0], "series");
  // 40 bars: 4 panels of 10 series each.
  EXPECT_EQ(of("fill").size(), 40u);
  const auto ax = of("axes");
  EXPECT_EQ(ax[0].text[0], "abitnr");
  EXPECT_EQ(ax[0].num[2], 1.0);
  EXPECT_EQ(ax[0].num[3], 0.0);
  EXPECT_EQ(of("mtex")[0].text[1], " abc raw data principal components");
  // bar j of panel 2 from j-1 to j, up to l(j, 2)
  const auto f = of("fill")[10 + 4];
  EXPECT_EQ(f.x[0], 4.0);
  EXPECT_EQ(f.x[2], 5.0);
  EXPECT_FLOAT_EQ(static_cast<float>(f.y[1]), l[ld + 4]);

  npc = 3;
  answers("c\n");
  loads(11, npc, " raw data principal components");
  EXPECT_EQ(npc, 3);
  // With 11 series the axis options gain an s.
  EXPECT_EQ(of("axes")[0].text[0], "abitnrs");
  EXPECT_EQ(of("lab").size(), 4u);

  answers("c\n");
  // skind 2 gives the fixed window from -0.5 to 1.0 on every panel, with a y tick step of 0.5.
  loads(11, npc, " raw data varimax", 2);
  for (const auto& w : of("wind")) {
    EXPECT_EQ(w.num[2], -0.5);
    EXPECT_EQ(w.num[3], 1.0);
  }
  EXPECT_EQ(of("axes")[0].num[4], 0.5);
}

TEST_F(Loads1Test, SaveNames) {
  struct Case {
    std::string name, title;
    int skind;
    std::string file;
  };
  const std::vector<Case> cases{{"abc.rwl", " raw data", 1, "abc_raw pcs.plts"},
                                {"abc.rwl", " tra data", 2, "abc_trn vfs.plts"},
                                {"abc.rwl", " det data", 1, "abc_det pcs.plts"},
                                {"abc.rwl", " res data", 2, "abc_res vfs.plts"},
                                {"abc.rwl", " xyz data", 1, "abc.plts"},
                                {"abc.rwl", " raw data", 3, "abc.plts"},
                                {std::string(40, 'q'), " raw data", 1, (std::string(40, 'q') + "_raw pcs.plts").substr(0, 50)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    int npc = 4;
    answers("s\nc\n");
    loads(10, npc, c.title, c.skind, 2, c.name);
    EXPECT_TRUE(postscript(dir.file(c.file)));
  }
  int npc = 4;
  // An unknown option 8 prints its message, then c lets the call end.
  answers("8\nc\n");
  loads(10, npc, " raw data");
  EXPECT_NE(console().find("\n             Unknown option 8  re-enter a valid choise\n"), std::string::npos);
}

// "n": 5 or less to 0, 6 to 5, larger kept, at both menus.
TEST_F(Loads1Test, NoMorePlotsStepsTheSwitchDown) {
  const int years[2] = {1901, 1950};
  // Every score is 0.5. The stride 5000 matches the ld passed to scores1.
  std::vector<float> s(5000 * 4, 0.5f);
  for (const auto& [in, out] : std::vector<std::pair<int, int>>{{3, 0}, {2, 0}, {6, 5}, {7, 7}}) {
    SCOPED_TRACE(in);
    int npc = 4;
    answers("n\n");
    EXPECT_EQ(loads(10, npc, " raw", 1, in), out);
    int sw = in;
    answers("n\n");
    plots::scores1(s.data(), years, 4, "abc.rwl", "raw data", sw, 5000, 4, pct, 1, 1, comp, false);
    EXPECT_EQ(sw, out);
  }
}

TEST_F(Loads1Test, Scores) {
  const int years[2] = {1901, 1950};
  std::vector<float> s(5000 * 4, 0.0f);
  // Column 2 starts at offset 5000. Its values cycle 0..4, so their mean is 2.
  for (int i = 0; i < 50; ++i) s[static_cast<std::size_t>(5000 + i)] = static_cast<float>(i % 5);  // column 2: mean 2
  int sw = 2;
  // Option 14 with 1990 resets the x maximum; then s saves and c ends. Each pass adds four
  // windows, so w[4] belongs to the second pass.
  answers("14\n1990\n99\ns\nc\n");
  plots::scores1(s.data(), years, 4, "abc.rwl", "tra data scores", sw, 5000, 4, pct, 2, 2, comp, false);
  EXPECT_TRUE(postscript(dir.file("abc_trn data vfs.plts")));  // varimax scores
  const auto labs = of("lab");
  ASSERT_EQ(labs.size(), 12u);
  EXPECT_EQ(labs[0].text[1], "VF_1 45.3%");
  EXPECT_EQ(labs[2].text[1], "VF_3100.0%");
  EXPECT_EQ(labs[3].text[0], "year");
  const auto w = of("wind");
  EXPECT_EQ(w[0].num, (std::vector<double>{1901, 1950, -3, 3}));
  EXPECT_EQ(w[4].num, (std::vector<double>{1901, 1990, -3, 3}));  // the reset keeps the x maximum
  EXPECT_EQ(of("mtex")[0].text[1], "         abc tra data scores");
  const auto ls = lines();
  ASSERT_EQ(ls.size(), 24u);
  EXPECT_EQ(ls[3].call.y[0], 2.0);  // the mean of panel 2
  EXPECT_EQ(ls[2].width, 1);
  int sw2 = 2;
  answers("12\n4\n18\nc\n");
  plots::scores1(s.data(), years, 4, "abc.rwl", "raw", sw2, 5000, 4, pct, 1, 1, comp, false);
  EXPECT_NE(console().find("\n             unknown option. please enter a valid request\n"), std::string::npos);
  // the principal-component scores of the level keep the name without " vfs"
  answers("s\nc\n");
  // With the same title but the other kind argument set to 1, the saved name loses " vfs".
  plots::scores1(s.data(), years, 4, "abc.rwl", "tra data scores", sw2, 5000, 4, pct, 2, 1, comp, false);
  EXPECT_TRUE(postscript(dir.file("abc_trn data.plts")));
}

}  // namespace
