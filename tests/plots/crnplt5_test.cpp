// The gap-filling plot drawn on a file device (no display), its menu, and the
// tick choice of its axes.
#include "plots/crnplt5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/units.h"
#include "plots/frame.h"
#include "state/icommands.h"
#include "plots/style.h"
#include "plots/ticit.h"
#include "driver/run.h"
#include "state/store.h"
#include "support/console_script.h"
#include "support/testing.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Every test here runs in its own temporary folder with the screen device set to the PostScript
// file device "psc" and aimed at screen.ps, so crnplt5 can draw without a display. TearDown puts
// back the screen settings and the working folder that were in place before the test.
class Crnplt5Test : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path home;
  testing_support::ConsoleScript con;
  // This copy is taken when the fixture is built, before SetUp changes the device and file, so
  // TearDown restores the run's own screen settings.
  plots::Screen saved = plots::screen();

  void SetUp() override {
    home = fs::current_path();
    // Save names such as ABC01_FILL.PLTS are relative, so switching the working folder makes them
    // land inside the temporary folder.
    fs::current_path(dir.path);
    plots::screen().device = "psc";
    plots::screen().file = dir.file("screen.ps");
  }
  void TearDown() override {
    plots::screen() = saved;
    fs::current_path(home);
  }
  void answers(const std::string& lines) { con.answers(lines); }
  std::string console() { return con.text(); }
  static bool postscript(const std::string& path) {
    // rfind from position 0 matches only at the start, so a file passes only if it exists and
    // begins with "%!PS".
    return fs::exists(path) && testing_support::read_file(path).rfind("%!PS", 0) == 0;
  }
  static std::size_t count(const std::string& text, const std::string& what) {
    std::size_t k = 0;
    // The search restarts one character after each hit, so overlapping hits are counted: "aa"
    // occurs twice in "aaa".
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++k;
    return k;
  }

  // trend is copy-initialised from x, so both hold 60 floats.
  std::vector<float> x = std::vector<float>(60), trend = x;
  std::vector<int> gaps{1805, 1806, 1807, 1850};
  void series() {
    for (int j = 0; j < 60; ++j) {
      // x repeats 1.2, 1.5, 1.8 for j % 3 = 0, 1, 2, while trend stays flat at 1.5.
      x[static_cast<std::size_t>(j)] = 1.2f + 0.3f * static_cast<float>(j % 3);
      trend[static_cast<std::size_t>(j)] = 1.5f;
    }
  }
  void plot(int& plotsw) {
    series();
    // Sixty values from 1800 cover the years 1800 to 1859, and the four entries of gaps are passed
    // with the count 4.
    plots::crnplt5(x.data(), trend.data(), 60, 1800, "ABC01   ", " in-filled growth trend", "years",
                   "measurements (y)", "2", 4, gaps.data(), plotsw, false);
  }
};

const std::string box_head = "\n\n               |************* plot options menu **************|\n";
const std::string prompt = "\n                enter option number > ";

TEST_F(Crnplt5Test, SaveThenNoMorePlots) {
  // "s" saves and shows the menu again, then "n" ends the plots, so the box and the prompt each
  // appear twice and plotsw is cleared.
  answers("s\nn\n");
  int plotsw = 1;
  plot(plotsw);
  EXPECT_EQ(plotsw, 0);
  EXPECT_TRUE(postscript(dir.file("screen.ps")));
  EXPECT_TRUE(postscript(dir.file("ABC01_FILL.PLTS")));
  const std::string text = console();
  EXPECT_EQ(count(text, box_head), 2u);
  EXPECT_EQ(count(text, prompt), 2u);
  // Nothing is written after the prompt that took the final "n".
  EXPECT_EQ(text.substr(text.size() - prompt.size()), prompt);
}

// The identifier comes from the data file: it never leads the save out of
// the working folder, and the save never replaces the data file.
TEST_F(Crnplt5Test, SaveNameStaysInTheWorkingFolder) {
  fs::create_directory(dir.path / "sub");
  fs::current_path(dir.path / "sub");
  answers("s\nc\n");
  int plotsw = 1;
  series();
  plots::crnplt5(x.data(), trend.data(), 60, 1800, "../AB c1", " in-filled growth trend", "years",
                 "measurements (y)", "2", 4, gaps.data(), plotsw, false);
  // The identifier "../AB c1" is mapped to "_._AB_c1", so the save stays in sub and does not reach
  // the parent folder.
  EXPECT_TRUE(postscript(dir.file("sub/_._AB_c1_FILL.PLTS")));
  EXPECT_FALSE(fs::exists(dir.file("AB c1_FILL.PLTS")));

  const std::string data = "AB01_FILL.PLTS";
  testing_support::write_file(dir.file("sub/" + data), "data\n");
  // the run's input test names that file an input
  const plots::InputTest before = plots::input_name;
  // Only the trimmed name "AB01_FILL.PLTS" counts as an input, which matches the save name built
  // from identifier "AB01    ".
  plots::input_name = [](const std::string& name) { return plots::trimmed(name) == "AB01_FILL.PLTS"; };
  answers("s\nc\n");
  plots::crnplt5(x.data(), trend.data(), 60, 1800, "AB01    ", " in-filled growth trend", "years",
                 "measurements (y)", "2", 4, gaps.data(), plotsw, false);
  plots::input_name = before;
  EXPECT_EQ(testing_support::read_file(dir.file("sub/" + data)), "data\n");
  EXPECT_NE(console().find("*** plot not saved: AB01_FILL.PLTS is an input file"), std::string::npos);
}

TEST_F(Crnplt5Test, ContinueAnswersLeaveThePlotSwitch) {
  // An empty answer, c, C, y or Y each let the plot continue: the switch stays at 1 and nothing is
  // saved.
  for (const char* a : {"\n", "c\n", "C\n", "y\n", "Y\n"}) {
    SCOPED_TRACE(a);
    answers(a);
    int plotsw = 1;
    plot(plotsw);
    EXPECT_EQ(plotsw, 1);
    EXPECT_FALSE(fs::exists(dir.file("ABC01_FILL.PLTS")));
  }
}

TEST_F(Crnplt5Test, NumbersOutsideTheMenuGiveTheMessage) {
  // 18 and 19 lie outside this menu and each print the message; 0 replots and 99 resets without
  // it. Each of the five answers is met by a new menu box.
  answers("18\n19\n0\n99\nc\n");
  int plotsw = 1;
  plot(plotsw);
  const std::string text = console();
  EXPECT_EQ(count(text, "\n             Unknown option re-enter a valid request\n"), 2u);
  EXPECT_EQ(count(text, box_head), 5u);
}

TEST_F(Crnplt5Test, StyleOptionAsksItsQuestion) {
  // Option 7 asks for a curve width, and the answer "   3" with leading blanks is accepted.
  answers("7\n   3\nc\n");
  int plotsw = 1;
  plot(plotsw);
  EXPECT_NE(console().find("\n             select new curve width: [0-8]  : "), std::string::npos);
}

// Gap filling draws its series with crnplt5.
TEST_F(Crnplt5Test, GapFillingDrawsWithCrnplt5) {
  auto& st = series::store();
  st.reset();
  st.nseries = 3;
  for (int k = 1; k <= 3; ++k) {
    st.detail(k, series::ify) = 1800;
    st.detail(k, series::ily) = 1859;
    st.idents[static_cast<std::size_t>(k - 1)] = "GAP" + std::to_string(k) + "    ";
    // Three series span 1800 to 1859 (60 rows); the values alternate by r % 2 and are lifted by
    // 0.1 for each series number k.
    for (int r = 1; r <= 60; ++r) st.xser(r, k) = 1.0f + 0.1f * static_cast<float>(k) + 0.2f * static_cast<float>(r % 2);
  }
  // A value of -1 at row 20 of series 1 and at row 30 of series 2 marks the gaps to fill.
  st.xser(20, 1) = -1.0f;
  st.xser(30, 2) = -1.0f;
  st.detail(4, series::ify) = 1800;
  st.detail(4, series::ily) = 1859;
  // Only one menu is shown, yet the checks below find both gaps filled, including the one in the
  // series that was never drawn.
  answers("n\n");  // no more plots at the first: the second series is not drawn
  driver::fill_gaps(st, {0, 0, 1, " ", false});
  EXPECT_EQ(count(console(), box_head), 1u);
  EXPECT_TRUE(postscript(dir.file("screen.ps")));
  EXPECT_GT(st.xser(20, 1), 0.0f);
  EXPECT_GT(st.xser(30, 2), 0.0f);
}

// Tick intervals, minor counts and raised maxima.
TEST(Ticit, Tables) {
  // Inputs are the x and y ranges; the outputs are the x tick and its minor count, the raised y
  // maximum, and the y tick and its minor count.
  struct Case {
    float xmin, xmax, ymin, ymax;
    float xtick;
    int nxsub;
    float ymax_out, ytick;
    int nysub;
  };
  // For example, the first row's span of 50 years gives tick 10 with 10 minors, and ymax 20 is
  // raised to 25 with tick 5. A ymax of 0 or -0.3 comes out as 0.5.
  const std::vector<Case> cases{
      {1900, 1950, 0, 20, 10, 10, 25, 5, 5},      {1900, 1951, 0, 25, 20, 5, 25, 5, 5},
      {1900, 2000, 0, 22, 20, 5, 25, 5, 5},       {1900, 2001, 0, 27, 20, 10, 30, 5, 5},
      {1740, 1990, 0, 9.9f, 50, 5, 10, 2, 4},     {1000, 2000, 0, 0, 100, 10, 0.5f, 0.5f, 4},
      {0, 2000, 0, 120, 250, 5, 150, 100, 5},     {0, 10, 0, 150, 10, 10, 150, 100, 5},
      {0, 10, 0, 160, 10, 10, 200, 100, 5},       {0, 10, 0, 2.4f, 10, 10, 2.5f, 0.5f, 4},
      {0, 10, 0, -0.3f, 10, 10, 0.5f, 0.5f, 4},   {0, 10, 0, 3.2f, 10, 10, 3.5f, 1, 4},
      {0, 10, 0, 60, 10, 10, 65, 10, 2},
  };
  for (const auto& c : cases) {
    // The z range is passed as zeros and its outputs are not checked.
    float xmin = c.xmin, xmax = c.xmax, ymin = c.ymin, ymax = c.ymax, zmin = 0, zmax = 0, xt = 0, yt = 0, zt = 0;
    int nx = 0, ny = 0, nz = 0;
    plots::ticit(xmin, xmax, ymin, ymax, zmin, zmax, nx, ny, nz, xt, yt, zt);
    SCOPED_TRACE(std::to_string(c.xmax) + " " + std::to_string(c.ymax));
    EXPECT_EQ(xt, c.xtick);
    EXPECT_EQ(nx, c.nxsub);
    EXPECT_FLOAT_EQ(ymax, c.ymax_out);
    EXPECT_EQ(yt, c.ytick);
    EXPECT_EQ(ny, c.nysub);
    // For these spans xmin and xmax come back unchanged, unlike the wide span in the next test.
    EXPECT_EQ(xmin, c.xmin);
    EXPECT_EQ(xmax, c.xmax);
  }
}

// Wide spans move to the marks of scale: whole multiples of a nice step
// covering the data with ten marks.
TEST(Ticit, WideSpansTakeScaleMarks) {
  float xmin = 0, xmax = 2001, ymin = 0, ymax = 600, zmin = 0, zmax = 0, xt = 0, yt = 0, zt = 0;
  int nx = 0, ny = 0, nz = 0;
  plots::ticit(xmin, xmax, ymin, ymax, zmin, zmax, nx, ny, nz, xt, yt, zt);
  EXPECT_EQ(xt, 250.0f);  // 2001 / 9 = 222.3 -> the next nice step 250
  EXPECT_EQ(xmin, 0.0f);
  // The span ends at xmin plus nine steps: 0 + 9 × 250 = 2250. The y axis works the same way: 0 +
  // 9 × 80 = 720.
  EXPECT_EQ(xmax, 2250.0f);
  EXPECT_EQ(nx, 5);
  EXPECT_EQ(yt, 80.0f);  // ymax 600 -> 650; 650 / 9 = 72.2 -> 80
  EXPECT_EQ(ymin, 0.0f);
  EXPECT_EQ(ymax, 720.0f);
  EXPECT_EQ(ny, 5);
  float lo = 0, st = 0, hi = 0;
  int ifault = 0;
  // ifault is 1 when the low end is above the high end, and also for a request of one mark, as in
  // the next call.
  plots::scale(5, 3, 10, lo, st, hi, ifault);
  EXPECT_EQ(ifault, 1);
  plots::scale(3, 5, 1, lo, st, hi, ifault);
  EXPECT_EQ(ifault, 1);
  // The low end -13 / 8 is floored to -2 steps, giving -16; adding nine steps gives -16 + 72 = 56.
  plots::scale(-13, 47, 10, lo, st, hi, ifault);  // 60 / 9 = 6.7 -> 8; -16 .. 56
  EXPECT_EQ(ifault, 0);
  EXPECT_EQ(st, 8.0f);
  EXPECT_EQ(lo, -16.0f);
  EXPECT_EQ(hi, 56.0f);
}

}  // namespace
