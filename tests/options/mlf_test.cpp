// Option dialogue over the data files: one command log file per listed data
// file, the menu once or per file, refused log names, stops.
#include <gtest/gtest.h>

#include <filesystem>

#include "kernel/units.h"
#include "state/icommands.h"
#include "options/mlf.h"
#include "options/script.h"
#include "state/logunits.h"
#include "support/console_script.h"
#include "support/testing.h"

using namespace options;
using dialogue_test::Cols;
using dialogue_test::count;
using dialogue_test::scripted;
using testing_support::read_file;
using testing_support::write_file;

namespace {

// A record: value texts at their columns, the label from column 20, 69 columns.
std::string rec(Cols c, const std::string& label) {
  std::string l = label;
  // resize also cuts a longer label to 50 characters, so every record has the same width.
  l.resize(50, ' ');
  return c.at(20, l).s + "\n";
}

std::string header(int n, const std::string& name) {
  // For file 3 named "three", the line starts "data file #  3  --  t": the number is right-aligned
  // in three columns, followed by "  --  " and the name.
  return "data file #" + dialogue_test::field(n, 3, "  --  " + name, 46) + "\n";
}

// The 23 records of the menu defaults (gapplot and standplot 0), written from
// the record layouts of the log file.
std::string default_records() {
  // The records follow option order 1 to 20, then the three release settings. The value columns
  // (1, 5, 7, 8, 9 and 14) differ from the screen's columns.
  std::string s;
  s += rec(Cols().at(1, "1"), "!tucson ring-width format");
  s += rec(Cols().at(1, "-9").at(14, "0"), "!missing values estimated (no plots)");
  s += rec(Cols().at(1, "0").at(14, "0"), "!no data transformation (no plots)");
  s += rec(Cols().at(1, "1").at(8, "0").at(14, "0"), "!1st-neg expon curve (k>0), no = opt 4");
  s += rec(Cols().at(1, "0").at(8, "0").at(14, "0"), "!2nd-no detrending performed");
  s += rec(Cols().at(1, "1"), "!non-robust detrending methods used");
  s += rec(Cols().at(1, "0"), "!no interactive detrending");
  s += rec(Cols().at(1, "1"), "!tree-ring indices or ratios (rt/gt)");
  s += rec(Cols().at(1, "1").at(14, "0"), "!non-robust autoregressive modeling");
  s += rec(Cols().at(1, "0").at(14, "0"), "!minimum aic pooled ar model order fit (no plots)");
  s += rec(Cols().at(1, "0"), "!pooled ar order fit to all series");
  s += rec(Cols().at(1, "2").at(5, "0").at(9, "0").at(14, "0"), "!robust (biweight) mean chronology");
  s += rec(Cols().at(1, "0"), "!no variance stabilization performed");
  s += rec(Cols().at(1, "0").at(7, "0"), "!no common period analysis performed");
  s += rec(Cols().at(1, "SSSTTCC "), "!site-tree-core separation mask");
  s += rec(Cols().at(1, "50").at(7, "25").at(14, "0"), "!running rbar window/overlap (no plots)");
  s += rec(Cols().at(1, "2"), "!summary & series statistics printed");
  s += rec(Cols().at(1, "0"), "!no individual core series saved");
  s += rec(Cols().at(1, "0"), "!no spaghetti and mean chronology plots");
  s += rec(Cols().at(1, "0").at(14, "0"), "!no stand dynamics analyses done");
  s += rec(Cols().at(1, "0"), "!running mean window width");
  s += rec(Cols().at(1, "0"), "!percent growth change threshold");
  s += rec(Cols().at(1, "0"), "!standard error limit threshold");
  return s;
}

// Runs in a fresh working folder with the list of data files open on lulist.
class Mlf : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current folder is saved so TearDown can return to it; log files are then created inside
    // the temporary folder.
    home = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    t.reset();
    mask = "SSSTTCC ";
  }
  void TearDown() override {
    // Both units are closed before the folder is restored, whether or not the test opened the log
    // unit.
    kernel::uclose(series::lulist);
    kernel::uclose(series::lulog);
    std::filesystem::current_path(home);
  }
  void list(const std::string& text, const std::string& name = "files.txt") {
    write_file(name, text);
    // The list must already exist (Open::old); ASSERT ends the test if the list cannot be opened.
    ASSERT_TRUE(kernel::uopen(series::lulist, name, kernel::Open::old));
  }
  dialogue_test::Transcript run(const std::string& same, const std::string& input) {
    // An answer starting with n or N asks for a menu per data file; any other answer, such as "y",
    // uses one menu for all files.
    return scripted(input, [&] { mlf(t, mask, same[0] == 'n' || same[0] == 'N'); });
  }
  testing_support::TempDir dir;
  std::filesystem::path home;
  Icommands t;       // the table and mask the dialogue fills
  std::string mask;
};

const std::string title = "korvel run time menu and current options settings";

}  // namespace

// Each log is named after its data file with "_log" appended, and starts with a header that
// numbers the files in list order.
TEST_F(Mlf, SameCommandsTwoFilesDefaultLogs) {
  list("a.rwl\nb.rwl\n");
  const auto r = run("y", "\n");
  EXPECT_EQ(read_file("a.rwl_log"), header(1, "a.rwl") + default_records());
  EXPECT_EQ(read_file("b.rwl_log"), header(2, "b.rwl") + default_records());
  EXPECT_EQ(count(r.out, title), 1);
  // The tail is the end of the prompt, one "writing batch commands" line per file in list order,
  // and the number of files created.
  const std::string tail = "==> \n"
                           " ==> writing batch commands for: a.rwl" + std::string(35, ' ') + "\n"
                           " ==> writing batch commands for: b.rwl" + std::string(35, ' ') + "\n"
                           "\n    2  batch command files created\n";
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  EXPECT_EQ(r.rest, "");
}

// The answers to option 12 go into every log, so only the header line differs between the files.
TEST_F(Mlf, SameCommandsThreeFilesDifferInTheirFirstLineOnly) {
  list("one\ntwo\nthree\n");
  run("Y", "12\n1\ny\nn\n\n");
  const std::string a = read_file("one_log"), b = read_file("two_log"), c = read_file("three_log");
  EXPECT_EQ(a.substr(a.find('\n')), b.substr(b.find('\n')));
  EXPECT_EQ(a.substr(a.find('\n')), c.substr(c.find('\n')));
  EXPECT_EQ(c.substr(0, c.find('\n') + 1), header(3, "three"));
  EXPECT_EQ(c.substr(0, 21), "data file #  3  --  t");
}

TEST_F(Mlf, MenuPerFileKeepsEachFilesSettings) {
  list("a\nb\n");
  // file a: arithmetic mean with bootstrap limits; file b: regional curves
  const auto r = run("n", "12\n1\ny\nn\n\n4\n-2\nn\n\n");
  // Each file's menu is drawn once at the start and once more after its one change.
  EXPECT_EQ(count(r.out, title), 4);  // each menu drawn twice
  const auto la = testing_support::read_lines("a_log");
  const auto lb = testing_support::read_lines("b_log");
  // 24 lines: the header plus the 23 records, so the record for option n sits at index n.
  ASSERT_EQ(la.size(), 24u);
  ASSERT_EQ(lb.size(), 24u);
  EXPECT_EQ(la[12] + "\n", rec(Cols().at(1, "1").at(5, "1").at(9, "20").at(14, "0"), "!arithmetic mean with bootstrap limits"));
  EXPECT_EQ(la[4] + "\n", rec(Cols().at(1, "1").at(8, "0").at(14, "0"), "!1st-neg expon curve (k>0), no = opt 4"));
  // File b shows its own change and the default mean chronology, and file a shows the default
  // first detrending, so the menu defaults are set again for each file.
  EXPECT_EQ(lb[4] + "\n", rec(Cols().at(1, "-2").at(8, "0").at(14, "0"), "!1st-regional curve method (briffa rcs)"));
  // In the log, the -67 from the regional curve rule is written with zeros at columns 8 and 14.
  EXPECT_EQ(lb[5] + "\n", rec(Cols().at(1, "-67").at(8, "0").at(14, "0"), "!rcs-spline curve (pct n 50% cutoff)"));
  EXPECT_EQ(lb[12] + "\n", rec(Cols().at(1, "2").at(5, "0").at(9, "0").at(14, "0"), "!robust (biweight) mean chronology"));
}

TEST_F(Mlf, BlankLineEndsTheListAndInnerBlanksStay) {
  // The third line starts with blanks and ends the list, while the blank inside "my file" is kept
  // in the log name.
  list("my file\nsecond\n          x.rwl\nfourth\n");
  const auto r = run("y", "\n");
  EXPECT_TRUE(std::filesystem::exists("my file_log"));
  EXPECT_TRUE(std::filesystem::exists("second_log"));
  EXPECT_FALSE(std::filesystem::exists("fourth_log"));
  EXPECT_FALSE(std::filesystem::exists("x.rwl_log"));
  EXPECT_NE(r.out.find("\n    2  batch command files created\n"), std::string::npos);
  std::string line;
  // The list unit is left just past the line that ended the list, so the next read returns the
  // fourth line.
  ASSERT_EQ(kernel::uread_line(series::lulist, line), kernel::ReadStatus::ok);
  EXPECT_EQ(line, "fourth");  // left behind the line that ended the list
}

TEST_F(Mlf, EmptyListCreatesNothing) {
  list("");
  // With no data files, no menu is drawn and only the count line with 0 is written.
  const auto r = run("y", "");
  EXPECT_EQ(r.out, "\n    0  batch command files created\n");
}

TEST_F(Mlf, ExistingLogIsReplaced) {
  // The old content is longer than the new log, so an exact match shows the file was replaced
  // rather than overwritten in place.
  write_file("a_log", std::string(3000, 'z') + "\n");
  list("a\n");
  run("y", "\n");
  EXPECT_EQ(read_file("a_log"), header(1, "a") + default_records());
}

TEST_F(Mlf, LogNameOfAListedDataFileIsRefused) {
  write_file("a_log", "series of another site\n");
  // The second listed name equals the log name of the first, so the run exits with status 1.
  list("a\na_log\n");
  EXPECT_EXIT(run("y", "\n\n"), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(read_file("a_log"), "series of another site\n");  // untouched
  EXPECT_FALSE(std::filesystem::exists("a_log_log"));          // refused before any log is written
}

TEST_F(Mlf, RefusalMessageNamesBothFiles) {
  // The list file is itself named x_log, which is the log name for x.
  list("x\n", "x_log");  // the file names file itself would be overwritten
  // the console on a file, to read the message
  EXPECT_EXIT(
      {
        testing_support::ConsoleScript con("", "console.txt");
        mlf(t, mask, false);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(read_file("x_log"), "x\n");
  EXPECT_NE(read_file("console.txt").find(" *** log file x_log would overwrite the input file x_log\n"), std::string::npos);
  EXPECT_NE(read_file("console.txt").find(" *** rename the data file and run korvel again\n"), std::string::npos);
}

TEST_F(Mlf, SlashInTheMenuStopsWithStatusZeroAndAnEmptyLog) {
  list("a\nb\nc\n");
  // File a's menu gets RETURN and file b's gets "/". b_log already exists but is empty, so each
  // log is created before its file's menu is shown, and c is never reached.
  EXPECT_EXIT(run("n", "\n/\n"), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file("a_log"), header(1, "a") + default_records());
  EXPECT_TRUE(std::filesystem::exists("b_log"));
  EXPECT_EQ(read_file("b_log"), "");
  EXPECT_FALSE(std::filesystem::exists("c_log"));
}

TEST_F(Mlf, EndOfInputInTheMenuEndsWithAnError) {
  list("a\n");
  // The input runs out while option 12's follow-up question is waiting for an answer, so the
  // process exits with status 4.
  EXPECT_EXIT(run("y", "12\n1\n"), ::testing::ExitedWithCode(4), "");
}
