// The shared plot layer: lalign, the menu of every plot routine as one table
// of answer scripts, the style questions byte for byte, the headless screen.
#include "plots/frame.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "kernel/consts.h"
#include "plots/crnplt1.h"
#include "plots/crnplt3.h"
#include "plots/crnplt5.h"
#include "plots/style.h"
#include "state/store.h"

namespace {

using plots_test::PlotTest;
namespace fs = std::filesystem;

// lalign moves leading blanks to the end and keeps the length. Blanks inside the text stay, and
// empty or all-blank strings are left as they are.
TEST(Lalign, InPlace) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {Case{"   abc  ", "abc     "}, Case{"abc  ", "abc  "}, Case{"     ", "     "},
                        Case{"", ""}, Case{" a b", "a b "}, Case{"x  y", "x  y"}}) {
    std::string s = c.in;
    plots::lalign(s);
    EXPECT_EQ(s, c.out) << "[" << c.in << "]";
  }
}

// round_out floors lo to a multiple of ten, while hi always gains a step of ten from its truncated
// value. So 2000 becomes 2010, -10 becomes 0, and -1505 becomes -1490.
TEST(RoundOut, TensOutward) {
  struct Case {
    float lo, hi, rlo, rhi;
  };
  for (const Case c : {Case{1723, 1994, 1720, 2000}, Case{1720, 2000, 1720, 2010}, Case{1901, 1950, 1900, 1960},
                       Case{-1723, -1505, -1730, -1490}, Case{-20, -10, -20, 0}}) {
    float lo = c.lo, hi = c.hi;
    plots::round_out(lo, hi);
    EXPECT_EQ(lo, c.rlo) << c.lo;
    EXPECT_EQ(hi, c.rhi) << c.hi;
  }
}

// ---- the menu of every routine, one table of scripts ----

struct Routine {
  const char* name;
  int laststyle;            // style options 1..laststyle
  const char* unknown;      // its message for other numbers
  bool takes_plotsw;        // "n" clears the caller's switch
  const char* savefile;     // its save name for data file "abc"
};

// The three routines differ in the case of their message, their last style option (23 or 17) and
// whether they take plotsw. crnplt3 takes no switch, so "n" leaves the test's switch at 1.
const std::vector<Routine> routines{
    {"crnplt1", 23, "\n             unknown option re-enter a valid request\n", true, "abc_raw-std.plts"},
    {"crnplt3", 17, "\n             Unknown option re-enter a valid request\n", false, "abc_RAW DATA.PLTS"},
    {"crnplt5", 17, "\n             Unknown option re-enter a valid request\n", true, "ABC01_FILL.PLTS"},
};

// One fixture serves all three routines: SetUp fills a series of 60 values and a store of two
// series over 1800 to 1859. run then calls whichever routine the parameter names.
class MenuTest : public PlotTest, public ::testing::WithParamInterface<Routine> {
 protected:
  std::vector<float> a = std::vector<float>(60);
  std::vector<int> depth = std::vector<int>(60, 4);
  std::vector<int> gaps{1805, 1806, 1807, 1850};
  // the store and the data file the pages read
  series::Tsi1 store;
  const std::string datafile = "abc" + std::string(37, ' ');
  void SetUp() override {
    PlotTest::SetUp();
    for (int i = 0; i < 60; ++i) a[static_cast<std::size_t>(i)] = 1.2f + 0.3f * static_cast<float>(i % 3);
    auto& st = store;
    st.reset();
    st.nseries = 2;
    for (int j = 1; j <= 2; ++j) {
      st.detail(j, series::ify) = 1800;
      st.detail(j, series::ily) = 1859;
      for (int r = 1; r <= 60; ++r) st.xser(r, j) = a[static_cast<std::size_t>(r - 1)] + 0.1f * static_cast<float>(j);
    }
    st.detail(3, series::ify) = 1800;
    st.detail(3, series::ily) = 1859;
    st.xwork()[0] = kernel::missing;
  }
  int plotsw = 1;
  std::size_t mark = 0;
  // What the console got during the last run.
  std::string output() { return console().substr(mark); }
  void run(const std::string& script) {
    // The console length is noted before the run so that output() returns only this run's text.
    // answers also clears the recording, so passes() and of() count this run alone.
    mark = console().size();
    answers(script);
    // The switch is reset for each script so that one script's "n" cannot carry into the next
    // case.
    plotsw = 1;
    const std::string r = GetParam().name;
    if (r == "crnplt1") {
      const float fit[7] = {};
      int method = 0;
      // The same 60 values are passed for every series of crnplt1, with a sample depth of 4 in
      // each year.
      plots::crnplt1(a.data(), a.data(), a.data(), a.data(), a.data(), a.data(), depth.data(), 60, 1800, 1, "abc",
                     " raw", " std", "years", "y", "years", "z", 3, "2", plotsw, 5000, fit, method,
                     datafile, false);
    } else if (r == "crnplt3") {
      std::string cap = "tree ring measurements";
      plots::crnplt3(cap, "years", "measurements (y)", 1, store, 0, datafile, false);
    } else {
      plots::crnplt5(a.data(), a.data(), 60, 1800, "ABC01   ", " in-filled growth trend", "years",
                     "measurements (y)", "2", 4, gaps.data(), plotsw, false);
    }
  }
  // The line colour of the first line of the pass `k` (0-based).
  static int first_line_colour(std::size_t k) {
    // Passes are delimited by "init" calls: the first one opens pass 0 and each later one adds
    // one. The colour is the last col0 seen before the first line of pass k. The function returns
    // -2 if that pass draws no line.
    std::size_t pass = 0;
    int colour = -1;
    bool seen = false;
    for (const auto& c : calls()) {
      if (c.fn == "init") {
        if (seen) ++pass;
        seen = true;
      }
      if (c.fn == "col0") colour = static_cast<int>(c.num[0]);
      if (c.fn == "line" && pass == k) return colour;
    }
    return -2;
  }
};

TEST_P(MenuTest, AnswerScripts) {
  const Routine& rt = GetParam();
  struct Case {
    std::string script;
    std::size_t passes;
    bool clears;       // "n": the switch is cleared where the routine takes it
    std::size_t msgs;  // the unknown-option message
  };
  // Using one past the last style option gives 24 for crnplt1 and 18 for the others, and each
  // triggers the unknown-option message.
  const std::string over = std::to_string(rt.laststyle + 1);
  // For example, "4\n3\nc" changes the line colour without drawing again (one pass), while adding
  // "0" replots (two passes). "zz" and "a1" are not numbers and give two messages. " 0" with a
  // leading blank still replots.
  const std::vector<Case> cases{
      {"\n", 1, false, 0},          {"c\n", 1, false, 0},        {"C\n", 1, false, 0},
      {"y\n", 1, false, 0},         {"Y\n", 1, false, 0},        {"n\n", 1, true, 0},
      {"N\n", 1, true, 0},          {"4\n3\nc\n", 1, false, 0},  {"4\n3\n0\nc\n", 2, false, 0},
      {"99\nc\n", 2, false, 0},     {over + "\nc\n", 1, false, 1}, {"zz\na1\nc\n", 1, false, 2},
      {"98\n 0\nc\n", 2, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(rt.name) + " [" + c.script + "]");
    run(c.script);
    EXPECT_EQ(passes(), c.passes);
    // The switch is cleared only when the script answers n and the routine takes the switch.
    EXPECT_EQ(plotsw, c.clears && rt.takes_plotsw ? 0 : 1);
    EXPECT_EQ(count(output(), rt.unknown), c.msgs);
  }
}

TEST_P(MenuTest, StyleChangeShowsAtTheReplotAndResetUndoesIt) {
  // The script sets colour 3, replots with it, resets with 99, then continues, so the first lines
  // of the three passes are drawn in 15, 3 and 15.
  run("4\n3\n0\n99\nc\n");
  ASSERT_EQ(passes(), 3u);
  EXPECT_EQ(first_line_colour(0), 15);
  EXPECT_EQ(first_line_colour(1), 3);
  EXPECT_EQ(first_line_colour(2), 15);
}

// One page saved twice replaces its own file; a later page of the same name
// never replaces an earlier one: it takes the name with _2, _3, ... before
// the extension, and the console says so.
TEST_P(MenuTest, SaveWritesAndReplacesOnlyItsOwnFile) {
  const Routine& rt = GetParam();
  const std::string name = rt.savefile;
  // numbered(k) inserts "_k" before the last dot, so "abc_raw-std.plts" becomes
  // "abc_raw-std_2.plts".
  const auto numbered = [&](int k) {
    return name.substr(0, name.rfind('.')) + "_" + std::to_string(k) + name.substr(name.rfind('.'));
  };
  run("s\nc\n");
  EXPECT_EQ(passes(), 2u);
  ASSERT_TRUE(postscript(dir.file(name)));
  const auto first = testing_support::read_file(dir.file(name));
  EXPECT_EQ(count(first, "%%Page:"), 1u);
  // The first save finds its name free, so no "plot saved as" notice is printed.
  EXPECT_EQ(count(output(), "plot saved as"), 0u);
  // the next page of that name saves twice into a file of its own: still one page
  run("s\ns\n0\nc\n");
  EXPECT_EQ(passes(), 4u);
  // the save passes write the save file, and the next pass is on the screen again
  const auto f = of("sfnam");
  // The sfnam calls come one per pass: f[1] and f[2] are the two saves, which share the _2 name,
  // and f[3] is the replot from 0, which returns to screen.ps.
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[1].text[0], numbered(2));
  EXPECT_EQ(f[2].text[0], numbered(2));
  EXPECT_EQ(f[3].text[0], dir.file("screen.ps"));
  EXPECT_EQ(of("sdev")[1].text[0], "psc");
  EXPECT_EQ(count(testing_support::read_file(dir.file(numbered(2))), "%%Page:"), 1u);
  // The earlier page's file is untouched, and the notice is printed once for each of the two
  // saves.
  EXPECT_EQ(testing_support::read_file(dir.file(name)), first);
  EXPECT_EQ(count(output(), "\n             plot saved as " + numbered(2) + ": " + name + " holds an earlier page of the run\n"),
            2u);
  // a save name that cannot be created: a message and the menu again
  fs::create_directory(dir.file(numbered(3)));
  run("s\nc\n");
  EXPECT_EQ(passes(), 1u);
  EXPECT_NE(output().find("*** plot not saved: cannot create " + numbered(3)), std::string::npos);
}

TEST_P(MenuTest, BlackBackgroundSwapsColourZeroAndFifteen) {
  // "1" and "0" set a black background, "0" replots, and "c" ends. Each pass sets colours 0 and
  // 15, and on the black pass they are swapped to white 15 and black 0.
  run("1\n0\n0\nc\n");
  std::vector<plots::pl::Call> col;
  for (const auto& c : of("scol0")) col.push_back(c);
  ASSERT_EQ(col.size(), 4u);
  EXPECT_EQ(col[0].num, (std::vector<double>{0, 255, 255, 255}));
  EXPECT_EQ(col[1].num, (std::vector<double>{15, 0, 0, 0}));
  EXPECT_EQ(col[2].num, (std::vector<double>{15, 255, 255, 255}));
  EXPECT_EQ(col[3].num, (std::vector<double>{0, 0, 0, 0}));
  // The second background call is the black one.
  EXPECT_EQ(of("scolbg")[1].num, (std::vector<double>{0, 0, 0}));
}

// The menu boxes byte for byte, with the prompt behind them.
TEST_P(MenuTest, BoxAsWritten) {
  const std::string r = GetParam().name;
  auto box = [](const std::vector<std::string>& rows) {
    // Each box starts with two newlines and indents every row by 15 blanks; it ends with a blank
    // line and the prompt.
    std::string s = "\n\n";
    for (const auto& row : rows) s += std::string(15, ' ') + row + "\n";
    return s + "\n                enter option number > ";
  };
  std::string expected;
  if (r == "crnplt3") {
    expected = box({"|************* plot options menu *************|", "| replot            [0]  minor ticks  y  [11] |",
                    "| background color  [1]  major ticks  z  [12] |", "| frame color       [2]  minor ticks  z  [13] |",
                    "| text color        [3]  max. x          [14] |", "| line color        [4]  min. x          [15] |",
                    "| curve  color      [5]  max. y          [16] |", "| line style        [6]  min. y          [17] |",
                    "| curve width       [7]                  [  ] |", "| major ticks  x    [8]                  [  ] |",
                    "| minor ticks  x    [9]                  [  ] |", "| major ticks  y   [10]                  [  ] |",
                    "|                                             |", "|           reset plot options  [99]          |",
                    "|---------------------------------------------|", "|    [s]ave   <[c]ontinue>  [n]o more plots   |",
                    "|_____________________________________________|"});
  } else if (r == "crnplt1") {
    expected = box({"|************* plot options menu **************|", "| replot             [0]  minor ticks y   [11] |",
                    "| background color   [1]  major ticks z   [12] |", "| frame color        [2]  minor ticks z   [13] |",
                    "| text color         [3]  max. x          [14] |", "| line color         [4]  min. x          [15] |",
                    "| curve  color       [5]  max. y          [16] |", "| line style         [6]  min. y          [17] |",
                    "| curve width        [7]  max. z          [18] |", "| major ticks x      [8]  min. z          [19] |",
                    "| minor ticks x      [9]  symbol type     [20] |", "| major ticks y     [10]  symbol color    [21] |",
                    "| sample depth plot       max z2          [22] |", "|                         min z2          [23] |",
                    "|                                              |", "|              reset options  [99]             |",
                    "|----------------------------------------------|", "|    [s]ave   <[c]ontinue>  [n]o more plots    |",
                    "|______________________________________________|"});
  } else {
    // crnplt5 stops here without checking, since its box is compared in its own plot's test.
    return;  // the gap-filling box is checked with its own plot
  }
  run("c\n");
  // With "c" the console gets exactly the box and the prompt, and nothing after them.
  EXPECT_EQ(output(), expected);
}

// Each instance is named after its routine, such as "EveryRoutine/MenuTest.AnswerScripts/crnplt1".
INSTANTIATE_TEST_SUITE_P(EveryRoutine, MenuTest, ::testing::ValuesIn(routines),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- kvlpltstyle: the questions byte for byte ----

class StyleTest : public PlotTest {
 protected:
  plots::Style st;
  std::string ask(int option, const std::string& typed) {
    answers(typed);
    const std::string before = console();
    plots::kvlpltstyle(st, option);
    // Only the text written during this one call is returned.
    return console().substr(before.size());
  }
};

TEST_F(StyleTest, QuestionsAndTables) {
  // Option 99 sets the style to its defaults before the questions are checked.
  plots::kvlpltstyle(st, 99);
  const std::string table =
      "\n             color table ______________________________________________\n"
      "             white(0) red(1)  yellow(2)  green(3)  aquamarine(4) pink(5) \n"
      "             wheat(6)  grey(7)  browm(8)  blue(9)  blueviolet(10)\n"
      "             cyan(11)  turquoise(12)  magenta(13)  salmon(14)  black(15)\n"
      "             ___________________________________________________________\n\n";
  EXPECT_EQ(ask(2, "7\n"), table + "             select new frame color [0-15] : ");
  EXPECT_EQ(st.framecol, 7);
  EXPECT_EQ(ask(4, "\n"), table + "             select new line color: [0-15] : ");
  EXPECT_EQ(st.col[0], 0);  // an empty answer is 0
  st.xtick = 50;
  // The current value is shown in the prompt: the x tick as "50.", ymax as "2.500" and the default
  // symbol as "20".
  EXPECT_EQ(ask(8, "25\n"), "\n             change x axis major tics from:    50.\n             to > ");
  EXPECT_EQ(st.xtick, 25.0f);
  st.ymax = 2.5f;
  EXPECT_EQ(ask(16, "3.25\n"), "\n             change y axis max value from:    2.500\n             to > ");
  EXPECT_EQ(st.ymax, 3.25f);
  EXPECT_EQ(ask(20, "4\n"), "\n             change symbol [0-126, 32 = no symbol]:   20\n             to > ");
  EXPECT_EQ(st.sym[0], 4);
  // Background 0 gives black with blackbg 1, and 1 gives white with blackbg 0. Choice 2 asks for
  // red, green and blue in that order and sets blackbg to 0.
  EXPECT_EQ(ask(1, "0\n"),
            "\n             color table (background only) ____________________________\n"
            "             black(0) white(1)  user defined (2)\n"
            "             ___________________________________________________________\n\n"
            "\n             select new background color [0/1/2] : ");
  EXPECT_EQ(st.bg, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(st.blackbg, 1);
  ask(1, "1\n");
  EXPECT_EQ(st.bg, (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(st.blackbg, 0);
  ask(1, "0\n");
  const std::string rgb = ask(1, "2\n10\n20\n30\n");
  const auto red = rgb.find("enter red value [0-255] > "), green = rgb.find("enter green value [0-255] > "),
             blue = rgb.find("enter blue value [0-255] > ");
  ASSERT_NE(blue, std::string::npos);
  EXPECT_LT(red, green);
  EXPECT_LT(green, blue);
  EXPECT_EQ(st.bg, (std::array<int, 3>{10, 20, 30}));
  EXPECT_EQ(st.blackbg, 0);
  // Options 0, 22 and 98 ask nothing and write nothing.
  for (int option : {0, 22, 98}) EXPECT_EQ(ask(option, ""), "") << option;
}

// A reset after changes puts back the curve colour and the white background, but the x tick of 33
// survives.
TEST_F(StyleTest, ResetRestoresColoursButNotTicks) {
  plots::kvlpltstyle(st, 99);
  ask(5, "4\n");
  ask(1, "0\n");
  ask(8, "33\n");
  plots::kvlpltstyle(st, 99);
  EXPECT_EQ(st.col[1], 1);
  EXPECT_EQ(st.bg, (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(st.blackbg, 0);
  EXPECT_EQ(st.xtick, 33.0f);
}

TEST_F(StyleTest, NotANumberAsksAgain) {
  plots::kvlpltstyle(st, 99);
  // A non-number brings a message and the same question again. The width answered for option 7 is
  // stored in lsty[1].
  const std::string out = ask(7, "x\n3\n");
  EXPECT_EQ(out, "\n             select new curve width: [0-8]  : "
                 "\n             not a number: re-enter the value\n"
                 "\n             select new curve width: [0-8]  : ");
  EXPECT_EQ(st.lsty[1], 3);
  const std::string real = ask(14, "abc\n1990\n");
  // For option 14, "to > " is written twice: once for the rejected text and once for 1990.
  EXPECT_EQ(count(real, "to > "), 2u);
  EXPECT_EQ(st.xmax, 1990.0f);
}

// ---- without a display ----

TEST_F(PlotTest, NoDisplaySkipsTheScreenButStillSaves) {
  // The device is set to "xwin" with no file and DISPLAY unset. The screen pass is skipped, but
  // saving still switches to "psc".
  plots::screen().device = "xwin";
  plots::screen().file.clear();
  const char* disp = std::getenv("DISPLAY");
  const std::string keep = disp ? disp : "";
  ::unsetenv("DISPLAY");
  std::vector<float> x(60, 1.3f), t(60, 1.2f);
  std::vector<int> gaps{1810};
  int sw = 1;
  // The first call replots with 0 and then saves. Its recording is cleared when the second call's
  // answers are set, so the checks below see only the second call.
  answers("0\ns\nc\n");
  plots::crnplt5(x.data(), t.data(), 60, 1800, "ABC01   ", " in-filled growth trend", "years", "measurements (y)",
                 "2", 1, gaps.data(), sw, false);
  answers("s\nc\n");
  plots::crnplt5(x.data(), t.data(), 60, 1800, "ABC01   ", " in-filled growth trend", "years", "measurements (y)",
                 "2", 1, gaps.data(), sw, false);
  // DISPLAY is put back only if it had a non-empty value before.
  if (!keep.empty()) ::setenv("DISPLAY", keep.c_str(), 1);
  EXPECT_EQ(passes(), 1u);  // only the save
  EXPECT_EQ(of("sdev")[0].text[0], "psc");
  EXPECT_TRUE(postscript(dir.file("ABC01_FILL.PLTS")));
  // The no-display notice appears at most once across both calls.
  EXPECT_LE(count(console(), "*** no display: plots are not shown on the screen"), 1u);
}

}  // namespace
