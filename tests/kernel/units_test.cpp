// Numbered file units: opening rules, line reading, stepping back, end of file.
#include <gtest/gtest.h>

#include "kernel/units.h"

#include <unistd.h>

#include <cstdio>
#include <vector>
#include "support/testing.h"

using kernel::Layout;
using kernel::Open;
using kernel::ReadStatus;
using testing_support::TempDir;

TEST(Units, OpenRulesAndFreshFiles) {
  TempDir d;
  const std::string f = d.file("a.txt");
  EXPECT_FALSE(kernel::uopen(40, f, Open::old));  // old needs the file
  ASSERT_TRUE(kernel::uopen(40, f, Open::new_));
  kernel::uwrite(40, Layout("(a,i3)"), {"x", 5});
  kernel::uclose(40);
  EXPECT_EQ(testing_support::read_file(f), "x  5\n");
  EXPECT_FALSE(kernel::uopen(40, f, Open::new_));  // new refuses an existing file
  ASSERT_TRUE(kernel::uopen(40, f, Open::fresh));  // made fresh: empty again
  kernel::uclose(40);
  EXPECT_EQ(testing_support::read_file(f), "");
  ASSERT_TRUE(kernel::uopen(40, f, Open::unknown));
  kernel::uwrite_text(40, "keep\n");
  kernel::uclose(40, /*remove=*/true);
  EXPECT_FALSE(std::filesystem::exists(f));
}

TEST(Units, LinesCrLfBackspaceRewindAndEnd) {
  TempDir d;
  const std::string f = d.file("b.txt");
  testing_support::write_file(f, "one\r\ntwo  \nthree");
  ASSERT_TRUE(kernel::uopen(41, f, Open::old));
  std::string line;
  EXPECT_EQ(kernel::uread_line(41, line), ReadStatus::ok);
  EXPECT_EQ(line, "one");
  EXPECT_EQ(kernel::uread_line(41, line, 8), ReadStatus::ok);
  EXPECT_EQ(line, "two     ");  // padded to the width asked
  kernel::ubackspace(41);
  EXPECT_EQ(kernel::uread_line(41, line, 2), ReadStatus::ok);
  EXPECT_EQ(line, "tw");  // the same line again, cut
  EXPECT_EQ(kernel::uread_line(41, line), ReadStatus::ok);
  EXPECT_EQ(line, "three");  // a last line without its line end
  EXPECT_EQ(kernel::uread_line(41, line), ReadStatus::end);
  kernel::urewind(41);
  int n = 0;
  EXPECT_EQ(kernel::uread(41, Layout("(i3)"), {n}), ReadStatus::error);  // "one" is no integer
  EXPECT_EQ(kernel::uread(41, Layout("(a)"), {line}), ReadStatus::ok);
  kernel::uclose(41);
}

// Every line end a data file may carry: LF, CR LF, CR alone, CR CR LF and
// mixtures; each is one line end and none stays in the line.  The same text
// is read from a file (which can seek) and from a pipe (the console), and a
// step back after a run of CRs reads the same line again.
TEST(Units, EveryLineEndIsOneLineEnd) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\r\nb\r\r\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\r\rb\r", {"a", "", "b"}},      // CR alone twice: a blank line between
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\n\r\nb\r", {"a", "", "b"}},
      {"a\r\r\r", {"a", "", ""}},
      {"a\rb\r\nc\nd\r\r\ne", {"a", "b", "c", "d", "e"}},
      {"\r", {""}},
      {"", {}},
  };
  TempDir d;
  for (const auto& c : cases) {
    const std::string f = d.file("le.txt");
    testing_support::write_file(f, c.text);
    ASSERT_TRUE(kernel::uopen(42, f, Open::old));
    std::vector<std::string> got;
    std::string line;
    while (kernel::uread_line(42, line) == ReadStatus::ok) got.push_back(line);
    kernel::uclose(42);
    EXPECT_EQ(got, c.lines) << "file: " << testing::PrintToString(std::string(c.text));

    // the console reads through a pipe, which cannot seek
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string text(c.text);
    ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fds[1]);
    std::FILE* in = ::fdopen(fds[0], "r");
    kernel::set_console(in, nullptr);
    got.clear();
    while (kernel::uread_line(kernel::console_in, line) == ReadStatus::ok) got.push_back(line);
    kernel::set_console(nullptr, nullptr);
    std::fclose(in);
    EXPECT_EQ(got, c.lines) << "pipe: " << testing::PrintToString(std::string(c.text));
  }

  const std::string f = d.file("back.txt");
  testing_support::write_file(f, "a\r\r\rb\r");
  ASSERT_TRUE(kernel::uopen(42, f, Open::old));
  std::string line;
  ASSERT_EQ(kernel::uread_line(42, line), ReadStatus::ok);
  ASSERT_EQ(kernel::uread_line(42, line), ReadStatus::ok);
  EXPECT_EQ(line, "");
  kernel::ubackspace(42);
  ASSERT_EQ(kernel::uread_line(42, line), ReadStatus::ok);
  EXPECT_EQ(line, "");
  ASSERT_EQ(kernel::uread_line(42, line), ReadStatus::ok);
  EXPECT_EQ(line, "");
  ASSERT_EQ(kernel::uread_line(42, line), ReadStatus::ok);
  EXPECT_EQ(line, "b");
  EXPECT_EQ(kernel::uread_line(42, line), ReadStatus::end);
  kernel::uclose(42);
}
