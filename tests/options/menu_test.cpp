// The options menu: defaults, the screen, the answers at its prompt.
#include <gtest/gtest.h>

#include "state/commands.h"
#include "state/icommands.h"
#include "options/menu.h"
#include "options/script.h"

using namespace options;
using dialogue_test::Cols;
using dialogue_test::scripted;

namespace {

// The banner line of each drawn screen; the prompt tests count how often it appears to learn how
// many screens the menu drew.
const std::string title =
    " |************** korvel run time menu and current options settings **************|";
// The prompt starts with its own newline and ends without one, so a full transcript is the joined
// screen lines followed directly by this text.
const std::string prompt = "\n enter the option to change (<ret> = go)    ==> ";

// The screen with the menu defaults, written from the columns of each layout.
std::vector<std::string> default_screen() {
  // Index 0 is blank, 1 is the title, 2 is blank and 3 is the column header, so option n sits at
  // index n+3: option 2 is screen[5] and option 20 is screen[23], as the first test relies on.
  std::vector<std::string> s = {"", title, "", Cols().at(29, "opt").at(42, "plt").s};
  s.push_back(Cols().at(2, " [1] tree-ring data type").num(30, 1).label("!tucson ring-width format").s);
  s.push_back(Cols().at(2, " [2] missing data in gaps").num(30, -9, 5).num(43, 0).label("!missing values estimated (no plots)").s);
  s.push_back(Cols().at(2, " [3] data transformation").num(30, 0).num(43, 0).label("!no data transformation (no plots)").s);
  s.push_back(Cols().at(2, " [4] first detrending").num(30, 1).num(37, 0).num(43, 0).label("!1st-neg expon curve (k>0), no = opt 4").s);
  s.push_back(Cols().at(2, " [5] second detrending").num(30, 0).num(37, 0).num(43, 0).label("!2nd-no detrending performed").s);
  s.push_back(Cols().at(2, " [6] robust detrending").num(30, 1).label("!non-robust detrending methods used").s);
  s.push_back(Cols().at(2, " [7] interactive detrend").num(30, 0).label("!no interactive detrending").s);
  s.push_back(Cols().at(2, " [8] index calculation").num(30, 1).label("!tree-ring indices or ratios (rt/gt)").s);
  s.push_back(Cols().at(2, " [9] ar modeling method").num(30, 1).num(43, 0).label("!non-robust autoregressive modeling").s);
  // The second argument to label cuts this label to 39 characters.
  s.push_back(Cols().at(2, "[10] pooled ar order").num(30, 0).num(43, 0).label("!minimum aic pooled ar model order fit (no plots)", 39).s);
  s.push_back(Cols().at(2, "[11] series ar order").num(30, 0).label("!pooled ar order fit to all series").s);
  s.push_back(Cols().at(2, "[12] mean chronology").num(30, 2).num(34, 0).num(39, 0).num(43, 0).label("!robust (biweight) mean chronology").s);
  s.push_back(Cols().at(2, "[13] stabilize variance").num(30, 0).label("!no variance stabilization performed").s);
  s.push_back(Cols().at(2, "[14] common period years").num(34, 0).num(39, 0).label("!no common period analysis performed").s);
  // The mask is written as text at column 33, not as a number like the other options.
  s.push_back(Cols().at(2, "[15] site-tree-core mask").at(33, "SSSTTCC ").label("!site-tree-core separation mask").s);
  s.push_back(Cols().at(2, "[16] running rbar").num(34, 50).num(39, 25).num(43, 0).label("!running rbar window/overlap (no plots)").s);
  s.push_back(Cols().at(2, "[17] printout option").num(30, 2).label("!summary & series statistics printed").s);
  s.push_back(Cols().at(2, "[18] core series save").num(30, 0).label("!no individual core series saved").s);
  s.push_back(Cols().at(2, "[19] summary plots").num(30, 0).label("!no spaghetti and mean chronology plots").s);
  s.push_back(Cols().at(2, "[20] stand dynamics stuff").num(30, 0).num(43, 0).label("!no stand dynamics analyses done").s);
  // The three stand dynamics release settings have no bracketed number and start at column 7
  // instead of column 2.
  s.push_back(Cols().at(7, "running mean window").num(30, 0).label("!running mean window width").s);
  s.push_back(Cols().at(7, "percent growth change").num(30, 0).label("!percent growth change threshold").s);
  s.push_back(Cols().at(7, "std error threshold").num(30, 0).label("!standard error limit threshold").s);
  return s;
}

// Every line gets a trailing newline, the last one too, so with the prompt's leading newline the
// screen ends in a blank line before the prompt.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& l : v) s += l + "\n";
  return s;
}

class Menu : public ::testing::Test {
 protected:
  // The mask starts as text the defaults never produce, so a test can see that the menu wrote the
  // default mask.
  void SetUp() override {
    t.reset();
    mask = "abcdefgh";
  }
  // The input is fed as console lines; the transcript holds everything written (out) and any input
  // the menu left unread (rest).
  dialogue_test::Transcript run(const std::string& input) {
    return scripted(input, [&] { menu(t, mask); });
  }
  Icommands t;
  std::string mask;
};

}  // namespace

// The cells set here are ones the defaults leave alone; the test checks they survive and that the
// two plot flags change the screen.
TEST_F(Menu, ReturnKeepsDefaultsAndShowsTheDefaultScreen) {
  t[gapplot] = 1;
  t[standplot] = 1;
  t[stcflag] = 3;
  t.at(25, 1) = 7;
  // A single RETURN at the prompt ends the menu after one screen.
  const auto r = run("\n");
  EXPECT_EQ(t[datatype], 1);
  EXPECT_EQ(t[missflag], -9);
  EXPECT_EQ(t[det1], 1);
  EXPECT_EQ(t[robdet], 1);
  EXPECT_EQ(t[indexcalc], 1);
  EXPECT_EQ(t[armethod], 1);
  EXPECT_EQ(t[meanchron], 2);
  EXPECT_EQ(t[rbarwin], 50);
  EXPECT_EQ(t[rbarlap], 25);
  EXPECT_EQ(t[printout], 2);
  EXPECT_EQ(mask, "SSSTTCC ");
  // cells the defaults do not touch
  EXPECT_EQ(t[gapplot], 1);
  EXPECT_EQ(t[standplot], 1);
  EXPECT_EQ(t[stcflag], 3);
  EXPECT_EQ(t.at(25, 1), 7);
  // r.out was captured before these two cells are cleared, so clearing them does not change the
  // screen comparison below.
  t[gapplot] = 0;
  t[standplot] = 0;
  // the screen with gapplot and standplot 1 shows them under "plt"
  auto screen = default_screen();
  // With gapplot 1, option 2 shows 1 under "plt" at column 43 and its label switches from "no
  // plots" to "w/ plots".
  screen[5] = Cols().at(2, " [2] missing data in gaps").num(30, -9, 5).num(43, 1).label("!missing values estimated (w/ plots)").s;
  // With standplot 1, option 20 shows 1 under "plt" but keeps its label.
  screen[23] = Cols().at(2, "[20] stand dynamics stuff").num(30, 0).num(43, 1).label("!no stand dynamics analyses done").s;
  EXPECT_EQ(r.out, joined(screen) + prompt);
  EXPECT_EQ(r.rest, "");
}

// Cells left nonzero by an earlier call are put back to their defaults, so the screen matches the
// plain default one.
TEST_F(Menu, DefaultsAreSetOnEveryCall) {
  t[transform] = 4;
  t[bootstrap] = 1;
  t[sethresh] = 3;
  const auto r = run("\n");
  EXPECT_EQ(r.out, joined(default_screen()) + prompt);
  EXPECT_EQ(t[transform], 0);
  EXPECT_EQ(t[bootstrap], 0);
  EXPECT_EQ(t[sethresh], 0);
}

// Answers at the menu prompt: how many screens are drawn, how many prompts
// are written, and whether the menu returned with input left over.
struct PromptCase {
  // Used only as the test name suffix.
  const char* name;
  const char* input;
  // How many times the title appears in the output.
  int screens;
  // How many times the prompt text appears in the output.
  int prompts;
  // The input expected to be left unread when the menu returns.
  const char* rest;
};

class MenuPrompt : public ::testing::TestWithParam<PromptCase> {};

TEST_P(MenuPrompt, Answers) {
  const PromptCase& c = GetParam();
  Icommands t;
  // Starts as eight blanks; these cases check only counts and leftover input, not the mask.
  std::string mask(8, ' ');
  const auto r = scripted(c.input, [&] { menu(t, mask); });
  EXPECT_EQ(dialogue_test::count(r.out, title), c.screens);
  EXPECT_EQ(dialogue_test::count(r.out, "enter the option to change"), c.prompts);
  EXPECT_EQ(r.rest, c.rest);
}

// Each case ends with "left\n" so the test can see where the menu stopped reading. " 7" with a
// leading blank ends the menu like RETURN, as do "0" and "00". "7" then 2 redraws once, giving two
// screens and two prompts. "-3" and "x" get a second prompt without a redraw. "25" asks the data
// type (answered 3) and then redraws.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuPrompt,
    ::testing::Values(PromptCase{"blank_then_digit", " 7\nleft\n", 1, 1, "left\n"},
                      PromptCase{"option7", "7\n2\n\nleft\n", 2, 2, "left\n"},
                      PromptCase{"zero", "0\nleft\n", 1, 1, "left\n"},
                      PromptCase{"zerozero", "00\nleft\n", 1, 1, "left\n"},
                      PromptCase{"negative", "-3\n\nleft\n", 1, 2, "left\n"},
                      PromptCase{"letter", "x\n\nleft\n", 1, 2, "left\n"},
                      PromptCase{"above20", "25\n3\n\nleft\n", 2, 2, "left\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The answer 2 is stored in interact, and the redrawn line shows 2 with a different label.
TEST_F(Menu, OptionSevenRedrawsWithTheNewValue) {
  const auto r = run("7\n2\n\n");
  EXPECT_EQ(t[interact], 2);
  EXPECT_NE(r.out.find(Cols().at(2, " [7] interactive detrend").num(30, 2).label("!interactive detrending used").s + "\n"),
            std::string::npos);
}

// A number above 20 leads to the data type question, whose heading appears in the output; its
// answer 3 is stored in datatype.
TEST_F(Menu, AboveTwentyAsksTheDataType) {
  const auto r = run("25\n3\n\n");
  EXPECT_EQ(t[datatype], 3);
  EXPECT_NE(r.out.find("tree-ring measurement types"), std::string::npos);
}

TEST_F(Menu, RcsLineAfterFirstDetrendingMinusTwo) {
  const auto r = run("4\n-2\nn\n\n");
  EXPECT_EQ(t[det1], -2);
  EXPECT_EQ(t[det2], -67);
  const std::string line4 = Cols().at(2, " [4] first detrending").num(30, -2).num(37, 0).num(43, 0)
                                .label("!1st-regional curve method (briffa rcs)").s;
  const std::string line5 =
      Cols().at(2, " [5] rcs detrending").num(30, -67).num(43, 0).label("!rcs-spline curve (pct n 50% cutoff)").s;
  EXPECT_NE(r.out.find(line4 + "\n" + line5 + "\n"), std::string::npos);
}

TEST_F(Menu, MeanChronologyLabels) {
  struct Case {
    const char* input;
    std::string line;
  };
  // The columns 34, 39 and 43 hold the bootstrap flag, the value 20 that the bootstrap sets, and
  // the bootstrap plot flag. For example, "1 y n" gives 1, 1, 20, 0.
  const Case cases[] = {
      {"12\n0\n\n", Cols().at(2, "[12] mean chronology").num(30, 0).num(34, 0).num(39, 0).num(43, 0)
                        .label("!no mean chronologies computed").s},
      {"12\n1\n\n\n", Cols().at(2, "[12] mean chronology").num(30, 1).num(34, 0).num(39, 0).num(43, 0)
                          .label("!non-robust (arithmetic) mean chronology").s},
      {"12\n1\ny\nn\n\n", Cols().at(2, "[12] mean chronology").num(30, 1).num(34, 1).num(39, 20).num(43, 0)
                              .label("!arithmetic mean with bootstrap limits").s},
      {"12\n-50\ny\ny\n\n", Cols().at(2, "[12] mean chronology").num(30, -50).num(34, 1).num(39, 20).num(43, 1)
                                .label("!jth quantile with bootstrap limits").s},
  };
  for (const Case& c : cases) {
    // The fixture's table is shared by all cases, so it is reset before each run to start from the
    // same state.
    t.reset();
    const auto r = run(c.input);
    EXPECT_NE(r.out.find(c.line + "\n"), std::string::npos) << c.input;
    // Nothing left unread shows that each input held exactly the answers the questions asked for.
    EXPECT_EQ(r.rest, "") << c.input;
  }
}

TEST_F(Menu, PlotVariantsOfLabels) {
  // pooled order 0 with plots: the minimum-aic label with plots, cut to 39 characters
  auto r = run("10\n0\ny\n\n");
  EXPECT_NE(r.out.find(Cols().at(2, "[10] pooled ar order").num(30, 0).num(43, 1)
                           .label("!minimum aic pooled ar model order fit (w/ plots)", 39).s + "\n"),
            std::string::npos);
  // The window 50, overlap 25 and a plot give the "w/ plots" variant of the rbar label.
  r = run("16\n50\n25\ny\n\n");
  EXPECT_NE(r.out.find(Cols().at(2, "[16] running rbar").num(34, 50).num(39, 25).num(43, 1)
                           .label("!running rbar window/overlap (w/ plots)").s + "\n"),
            std::string::npos);
  // RETURN at both the window and the overlap gives 0 for each and the "no running rbar" label,
  // while the plot column still shows 1.
  r = run("16\n\n\ny\n\n");
  EXPECT_NE(r.out.find(Cols().at(2, "[16] running rbar").num(34, 0).num(39, 0).num(43, 1)
                           .label("!no running rbar analysis performed").s + "\n"),
            std::string::npos);
}

// A "/" at the menu prompt exits the process with status 0.
TEST(MenuStop, SlashEndsTheProgramWithStatusZero) {
  EXPECT_EXIT(
      {
        Icommands t;
        std::string mask(8, ' ');
        scripted("/\n", [&] { menu(t, mask); });
      },
      ::testing::ExitedWithCode(0), "");
}

// "x" is refused and the prompt is shown again; the input then runs out, and the process exits
// with status 4.
TEST(MenuStop, EndOfInputEndsTheRunWithAnError) {
  EXPECT_EXIT(
      {
        Icommands t;
        std::string mask(8, ' ');
        scripted("x\n", [&] { menu(t, mask); });
      },
      ::testing::ExitedWithCode(4), "");
}
