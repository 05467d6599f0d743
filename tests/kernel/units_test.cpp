// Numbered file units: opening rules, line reading, stepping back, end of file.
#include <gtest/gtest.h>

#include "kernel/units.h"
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
