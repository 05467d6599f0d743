/*
 * These tests cover the compact series format. datw writes one series as a header line (count,
 * first year, identifier, exponent, layout, tag) followed by lines of fixed-width integer digits,
 * and cdf reads such blocks back, one per call. cdf keeps its place in the file through ncall and
 * sets both n and ncall to -999 at end of file. It takes the data set title only from a first line
 * that is not a header. Round trips, blank lines, empty blocks and a real file are checked, and
 * faults are run in a child process because cdf exits on them.
 */
#include "series/compact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "kernel/units.h"
#include "support/console_script.h"
#include "support/testing.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Every helper opens its file on this one unit and closes it before returning.
constexpr int unit = 78;

// The block is written to a file in its own temporary folder and returned as text. The folder is
// removed when the function returns, after the read.
std::string write_block(const std::string& id, const std::vector<float>& x, int first, const std::string& tag = "raw") {
  TempDir dir;
  const std::string path = dir.file("blk");
  EXPECT_TRUE(kernel::uopen(unit, path, kernel::Open::fresh));
  std::vector<int> iv(x.size() + 1, -1);
  // 5000 is the capacity passed to the writer; the readers below use the same limit.
  series::datw(id, x.data(), iv.data(), static_cast<int>(x.size()), first, unit, tag, 5000);
  kernel::uclose(unit);
  return read_file(path);
}

// The header line as the writer lays it out: n, first, identifier, exponent, layout, tag.
std::string header(int n, int first, const std::string& id, const char* e, const char* fmt, const char* tag) {
  char head[64];
  // The two counts take 8 + 2 + 8 + 2 + 1 = 21 characters, so the identifier starts at column 21.
  std::snprintf(head, sizeof head, "%8d=n%8d=i ", n, first);
  std::string s = head + id;
  // The identifier is padded to column 68. Then come the 3-character exponent, the layout, "~ ",
  // and the tag at column 81.
  s.resize(68, ' ');
  return s + e + fmt + "~ " + tag + "\n";
}

TEST(Datw, WidthExponentAndLayoutFollowTheValues) {
  struct Case {
    std::vector<float> x;
    int first;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{1.23f, 0.5f, 2.04f}, 1901, header(3, 1901, "ABC", " -2", "(26f3.0)", "raw") + "123 50204\n"},
      {{1.0f, 2.0f}, -5, header(2, -5, "ABC", "  0", "(80f1.0)", "raw") + "12\n"},
      {{-0.5f}, 0, header(1, 0, "ABC", " -1", "(40f2.0)", "raw") + "-5\n"},
      {{1234.5f}, 1650, header(1, 1650, "ABC", " -1", "(16f5.0)", "raw") + "12345\n"},
      {std::vector<float>(100, 0.0f), 1, header(100, 1, "ABC", "  0", "(80f1.0)", "raw") + std::string(80, '0') +
                                              "\n" + std::string(20, '0') + "\n"},
      // six digits of the largest magnitude; the smaller values lose theirs
      {{123.456789f, 0.001234f}, 1000, header(2, 1000, "ABC", " -3", "(13f6.0)", "raw") + "123457     1\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(write_block("ABC", c.x, c.first), c.text) << c.x[0];
}

TEST(Datw, IdentifierAndEmptySeries) {
  const std::string longid = "0123456789abcdefghijABCDEFGHIJ0123456789XYZ";
  const std::string text = write_block(longid + "   ", {2.5f}, 1900, "gap");
  // An identifier longer than 40 characters is cut to 40 and followed by a blank.
  EXPECT_EQ(text.substr(21, 41), longid.substr(0, 40) + " ");
  EXPECT_EQ(text.substr(81, 3), "gap");
  // An empty series writes nothing, not even a header.
  EXPECT_EQ(write_block("ABC", {}, 1900), "");
  EXPECT_EQ(write_block("", {3.0f}, 1900), header(1, 1900, "", "  0", "(80f1.0)", "raw") + "3\n");
}

struct Block {
  // Every field is prefilled with a marker, so the test can tell what cdf wrote. x has one cell
  // past the capacity, to prove nothing is written beyond n.
  std::string id = std::string(8, ' ');
  std::vector<float> x = std::vector<float>(5001, -1.0f);  // one cell beyond the capacity
  int first = -1, n = -1;
  std::string title = std::string(80, '#');
};

// Reads every block of a file with cdf (the last entry holds the end of the file).
std::vector<Block> read_blocks(const std::string& path, int& ncall) {
  EXPECT_TRUE(kernel::uopen(unit, path, kernel::Open::old));
  std::vector<Block> out;
  ncall = 0;
  for (;;) {
    Block b;
    series::cdf(b.id, b.x.data(), b.first, b.n, ncall, unit, 5000, b.title);
    out.push_back(b);
    if (b.n < 0 || out.size() > 100) break;
  }
  kernel::uclose(unit);
  return out;
}

TEST(Cdf, ReadsWhatTheWriterWrote) {
  // A fixed seed keeps the random series the same on every run. mixed draws mostly negative
  // values, so a negative number can set the scale.
  std::mt19937 gen(2385);
  std::uniform_real_distribution<float> pos(0.0f, 50.0f), mixed(-50.0f, 5.0f);
  std::vector<std::vector<float>> series = {{1.23f, 0.5f, 2.04f}, {1234.5f}, std::vector<float>(33, 0.0f)};
  for (int k = 0; k < 6; ++k) {
    // Series lengths are 1, 138, 275, 412, 549 and 686.
    std::vector<float> x(1 + 137 * k);
    for (auto& v : x) v = (k % 2 == 0) ? pos(gen) : mixed(gen);
    series.push_back(x);
  }
  // A series exactly at the capacity of 5000.
  series.push_back(std::vector<float>(5000, 0.875f));
  TempDir dir;
  std::string text = "a title line of the data set\n";
  for (std::size_t k = 0; k < series.size(); ++k)
    text += write_block("SER" + std::to_string(k) + "-identifier-beyond-eight", series[k], 1000 - 300 * int(k));
  write_file(dir.file("all.cmp"), text);

  int ncall = 0;
  const auto blocks = read_blocks(dir.file("all.cmp"), ncall);
  ASSERT_EQ(blocks.size(), series.size() + 1);
  for (std::size_t k = 0; k < series.size(); ++k) {
    const Block& b = blocks[k];
    const std::string id = "SER" + std::to_string(k) + "-identifier";
    EXPECT_EQ(b.id, id.substr(0, 8));
    EXPECT_EQ(b.first, 1000 - 300 * int(k));
    ASSERT_EQ(b.n, int(series[k].size()));
    float xmax = 0;
    for (float v : series[k]) xmax = std::max(xmax, std::fabs(v));
    // six digits of the largest magnitude (seven when a negative value sets the scale)
    const float tol = 1.2e-5f * std::max(xmax, 1e-30f);
    for (int i = 0; i < b.n; ++i) EXPECT_NEAR(b.x[i], series[k][i], tol) << k << " " << i;
    EXPECT_EQ(b.x[b.n], -1.0f) << "nothing written past the series " << k;
    // Only the first block follows the title line, padded to 80 characters; every other block gets
    // a blank title.
    EXPECT_EQ(b.title, k == 0 ? "a title line of the data set" + std::string(52, ' ') : std::string(80, ' '));
  }
  EXPECT_EQ(blocks.back().n, -999);
  EXPECT_EQ(ncall, -999);
  EXPECT_EQ(blocks.back().id, std::string(8, ' '));
  EXPECT_EQ(blocks.back().title, std::string(80, ' '));
}

TEST(Cdf, BlankLinesAndEmptyBlocks) {
  TempDir dir;
  // The file has leading blank lines, a blank line between blocks, and a header with n = 0 that
  // has no value lines after it.
  std::string text = "\n   \n" + write_block("ONE", {1.5f, 2.5f}, 1950) + "\n" +
                     header(0, 1980, "EMPTY", "  0", "(80f1.0)", "raw") + write_block("TWO", {0.25f}, 1990);
  write_file(dir.file("b.cmp"), text);
  int ncall = 0;
  const auto blocks = read_blocks(dir.file("b.cmp"), ncall);
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0].id, "ONE     ");
  EXPECT_EQ(blocks[0].n, 2);
  EXPECT_EQ(blocks[0].title, std::string(80, ' '));  // a blank line is no title
  EXPECT_EQ(blocks[1].id, "EMPTY   ");
  EXPECT_EQ(blocks[1].n, 0);
  EXPECT_EQ(blocks[1].first, 1980);
  EXPECT_EQ(blocks[2].id, "TWO     ");
  EXPECT_FLOAT_EQ(blocks[2].x[0], 0.25f);
  EXPECT_EQ(blocks[3].n, -999);
}

TEST(Cdf, RealCompactFile) {
  int ncall = 0;
  const auto blocks = read_blocks(testing_support::data_path("efk-indices.cmp"), ncall);
  // 37 series plus the end-of-file entry.
  ASSERT_EQ(blocks.size(), 38u);
  EXPECT_EQ(blocks[0].id, "EFK01   ");
  EXPECT_EQ(blocks[0].first, 1791);
  EXPECT_EQ(blocks[0].n, 197);
  EXPECT_EQ(blocks[0].title.substr(0, 30), "EFK  : EFK East Fork Jemez PSM");
  // first line of values: 96054102631109953..., exponent -5
  EXPECT_FLOAT_EQ(blocks[0].x[0], 0.96054f);
  EXPECT_FLOAT_EQ(blocks[0].x[1], 1.02631f);
  EXPECT_FLOAT_EQ(blocks[0].x[2], 1.09953f);
  int lo = 9999, hi = -9999;
  // Across all 37 series, the earliest year is 1767 and the latest is 1987.
  for (int k = 0; k < 37; ++k) {
    lo = std::min(lo, blocks[k].first);
    hi = std::max(hi, blocks[k].first + blocks[k].n - 1);
    if (k > 0) {
      EXPECT_EQ(blocks[k].title, std::string(80, ' ')) << "only the first block has the title, " << k;
    }
  }
  EXPECT_EQ(lo, 1767);
  EXPECT_EQ(hi, 1987);
}

// Runs cdf on a file in a child process and returns its console output.
std::string cdf_console(const std::string& text, int& status) {
  TempDir dir;
  write_file(dir.file("in.cmp"), text);
  const std::string out = dir.file("console");
  // The body runs in a child process and must end with exit code 1. Reaching end of file instead
  // exits with 0 and fails the expectation.
  EXPECT_EXIT(
      {
        testing_support::ConsoleScript con("", out);
        int ncall = 0;
        for (;;) {
          Block b;
          // The unit is opened again on each pass of the loop.
          kernel::uopen(unit, dir.file("in.cmp"), kernel::Open::old);
          series::cdf(b.id, b.x.data(), b.first, b.n, ncall, unit, 5000, b.title);
          if (b.n < 0) std::exit(0);
        }
      },
      testing::ExitedWithCode(1), "");
  status = 1;
  // The console text the child wrote through ConsoleScript into out.
  return read_file(out);
}

TEST(CdfDeathTest, FaultsStopWithTheirMessages) {
  int status = 0;
  // A declared length of 6000 is over the capacity of 5000.
  const std::string head = header(6000, 1001, "LONG", "  0", "(80f1.0)", "raw");
  EXPECT_EQ(cdf_console(head, status),
            "\n *** series length exceeds maximum allowable length: LONG      6000 > 5000\n \n");
  // Four lines that are not a header: cdf reads the first three as title text, then reports the
  // fourth as a bad header.
  const std::string text = "one\ntwo\nthree\nfour\n";
  EXPECT_EQ(cdf_console(text, status),
            "\n title of data:\n one" + std::string(77, ' ') + "\n two" + std::string(77, ' ') + "\n three" +
                std::string(75, ' ') + "\n\n *** header line read error in sbr cdf: \n" + std::string(10, ' ') +
                "     0     0" + std::string(10, ' ') + "\n four" + std::string(76, ' ') + "\n \n");
  // The x is not a digit, so reading the values fails.
  const std::string bad = header(3, 1900, "BAD", "  0", "(80f1.0)", "raw") + "12x\n";
  EXPECT_EQ(cdf_console(bad, status), "\n *** error reading data in sbr cdf: \n BAD        1900     3  (80f1.0)\n 12x" +
                                          std::string(77, ' ') + "\n \n");
}

}  // namespace
