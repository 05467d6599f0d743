// Log file names and opening a data file's log file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "batchio.h"
#include "kernel/units.h"
#include "options/logname.h"
#include "state/logunits.h"
#include "support/testing.h"

namespace {

// Pads with blanks (or cuts) to 40 columns, the width of a data file name field.
std::string f40(const std::string& s) {
  std::string r = s;
  r.resize(40, ' ');
  return r;
}

// "_log" goes right after the last non-blank character: inner blanks stay, trailing blanks go, and
// nothing is cut, so a full 40-character name gives 44.
TEST(Logname, SuffixBehindTheLastNonBlank) {
  EXPECT_EQ(options::logname(f40("ca533.rwl")), "ca533.rwl_log");
  EXPECT_EQ(options::logname(f40("my site.rwl")), "my site.rwl_log");  // an inner blank stays
  EXPECT_EQ(options::logname("x"), "x_log");
  // 36 significant characters fit the 40-character field; longer names are not cut.
  const std::string n36(36, 'a');
  EXPECT_EQ(options::logname(f40(n36)), n36 + "_log");
  const std::string n40 = "abcdefghijklmnopqrstuvwxyz0123456789.rwl";
  ASSERT_EQ(n40.size(), 40u);
  EXPECT_EQ(options::logname(n40), n40 + "_log");
  EXPECT_NE(options::logname(n40), n40);
  // For each length from 1 to 40, the result is four characters longer, the length of "_log".
  for (int len = 1; len <= 40; ++len) {
    const std::string name(static_cast<std::size_t>(len), 'q');
    EXPECT_EQ(options::logname(f40(name)).size(), static_cast<std::size_t>(len) + 4);
  }
}

TEST(Logname, BlankNameIsRefusedWithAMessage) {
  // Starting from "unset" shows that logname really returned the empty string.
  std::string got = "unset";
  const std::string text = batchio::console_of([&] { got = options::logname(f40("")); });
  EXPECT_EQ(got, "");
  EXPECT_EQ(text, " *** no data file name: no log file name can be made\n");
}

// Even when the log is missing, logopen reports the name it tried, prints the three-line message,
// returns false and leaves lulog closed.
TEST(Logopen, MissingLogFileGivesTheMessage) {
  testing_support::TempDir d;
  const std::string data = d.file("ca533.rwl");
  std::string name;
  bool ok = true;
  const std::string text = batchio::console_of([&] { ok = options::logopen(data, name); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(name, data + "_log");
  EXPECT_EQ(text, "\n *** log file not found:  " + data +
                      "_log\n *** re-run program in interactive mode\n *** to create the proper log file.\n");
  EXPECT_FALSE(kernel::uisopen(series::lulog));
}

TEST(Logopen, OpensAnExistingLogFile) {
  testing_support::TempDir d;
  testing_support::write_file(d.file("a.rwl_log"), "data file #  1  --  a.rwl\n");
  std::string name;
  // Trailing blanks after the data name are dropped before "_log" is added.
  ASSERT_TRUE(options::logopen(d.file("a.rwl") + "   ", name));
  EXPECT_EQ(name, d.file("a.rwl_log"));
  std::string line;
  // After a successful logopen, lulog is open at the log's first line; the test closes it itself.
  EXPECT_EQ(kernel::uread_line(series::lulog, line), kernel::ReadStatus::ok);
  EXPECT_EQ(line, "data file #  1  --  a.rwl");
  kernel::uclose(series::lulog);
}

}  // namespace
