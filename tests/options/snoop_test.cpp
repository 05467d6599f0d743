// File peek: paging five lines at a time, the last five lines, rewinding.
#include <gtest/gtest.h>

#include "kernel/units.h"
#include "options/script.h"
#include "options/snoop.h"
#include "state/logunits.h"
#include "support/testing.h"

using namespace options;
using dialogue_test::scripted;

namespace {

// Five blanks over the prefix of a shown line, then one dot per column with a digit at every tenth
// column, up to column 80 of the text.
const std::string ruler =
    "     .........1.........2.........3.........4.........5.........6.........7.........8\n";

// Printed once per call; a pass shown again after end-of-snoop starts without it.
std::string heading() { return "\n snooping in the data file (first 80 characters/line):\n" + ruler; }

// A shown line: blank, number in 3 columns, blank, the 80 characters.
std::string shown(int n, const std::string& text) { return " " + dialogue_test::field(n, 3, " " + text, 81) + "\n"; }

const std::string more = "\n more <ret>, read to end <e>, return to main program <m> ";
// Asked after end-of-snoop; "m" or "M" returns, while any other answer, even a blank or unknown
// one, shows the file again from the top.
const std::string again = " more <ret> or return to main program <m> ";

std::string numbered(int i) { return "line " + std::to_string(i); }

class Snoop : public ::testing::Test {
 protected:
  void open_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += numbered(i) + "\n";
    testing_support::write_file(dir.file("pith.txt"), text);
    ASSERT_TRUE(kernel::uopen(series::luaux, dir.file("pith.txt"), kernel::Open::old));
  }
  void TearDown() override { kernel::uclose(series::luaux); }
  testing_support::TempDir dir;
};

}  // namespace

TEST_F(Snoop, TwelveLinesReturnThenReadToEnd) {
  open_lines(12);
  const auto r = scripted("\ne\nm\n", [] { snoop(series::luaux); });
  std::string want = heading();
  for (int i = 1; i <= 5; ++i) want += shown(i, numbered(i));
  want += more + ruler;
  for (int i = 6; i <= 10; ++i) want += shown(i, numbered(i));
  want += more;
  want += "\n last 5 lines in file (first 80 characters):\n" + ruler;
  for (int i = 8; i <= 12; ++i) want += shown(i, numbered(i));
  want += "\n end-of-snoop:    12 lines read\n\n" + again;
  EXPECT_EQ(r.out, want);
  EXPECT_EQ(r.rest, "");
  std::string line;
  ASSERT_EQ(kernel::uread_line(series::luaux, line), kernel::ReadStatus::ok);
  EXPECT_EQ(line, "line 1");  // left rewound
}

// Fewer than five lines never fill a page, so no paging prompt appears; the blank answer at the
// final prompt shows the same three lines again, and "M" ends it.
TEST_F(Snoop, ThreeLinesNoPagingPromptThenShownAgain) {
  open_lines(3);
  const auto r = scripted("\nM\n", [] { snoop(series::luaux); });
  std::string pass;
  for (int i = 1; i <= 3; ++i) pass += shown(i, numbered(i));
  const std::string tail = "\n end-of-snoop:     3 lines read\n\n" + again;
  EXPECT_EQ(r.out, heading() + pass + tail + pass + tail);
  EXPECT_EQ(r.rest, "");
}

// Exactly five lines fill a page, so the paging prompt still comes; "e" then shows those same five
// as the last five.
TEST_F(Snoop, FiveLinesReadToEndShowsThemAgain) {
  open_lines(5);
  const auto r = scripted("e\nm\n", [] { snoop(series::luaux); });
  std::string five;
  for (int i = 1; i <= 5; ++i) five += shown(i, numbered(i));
  EXPECT_EQ(r.out, heading() + five + more + "\n last 5 lines in file (first 80 characters):\n" + ruler + five +
                       "\n end-of-snoop:     5 lines read\n\n" + again);
}

// Stopping at the paging prompt reports only the lines shown so far and skips the final prompt.
TEST_F(Snoop, MAtPagingPromptReturnsRewound) {
  open_lines(7);
  const auto r = scripted("m\n", [] { snoop(series::luaux); });
  std::string want = heading();
  for (int i = 1; i <= 5; ++i) want += shown(i, numbered(i));
  want += more + "\n end-of-snoop:     5 lines read\n";
  EXPECT_EQ(r.out, want);
  std::string line;
  ASSERT_EQ(kernel::uread_line(series::luaux, line), kernel::ReadStatus::ok);
  EXPECT_EQ(line, "line 1");
}

// An empty file goes straight to the final prompt; "x" and the blank line each repeat it before
// "m" returns.
TEST_F(Snoop, EmptyFileReportsZeroUntilM) {
  open_lines(0);
  const auto r = scripted("x\n\nm\n", [] { snoop(series::luaux); });
  const std::string tail = "\n end-of-snoop:     0 lines read\n\n" + again;
  EXPECT_EQ(r.out, heading() + tail + tail + tail);
}

// A TAB appears as one blank, and a 90-character line is cut to 80.
TEST_F(Snoop, TabShownAsBlankAndLongLinesCut) {
  testing_support::write_file(dir.file("t.txt"), "ab\tcd\n" + std::string(90, 'x') + "\n");
  ASSERT_TRUE(kernel::uopen(series::luaux, dir.file("t.txt"), kernel::Open::old));
  const auto r = scripted("m\n", [] { snoop(series::luaux); });
  EXPECT_EQ(r.out, heading() + shown(1, "ab cd") + shown(2, std::string(80, 'x')) +
                       "\n end-of-snoop:     2 lines read\n\n" + again);
}

// With no answer left at the paging prompt of a six-line file, the process exits with code 4.
TEST_F(Snoop, EndOfInputAtThePromptStopsWithAnError) {
  open_lines(6);
  EXPECT_EXIT(scripted("", [] { snoop(series::luaux); }), ::testing::ExitedWithCode(4), "");
}

TEST(Header, TabSeparatedColumnNames) {
  // Starts as 80 z's so the test shows that header overwrites the whole line: 13 names joined by
  // 12 TABs take 79 characters, and one blank keeps the length at 80.
  std::string line(80, 'z');
  header(line);
  EXPECT_EQ(line,
            "year\tncores\tmean\tstdev\tsterr\teff  \titer\tstable\t25pct\tmedian\t75pct\tkorvl1\tkorvl2" +
                std::string(1, ' '));
  EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 12);
  EXPECT_EQ(line[79], ' ');
  EXPECT_EQ(line.substr(29, 5), "eff  ");  // columns 30-34
}

TEST(Openit, StatusLettersAndRetry) {
  // typed names are relative ('/' in column 1 is the stop answer)
  testing_support::TempDir dir;
  // openit is given relative names, so the test works inside the temporary directory and goes back
  // to this path at the end.
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(dir.path);
  testing_support::write_file("there.txt", "x\n");
  std::string name(40, ' ');
  // old: a missing file is reported and asked again
  auto r = scripted("missing.txt\nthere.txt\n", [&] { openit(name, "o", series::luaux); });
  EXPECT_EQ(dialogue_test::count(r.out, "*** file cannot be opened. try again or bailout ***"), 1);
  EXPECT_TRUE(kernel::uisopen(series::luaux));
  EXPECT_EQ(name, "there.txt" + std::string(31, ' '));
  kernel::uclose(series::luaux);
  // scratch: a new file, never one that exists
  r = scripted("there.txt\nnew.txt\n", [&] { openit(name, "S", series::luaux); });
  EXPECT_EQ(dialogue_test::count(r.out, "*** file cannot be opened."), 1);
  EXPECT_EQ(testing_support::read_file("there.txt"), "x\n");
  EXPECT_TRUE(std::filesystem::exists("new.txt"));
  kernel::uclose(series::luaux);
  std::filesystem::current_path(home);
}

// An unknown type letter exits with code 1 once the blank answer to its pause is read; a typed "/"
// exits with code 0.
TEST(Openit, WrongTypeStopsAfterPauseAndSlashStops) {
  std::string name(40, ' ');
  EXPECT_EXIT(scripted("\n", [&] { openit(name, "x", series::luaux); }), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(scripted("/\n", [&] { openit(name, "u", series::luaux); }), ::testing::ExitedWithCode(0), "");
}
