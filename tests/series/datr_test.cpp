/*
 * Tests series::datr, which reads one series per call from an open unit into an id, a count, a
 * first year and the values. read_all opens the file, calls datr until it reports a count of 0,
 * then closes the unit. The first test checks the compact file against the block reader
 * series::cdf. The other tests write small files with "|" and "@" headers and check the values
 * read and the console messages for bad or short data.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "kernel/units.h"
#include "series/compact.h"
#include "support/console_script.h"
#include "support/testing.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// read_all uses this unit; the comparison with cdf opens unit + 1.
constexpr int unit = 79;

// Every field starts as a sentinel (blanks, -1, -1.0f), so a test can see which slots datr left
// alone. x has one slot more than the limit of 5000 passed to datr.
struct Got {
  std::string id = std::string(8, ' ');
  int n = -1, first = -1;
  std::vector<float> x = std::vector<float>(5001, -1.0f);
};

std::vector<Got> read_all(const std::string& path, const std::string& console = "") {
  std::optional<testing_support::ConsoleScript> con;
  // When a console path is given, the script is set up with it, and datr's messages can be read
  // back from that file.
  if (!console.empty()) con.emplace("", console);
  EXPECT_TRUE(kernel::uopen(unit, path, kernel::Open::old));
  std::vector<Got> all;
  // Stops after 100 calls even if datr never reports a count of 0; the series with count 0 is not
  // kept.
  for (int k = 0; k < 100; ++k) {
    Got g;
    series::datr(g.id, g.n, g.x.data(), g.first, unit, 5000);
    if (g.n == 0) break;
    all.push_back(g);
  }
  kernel::uclose(unit);
  return all;
}

TEST(Datr, ReadsTheCompactFileLikeCdf) {
  const auto all = read_all(testing_support::data_path("efk-indices.cmp"));
  ASSERT_EQ(all.size(), 37u);
  EXPECT_EQ(all[0].id, "EFK01   ");
  EXPECT_EQ(all[0].first, 1791);
  EXPECT_EQ(all[0].n, 197);
  EXPECT_FLOAT_EQ(all[0].x[0], 0.96054f);
  EXPECT_EQ(all[0].x[197], -1.0f);

  // the same values as the block reader
  const std::string path = testing_support::data_path("efk-indices.cmp");
  ASSERT_TRUE(kernel::uopen(unit + 1, path, kernel::Open::old));
  int ncall = 0;
  for (const Got& g : all) {
    std::string id(8, ' '), title(80, ' ');
    std::vector<float> x(5000);
    int first = 0, n = 0;
    // ncall is carried from call to call, so cdf reads the series in the same order as datr.
    series::cdf(id, x.data(), first, n, ncall, unit + 1, 5000, title);
    EXPECT_EQ(id, g.id);
    EXPECT_EQ(first, g.first);
    ASSERT_EQ(n, g.n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(x[i], g.x[i]);
  }
  kernel::uclose(unit + 1);
}

TEST(Datr, BarAndAtHeaders) {
  TempDir dir;
  // Holds the count (4) and the first year (1900) before the id. Padding to 68 characters puts the
  // format text at a fixed column.
  std::string at = "       4=N    1900=I ATID";
  at.resize(68, ' ');
  at += "(13xy6z@";  // layout taken from "(13" and the "6": (13f6.0), exponent 0
  // The leading "x" line and the trailing "no header here" line are not headers, so only two
  // series come back.
  write_file(dir.file("h"), "x\n|BARID001       3    1850\n1.5, 2.5\n  3.25\n" + at +
                                "\n    12    34    56    78\nno header here\n");
  const auto all = read_all(dir.file("h"));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].id, "BARID001");
  EXPECT_EQ(all[0].first, 1850);
  ASSERT_EQ(all[0].n, 3);
  EXPECT_EQ(std::vector<float>(all[0].x.begin(), all[0].x.begin() + 4), (std::vector<float>{1.5f, 2.5f, 3.25f, -1.0f}));
  EXPECT_EQ(all[1].id, "ATID    ");
  EXPECT_EQ(all[1].first, 1900);
  ASSERT_EQ(all[1].n, 4);
  EXPECT_EQ(std::vector<float>(all[1].x.begin(), all[1].x.begin() + 4), (std::vector<float>{12, 34, 56, 78}));
}

TEST(Datr, FaultsInTheValuesAreReported) {
  TempDir dir;
  // The "x" among the values gives a read error, yet the series still comes back with its count of
  // 3.
  write_file(dir.file("bad"), "|BARID001       3    1850\n1.5 x 2\n");
  auto all = read_all(dir.file("bad"), dir.file("console"));
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].n, 3);
  EXPECT_EQ(read_file(dir.file("console")), " >> sbr datr:  read error\n");
  write_file(dir.file("short"), "|BARID001       3    1850\n1.5\n");
  all = read_all(dir.file("short"), dir.file("console"));
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(read_file(dir.file("console")), " >> sbr datr:  eof unexpected\n");
}

}  // namespace
