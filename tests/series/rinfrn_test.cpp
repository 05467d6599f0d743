/*
 * Tests the UEA CRU reader series::rinfrn by building header and decade lines with snprintf,
 * writing them to a temporary file and reading every series back through one unit. read_all opens
 * the unit and calls rinfrn until a call hands back a length below one, or 50 calls are made. It
 * keeps each call's identifier, first year, length, values, counts, title and call counter. The
 * buffers are prefilled with -1, '?' and '#', so any cell rinfrn leaves alone still shows its
 * sentinel. The death test runs the reader in a child process whose console goes to a file, and
 * compares the fault text printed there.
 */
#include "series/rinfrn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/units.h"
#include "support/console_script.h"
#include "support/testing.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Unit number of the data file; read_all opens it before the first rinfrn call and closes it after
// the last.
constexpr int unit = 80;

// A decade line: identifier, year and ten value/count pairs (value fields as given).
std::string decade(const char* id, int year, const std::vector<std::string>& vals) {
  char buf[16];
  // "%-6.6s" pads or cuts the identifier to exactly six columns, and the year takes four more, so
  // every line starts with a 10-column key.
  std::snprintf(buf, sizeof buf, "%-6.6s%4d", id, year);
  std::string s = buf;
  for (int k = 0; k < 10; ++k) {
    // Slots past the given values become "9990" with count 0, and the other slots get count k+1.
    // For example, the fourth slot "1000" gets count 4.
    std::string v = k < int(vals.size()) ? vals[k] : "9990";
    std::snprintf(buf, sizeof buf, "%4s%3d", v.c_str(), v == "9990" ? 0 : k + 1);
    s += buf;
  }
  return s + "\n";
}

// A header line: identifier, first and last year.
std::string head(const char* id, int first, int last) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%-6.6s%4d%4d\n", id, first, last);
  return buf;
}

struct Got {
  std::string id = std::string(8, '?');
  int first = 0, n = 0, ncall = 0;
  // One cell more than the 5000 limit handed to rinfrn, so a cell the reader does not write keeps
  // its -1.
  std::vector<float> x = std::vector<float>(5001, -1.0f);
  std::vector<int> cnt = std::vector<int>(5001, -1);
  std::string title = std::string(80, '#');
};

std::vector<Got> read_all(const std::string& path) {
  EXPECT_TRUE(kernel::uopen(unit, path, kernel::Open::old));
  std::vector<Got> all;
  int ncall = 0;
  for (int k = 0; k < 50; ++k) {
    Got g;
    // ncall is carried from one call to the next and copied after each call; the test expects 1
    // after the first series and -999 once the file is exhausted.
    series::rinfrn(g.id, g.first, g.n, g.x.data(), g.cnt.data(), ncall, unit, g.title, 5000);
    g.ncall = ncall;
    all.push_back(g);
    if (g.n < 1) break;
  }
  kernel::uclose(unit);
  return all;
}

TEST(Rinfrn, FillersAheadOfTheFirstYearAreDropped) {
  TempDir dir;
  // The first series begins in 1503 on a decade line keyed 1500, so the three fillers for
  // 1500-1502 must be dropped. The negative-year series check the same thing before year zero.
  const std::string text = head("A1503", 1503, 1512) + decade("A1503", 1500, {"9990", "9990", "9990", "1000", "987", "1.23", "5", "6", "7", "8"}) +
                           decade("A1503", 1510, {"11", "12", "13"}) +
                           head("A-5", -5, -1) + decade("A-5", -10, {"9990", "9990", "9990", "9990", "9990", "1", "2", "3", "4", "5"}) +
                           head("A-10", -10, -1) + decade("A-10", -10, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}) +
                           head("A-15", -15, -11) + decade("A-15", -20, {"9990", "9990", "9990", "9990", "9990", "21", "22", "23", "24", "25"});
  write_file(dir.file("d.cru"), "a title line\nanother text line\n" + text);
  const auto all = read_all(dir.file("d.cru"));
  ASSERT_EQ(all.size(), 5u);
  const Got& a = all[0];
  EXPECT_EQ(a.id, "A1503   ");
  EXPECT_EQ(a.first, 1503);
  ASSERT_EQ(a.n, 10);
  EXPECT_EQ(a.ncall, 1);
  // Plain integers come back as hundredths ("1000" to 10.0, "987" to 9.87, "5" to 0.05), while
  // "1.23", written with its own point, comes back unchanged.
  const std::vector<float> want = {10.0f, 9.87f, 1.23f, 0.05f, 0.06f, 0.07f, 0.08f, 0.11f, 0.12f, 0.13f};
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(a.x[i], want[i]) << i;
  EXPECT_EQ(a.x[10], -1.0f);
  // The counts follow the slots: 4 to 10 from slots 4-10 of the 1500 line, then 1 to 3 from the
  // 1510 line.
  EXPECT_EQ(std::vector<int>(a.cnt.begin(), a.cnt.begin() + 10), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 1, 2, 3}));
  // Only the first text line of the file becomes the title, padded to 80 columns; later series get
  // a blank title.
  EXPECT_EQ(a.title, "a title line" + std::string(68, ' '));
  EXPECT_EQ(all[1].title, std::string(80, ' '));

  // A-5 drops five fillers of decade -10, A-10 fills its whole decade, and A-15 drops the fillers
  // for -20 to -16, so its values 21..25 read 0.21 to 0.25.
  const int firsts[] = {-5, -10, -15};
  const int lens[] = {5, 10, 5};
  const float starts[] = {0.01f, 0.01f, 0.21f};
  for (int k = 0; k < 3; ++k) {
    const Got& g = all[1 + k];
    EXPECT_EQ(g.first, firsts[k]);
    ASSERT_EQ(g.n, lens[k]);
    EXPECT_FLOAT_EQ(g.x[0], starts[k]);
    EXPECT_FLOAT_EQ(g.x[g.n - 1], starts[k] + 0.01f * (g.n - 1));
  }
  EXPECT_EQ(all[4].n, -999);
  EXPECT_EQ(all[4].ncall, -999);
}

TEST(Rinfrn, SpansThatEndTheReading) {
  TempDir dir;
  // last year before the first: n <= 0; a span beyond the store comes back unread
  write_file(dir.file("back"), "BACK  19001890\n");
  // A last year before the first gives a negative length: 1890 - 1900 + 1 = -9.
  EXPECT_EQ(read_all(dir.file("back"))[0].n, -9);
  write_file(dir.file("long"), "LONG  10006500\n" + decade("LONG", 1000, {"1"}));
  const auto g = read_all(dir.file("long"));
  // 1000 to 6500 is 5501 years, more than the 5000 allowed, so the length is returned while x
  // keeps its -1 sentinel.
  EXPECT_EQ(g[0].n, 5501);
  EXPECT_EQ(g[0].x[0], -1.0f);
}

std::string console_of_fault(const std::string& text) {
  TempDir dir;
  write_file(dir.file("in"), text);
  const std::string out = dir.file("console");
  // The child must exit with status 1; its console goes to a file so that the parent can read it
  // after the child ends.
  EXPECT_EXIT(
      {
        testing_support::ConsoleScript con("", out);
        read_all(dir.file("in"));
        std::exit(0);
      },
      testing::ExitedWithCode(1), "");
  return read_file(out);
}

TEST(RinfrnDeathTest, FaultsStopWithTheirMessages) {
  // The field "12x" cannot be read as a number, so the whole offending line is echoed, padded to
  // 80 columns.
  EXPECT_EQ(console_of_fault("BAD   19001902\nBAD   1900 12x  1\n"),
            "\n *** error reading tree-ring data in uea cru data format: series BAD   \n line: BAD   1900 12x  1" +
                std::string(63, ' ') + "\n \n");
  // Six text lines and no series lead to the read-error limit message, after the first line is
  // printed as the title.
  EXPECT_EQ(console_of_fault("title one\ntitle two\ntitle 3rd\ntitle 4th\ntitle 5th\ntitle 6th\n"),
            "\n title of data:\n title one" + std::string(71, ' ') + "\n\n  *** too many read errors in rinfrn\n \n");
}

}  // namespace
