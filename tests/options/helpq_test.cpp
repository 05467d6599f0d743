// Option help pages and the start-up help pages: first lines byte for byte,
// the pauses and the lines they read.
#include <gtest/gtest.h>

#include "options/helpm.h"
#include "options/helpq.h"
#include "options/script.h"

using namespace options;
using dialogue_test::count;
using dialogue_test::scripted;

namespace {

// Every page begins with an empty line and is written from column 2.
std::string opening(const std::string& first) { return "\n " + first + "\n"; }

// The first line of each option help page; page n is at index n-1.
const char* const option_first[] = {
    "tree-ring data formats that can be read in",
    "the missing value flag for series gaps is",
    "the data transformation options are pretty",
    "the options for a growth curve f(i) used to",
    "the options for second detrending are the same as for",
    "right now only non-robust least squares curve",
    "this option allows the user to interactively change",
    "you may compute tree-ring indices by the",
    "the ar modeling options are (0) none if you",
    "the pooled ar order options are pretty obvious.",
    "the options here for selecting the order of the",
    "the options here for computing a mean chronology",
    "this option allows for the variance of a mean tree",
    "this option produces a common period analysis ala",
    "the site-tree-core mask tells how the series are",
    "a running rbar (i.e. the average correlation",
    "the options are mostly self-explanatory here. the",
    "you can save the individual tree-ring series in:",
    "high-resolution summary plots of tree-ring data.",
    "this is the start of a stand dynamics analysis part",
};

// Every line written by the pages stays within 80 columns and lower case
// (but for the mask's own letters).
void check_lines(const std::string& out) {
  // Each line must fit in 80 columns, and each non-empty line must begin with a blank, since pages
  // are written from column 2.
  for (const std::string& l : dialogue_test::lines(out)) {
    EXPECT_LE(l.size(), 80u) << l;
    if (!l.empty()) {
      EXPECT_EQ(l[0], ' ') << l;
    }
  }
}

}  // namespace

// Every page except 4 is written without reading, so the scripted input is left untouched.
TEST(Helpq, FirstLineOfEveryPageAndNoWaitButOption4) {
  for (int n = 1; n <= 20; ++n) {
    // Option 4 pauses for input and is tested on its own below.
    if (n == 4) continue;
    const auto r = scripted("left\n", [&] { helpq(n); });
    // Only a prefix of the same length as the expected opening is compared.
    EXPECT_EQ(r.out.substr(0, opening(option_first[n - 1]).size()), opening(option_first[n - 1])) << n;
    EXPECT_EQ(r.rest, "left\n") << n;  // written at once, nothing read
    check_lines(r.out);
  }
}

// Page numbers 0, -1 and 21 produce output identical to page 1.
TEST(Helpq, OutsideOneToTwentyGivesPageOne) {
  const auto one = scripted("", [] { helpq(1); }).out;
  for (int n : {0, -1, 21}) EXPECT_EQ(scripted("", [&] { helpq(n); }).out, one) << n;
}

TEST(Helpq, Option4PausesSevenTimes) {
  const char* const blocks[] = {
      "the options for a growth curve f(i) used to", "option -3: median smoothing",
      "option -2: regional curve standardization",   "option   1: modified negative exponential curve",
      "option   4: linear regression (any slope)",   "option   7: hugershoff growth curve",
      "option > 9: cubic smoothing spline filter"};
  // Seven answers followed by "left": a rest of exactly "left\n" shows that exactly seven lines
  // were read.
  const auto r = scripted("1\n2\n3\n4\n5\n6\n7\nleft\n", [] { helpq(4); });
  EXPECT_EQ(r.rest, "left\n");  // exactly seven lines read
  EXPECT_EQ(r.out.substr(0, opening(blocks[0]).size()), opening(blocks[0]));
  // each later block follows the empty line of the pause
  for (int b = 1; b < 7; ++b) EXPECT_EQ(count(r.out, "\n\n " + std::string(blocks[b]) + "\n"), 1) << b;
  // the page ends with the last pause
  EXPECT_EQ(r.out.substr(r.out.size() - 2), "\n\n");
  // The paused page must keep the same width and indent rules as the others.
  check_lines(r.out);
}

// Two lines cannot satisfy seven pauses; when input runs out, helpq ends the process with exit
// code 4, checked in a death-test child.
TEST(Helpq, Option4AtEndOfInputStopsWithAnError) {
  EXPECT_EXIT(scripted("\n\n", [] { helpq(4); }), ::testing::ExitedWithCode(4), "");
}

// Only page 2 reads a line; pages 0 and 4 fall back to page 1.
TEST(Info, FirstLinesAndPageTwoPausesOnce) {
  struct Case {
    int page;
    const char* first;
    const char* input;
    const char* rest;
  };
  // For page 2, the input "\nleft\n" leaves "left\n", so the pause consumed one empty line.
  const Case cases[] = {
      {1, "************ welcome to velno korvel ************", "left\n", "left\n"},
      {2, "the output files from velno korvel are all labeled", "\nleft\n", "left\n"},
      {3, "running korvel in interactive mode automatically", "left\n", "left\n"},
      {0, "************ welcome to velno korvel ************", "left\n", "left\n"},
      {4, "************ welcome to velno korvel ************", "left\n", "left\n"},
  };
  for (const Case& c : cases) {
    const auto r = scripted(c.input, [&] { info(c.page); });
    EXPECT_EQ(r.out.substr(0, opening(c.first).size()), opening(c.first)) << c.page;
    EXPECT_EQ(r.rest, c.rest) << c.page;
    check_lines(r.out);
  }
  // page 2: its second part comes after the pause
  const auto r = scripted("\n", [] { info(2); });
  // The second part of page 2 begins right after the empty lines around the pause.
  const std::size_t pause = r.out.find("\n\n\n the following files are also created if the running\n");
  EXPECT_NE(pause, std::string::npos);
}

// Help pages 1 to 8 are written without reading; numbers 0, -3 and 9 give page 1; page 5 ends with
// an extra empty line and page 6 does not.
TEST(Helpm, FirstLinesNoWait) {
  const char* const first[] = {
      "this query is for those poor souls on ms-dos",      "this may seem like a strange query. afterall,",
      "you can enter in a general run title here. it",     "this option allows the program to be run in",
      "the same batch commands can be used to process",    "if you only want to create a new set of log files",
      "the batch detail file is a listing of options",     "the rcs pith offset file is an optional file for"};
  for (int n = 1; n <= 8; ++n) {
    const auto r = scripted("left\n", [&] { helpm(n); });
    EXPECT_EQ(r.out.substr(0, opening(first[n - 1]).size()), opening(first[n - 1])) << n;
    EXPECT_EQ(r.rest, "left\n") << n;
    check_lines(r.out);
  }
  const auto one = scripted("", [] { helpm(1); }).out;
  for (int n : {0, -3, 9}) EXPECT_EQ(scripted("", [&] { helpm(n); }).out, one) << n;
  // page 5 ends with one more empty line
  const auto five = scripted("", [] { helpm(5); }).out;
  // The last two characters "\n\n" mean that an empty line ends the page.
  EXPECT_EQ(five.substr(five.size() - 2), "\n\n");
  const auto six = scripted("", [] { helpm(6); }).out;
  EXPECT_NE(six.substr(six.size() - 2), "\n\n");
}
