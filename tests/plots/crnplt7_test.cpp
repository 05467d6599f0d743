// The biweight weights plot: its recorded page, save names, title and menu.
#include "plots/crnplt7.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace {

using plots_test::PlotTest;

class Crnplt7Test : public PlotTest {
 protected:
  std::vector<float> m1, m2, m3;
  // years first..last: median 0.9, hinges 0.7 and 1.0, one dip and one empty year
  void weights(int first, int last) {
    const auto n = static_cast<std::size_t>(last - first + 1);
    m1.assign(n, 0.9f), m2.assign(n, 0.7f), m3.assign(n, 1.0f);
    m1[2] = 0.4f, m2[2] = 0.1f, m3[2] = 0.6f;
    m1[4] = m2[4] = m3[4] = -9.99f;
  }
  std::string datafile = std::string(40, ' ');
  void plot(int first, int which = 1, const std::string& name = "co021.rwl",
            const std::string& cap = " raw data biweights (median & hinges)") {
    plots::crnplt7(m1.data(), m2.data(), m3.data(), static_cast<int>(m1.size()), first, name, cap, "years",
                   "weights", " ", which, datafile, false);
  }
};

const std::string box_head = "\n\n               |************* plot options menu **************|\n";
const std::string unknown = "\n             Unknown option re-enter a valid request\n";

// Window, axes, the median in the curve colour and width, the hinges in the
// line colour at the line width, the values as given (-9.99 left to clipping).
TEST_F(Crnplt7Test, PageOfMedianAndHinges) {
  weights(1601, 1985);
  answers("c\n");
  plot(1601);
  ASSERT_EQ(passes(), 1u);
  const auto w = of("wind");
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].num, (std::vector<double>{1600, 1990, 0, 1}));
  const auto vp = of("vpor");
  EXPECT_EQ(vp[0].num, (std::vector<double>{0.12, 0.95, 0.2, 0.8}));
  const auto ax = of("axes");
  ASSERT_EQ(ax.size(), 1u);
  EXPECT_EQ(ax[0].num[0], 1600);
  EXPECT_EQ(ax[0].num[1], 0);
  EXPECT_EQ(ax[0].text, (std::vector<std::string>{"abinst", "abinstv"}));
  const auto lb = of("lab");
  EXPECT_EQ(lb[0].text, (std::vector<std::string>{"years", "weights", "co021.rwl raw data biweights (median & hinges)"}));
  const auto ls = lines();
  ASSERT_EQ(ls.size(), 3u);
  const std::vector<const std::vector<float>*> want{&m1, &m2, &m3};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ls[k].colour, k == 0 ? 1 : 15);  // red median, black hinges by default
    EXPECT_EQ(ls[k].width, k == 0 ? 2 : 1);
    ASSERT_EQ(ls[k].call.x.size(), 385u);
    EXPECT_EQ(ls[k].call.x.front(), 1601);
    EXPECT_EQ(ls[k].call.x.back(), 1985);
    for (std::size_t j = 0; j < 385; ++j) EXPECT_FLOAT_EQ(static_cast<float>(ls[k].call.y[j]), (*want[k])[j]);
  }
  EXPECT_FLOAT_EQ(static_cast<float>(ls[0].call.y[4]), -9.99f);
}

// The x range rounded out to tens; weights all 1 put the three lines at the top.
TEST_F(Crnplt7Test, RangesAndWeightsAllOne) {
  struct Case {
    int first, last;
    double xmin, xmax;
  };
  for (const Case& c : std::vector<Case>{{1601, 1985, 1600, 1990}, {1601, 1990, 1600, 2000}, {1700, 1755, 1700, 1760}}) {
    SCOPED_TRACE(c.last);
    const auto n = static_cast<std::size_t>(c.last - c.first + 1);
    m1.assign(n, 1.0f), m2.assign(n, 1.0f), m3.assign(n, 1.0f);
    answers("c\n");
    plot(c.first);
    const auto w = of("wind");
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].num, (std::vector<double>{c.xmin, c.xmax, 0, 1}));
    for (const auto& l : lines())
      for (double y : l.call.y) EXPECT_EQ(y, w[0].num[3]);
  }
}

// The stage picks the suffix; a name other than the data file's is made
// file-safe; the save name is cut at 50 characters.
TEST_F(Crnplt7Test, SaveNames) {
  weights(1850, 1900);
  datafile = "co021.rwl" + std::string(31, ' ');
  struct Case {
    int which;
    std::string name, file;
  };
  const std::string long36(36, 'a');
  const std::vector<Case> cases{
      {1, "co021.rwl ", "co021.rwl_RAW_WGTS.PLTS"}, {2, "co021.rwl", "co021.rwl_STD_WGTS.PLTS"},
      {3, "co021.rwl", "co021.rwl_RES_WGTS.PLTS"},  {4, "co021.rwl", "co021.rwl_RCS_WGTS.PLTS"},
      {7, "co021.rwl", "co021.rwl_RAW_WGTS.PLTS"},  {0, "co021.rwl", "co021.rwl_RAW_WGTS.PLTS"},
      {4, "../x y", "_._x_y_RCS_WGTS.PLTS"},         {1, long36 + "bb", (long36 + "bb_RAW_WGTS.PLTS").substr(0, 50)},
  };
  // each case in a folder of its own: in one folder a later page of a name
  // saved before would take a numbered name
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto sub = dir.path / ("case" + std::to_string(++k));
    std::filesystem::create_directory(sub);
    std::filesystem::current_path(sub);
    answers("s\nc\n");
    plot(1850, c.which, c.name);
    EXPECT_TRUE(postscript((sub / c.file).string()));
    std::filesystem::current_path(dir.path);
  }
  const std::string ps = testing_support::read_file(dir.file("screen.ps"));
  EXPECT_EQ(ps.rfind("%!PS", 0), 0u);
}

// Nine blanks, the name and the caption in 70 columns: 61 of them shown.
TEST_F(Crnplt7Test, TitleCutAtSeventyColumns) {
  weights(1850, 1900);
  const std::string name(40, 'N');
  const std::string cap = " residual data biweights (median & hinges)";
  answers("c\n");
  plot(1850, 3, name, cap);
  EXPECT_EQ(of("lab")[0].text[2], (name + cap).substr(0, 61));
}

// "n" goes on like "c"; 18 and 19 give the message and no drawing; 0 and 99
// draw again; y limits from the menu leave the window at 0 to 1.
TEST_F(Crnplt7Test, Menu) {
  weights(1850, 1900);
  for (const char* a : {"n\n", "N\n", "c\n", "\n"}) {
    SCOPED_TRACE(a);
    answers(a);
    plot(1850);
    EXPECT_EQ(passes(), 1u);
  }
  answers("18\n19\n0\n99\nc\n");
  plot(1850);
  const std::string text = console();
  EXPECT_EQ(count(text, unknown), 2u);
  EXPECT_EQ(passes(), 3u);
  EXPECT_NE(text.find("\n               |           reset plot options  [99]           |\n"), std::string::npos);
  EXPECT_NE(text.find("\n               |    [s]ave   <[c]ontinue>  [n]o more plots    |\n"), std::string::npos);

  answers("16\n5\n17\n-2\n0\nc\n");
  plot(1850);
  const auto w = of("wind");
  ASSERT_EQ(w.size(), 2u);
  for (const auto& c : w) {
    EXPECT_EQ(c.num[2], 0);
    EXPECT_EQ(c.num[3], 1);
  }
}

// Option 5 colours the median, option 4 the hinges.
TEST_F(Crnplt7Test, ColoursFromTheMenu) {
  weights(1850, 1900);
  answers("5\n3\n4\n9\n0\nc\n");
  plot(1850);
  const auto ls = lines();
  ASSERT_EQ(ls.size(), 6u);
  EXPECT_EQ(ls[3].colour, 3);
  EXPECT_EQ(ls[4].colour, 9);
  EXPECT_EQ(ls[5].colour, 9);
}

}  // namespace
