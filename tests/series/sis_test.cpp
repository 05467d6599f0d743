/*
 * Tests series::sis, which writes the series marked in the ics detail column to unit luaux in the
 * format chosen by savefmt. load puts series into a static test store the way alignment leaves
 * them: each series sits at the row of its year, counted from the earliest first year, with its
 * span in the ify/ily detail columns and the span of all series in row nseries+1. save opens luaux
 * fresh, calls sis with array views of the store and work arrays, closes the unit and returns the
 * file text. Formats 5 to 7 are column tables and are compared as text. Formats 1 to 4 are series
 * formats; they are checked by reading them back with trrw, rinfrn and cdf.
 */
#include "series/sis.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "state/commands.h"
#include "kernel/units.h"
#include "state/icommands.h"
#include "series/compact.h"
#include "state/logunits.h"
#include "series/rinfrn.h"
#include "state/store.h"
#include "series/trrw.h"
#include "support/console_script.h"
#include "support/testing.h"

namespace {

// The store the tests hand to the routines (not the program's own).
series::Tsi1& store() {
  // A single store is shared by every test here; load resets it before filling it.
  static series::Tsi1 s;
  return s;
}

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

struct Ser {
  const char* id;
  int first;
  std::vector<float> v;
  int ics;
};

// Loads aligned series into the store (row 1 = the earliest first year).
void load(const std::vector<Ser>& ss) {
  auto& s = store();
  s.reset();
  // The sentinels lie outside the years used, so the first series replaces both.
  int f = 9999, l = -9999;
  for (const auto& x : ss) {
    f = std::min(f, x.first);
    l = std::max(l, x.first + int(x.v.size()) - 1);
  }
  s.nseries = int(ss.size());
  for (int j = 1; j <= s.nseries; ++j) {
    const Ser& x = ss[j - 1];
    s.idents[j - 1] = x.id;
    s.idents[j - 1].resize(8, ' ');
    s.detail(j, series::ify) = x.first;
    s.detail(j, series::ily) = x.first + int(x.v.size()) - 1;
    s.detail(j, series::ics) = x.ics;
    // The row is the year's offset from the earliest first year f, plus one. In the small set f is
    // 1890 (from LEFTOUT), so AAA01's 1901 goes to row 12.
    for (std::size_t i = 0; i < x.v.size(); ++i) s.xser(x.first - f + 1 + int(i), j) = x.v[i];
  }
  // Row nseries+1 carries the span of all series, as reading leaves it.
  s.detail(s.nseries + 1, series::ify) = f;
  s.detail(s.nseries + 1, series::ily) = l;
}

// Runs sis with the given format into a file; returns the file and the console.
std::string save(const TempDir& dir, int savefmt, const char* tag = "raw", std::string* console = nullptr) {
  // Opened fresh, so each save replaces the previous file in the same directory.
  EXPECT_TRUE(kernel::uopen(series::luaux, dir.file("save"), kernel::Open::fresh));
  testing_support::ConsoleScript con;
  auto& s = store();
  std::vector<float> work(5000);
  std::vector<int> iw1(5000), iw2(1500);
  // The views pass the store's leading dimensions: maxlen rows by maxser columns for the values,
  // and detail_rows by detail_cols for the details.
  series::sis({s.xser_data(), series::maxlen, series::maxser}, work.data(), s.nseries,
              {s.detail_data(), series::detail_rows, series::detail_cols}, s.idents, iw1.data(), iw2.data(), tag,
              savefmt);
  kernel::uclose(series::luaux);
  if (console) *console = con.text();
  return read_file(dir.file("save"));
}

// LEFTOUT has ics 0, so it is not written, and the expected tables run only from 1901 to 1905.
const std::vector<Ser> small = {
    {"AAA01", 1901, {1.25f, -0.5f, 2.0f}, 1},
    {"LEFTOUT", 1890, {9.0f}, 0},
    {"B2", 1902, {0.125f, 3.5f, 10.0f, 0.75f}, 1},
};

TEST(Sis, ColumnTables) {
  load(small);
  TempDir dir;
  // Format 5 shows a missing value as a dot, while formats 6 and 7 write -9.99 and separate the
  // fields with tabs or commas.
  EXPECT_EQ(save(dir, 5),
            "  year AAA01    B2      \n"
            "  1901   1.2500    .    \n"
            "  1902  -0.5000   0.1250\n"
            "  1903   2.0000   3.5000\n"
            "  1904    .      10.0000\n"
            "  1905    .       0.7500\n");
  EXPECT_EQ(save(dir, 6),
            " year\tAAA01   \tB2      \n"
            "  1901\t  1.2500\t -9.9900\n"
            "  1902\t -0.5000\t  0.1250\n"
            "  1903\t  2.0000\t  3.5000\n"
            "  1904\t -9.9900\t 10.0000\n"
            "  1905\t -9.9900\t  0.7500\n");
  EXPECT_EQ(save(dir, 7),
            " year,AAA01   ,B2      \n"
            "  1901,  1.2500, -9.9900\n"
            "  1902, -0.5000,  0.1250\n"
            "  1903,  2.0000,  3.5000\n"
            "  1904, -9.9900, 10.0000\n"
            "  1905, -9.9900,  0.7500\n");
}

TEST(Sis, ColumnTableOfTwoOverlappingSeries) {
  // A covers 1901-1950 and B covers 1921-1980, so each table has a heading and 80 year lines, 81
  // in all.
  std::vector<float> a(50), b(60);
  for (int i = 0; i < 50; ++i) a[i] = 1.0f + 0.01f * i;
  for (int i = 0; i < 60; ++i) b[i] = 2.0f + 0.01f * i;
  // The last value of A is set so that the 1950 row is easy to check: A is 1.25 and B's thirtieth
  // value is 2.0 + 0.29 = 2.29.
  a[49] = 1.25f;  // 1950
  load({{"A", 1901, a, 1}, {"B", 1921, b, 1}});
  TempDir dir;
  for (int f : {5, 6, 7}) {
    const std::string text = save(dir, f);
    const auto lines = testing_support::read_lines(dir.file("save"));
    ASSERT_EQ(lines.size(), 81u) << f;
    EXPECT_EQ(lines[1].substr(0, 6), "  1901");
    EXPECT_EQ(lines[80].substr(0, 6), "  1980");
    // In every format each year line is exactly 24 characters.
    for (std::size_t k = 1; k < lines.size(); ++k) EXPECT_EQ(lines[k].size(), 24u);
    const std::string miss = f == 5 ? "   .    " : " -9.9900";
    EXPECT_EQ(lines[1].substr(16), miss);    // second series before 1921
    EXPECT_EQ(lines[80].substr(7, 8), miss);  // first series after 1950
  }
  // The loop ends with format 7, so this is the comma-separated file.
  const auto lines = testing_support::read_lines(dir.file("save"));  // format 7
  EXPECT_EQ(lines[50], "  1950,  1.2500,  2.2900");
}

TEST(Sis, NothingMarkedNothingWritten) {
  load({{"A", 1901, {1.0f, 2.0f}, 0}, {"B", 1901, {1.0f}, 0}});
  TempDir dir;
  // With no series marked, every format from 1 to 7 leaves the file empty.
  for (int f = 1; f <= 7; ++f) EXPECT_EQ(save(dir, f), "") << f;
}

TEST(Sis, TooManySeriesForAColumnTable) {
  // Only the first of the series is marked, so the limit is reached by the number of series in the
  // store, not by how many are marked.
  std::vector<Ser> many(1001, Ser{"S", 1901, {1.0f, 2.0f}, 0});
  many[0].ics = 1;
  load(many);
  TempDir dir;
  std::string console;
  EXPECT_EQ(save(dir, 5, "raw", &console), "");
  EXPECT_EQ(console, "\n *** too many series to store in column mode ***\n");
  many.pop_back();
  load(many);
  // The comma operator runs save first, then reads the file: a heading and the two years 1901-1902
  // make 3 lines.
  EXPECT_EQ(testing_support::read_lines((save(dir, 5), dir.file("save"))).size(), 3u);
}

struct Back {
  std::string id = std::string(8, ' ');
  int first = 0, n = 0;
  std::vector<float> x = std::vector<float>(5000);
  std::vector<int> cnt = std::vector<int>(5000);
};

// Reads every series of a save file back with the reader of its format.
std::vector<Back> read_back(const std::string& path, int savefmt) {
  EXPECT_TRUE(kernel::uopen(series::ludata, path, kernel::Open::old));
  std::vector<Back> all;
  int ncall = 0;
  std::array<std::string, 3> hdr{std::string(85, ' '), std::string(85, ' '), std::string(85, ' ')};
  for (;;) {
    Back b;
    std::string title(80, ' ');
    // Each format is read with the reader that matches it: trrw with code "mr" and no counts, trrw
    // with "ir" and counts, rinfrn, or cdf.
    if (savefmt == 1) series::trrw(b.id, b.first, b.n, b.x.data(), nullptr, ncall, series::ludata, 0, "mr", title, "   ", 5000, hdr);
    if (savefmt == 2) series::trrw(b.id, b.first, b.n, b.x.data(), b.cnt.data(), ncall, series::ludata, 0, "ir", title, "   ", 5000, hdr);
    if (savefmt == 3) series::rinfrn(b.id, b.first, b.n, b.x.data(), b.cnt.data(), ncall, series::ludata, title, 5000);
    if (savefmt == 4) series::cdf(b.id, b.x.data(), b.first, b.n, ncall, series::ludata, 5000, title);
    if (b.n < 1) break;
    all.push_back(b);
  }
  kernel::uclose(series::ludata);
  return all;
}

TEST(Sis, SeriesFormatsReadBack) {
  std::vector<float> c(23);
  for (int i = 0; i < 23; ++i) c[i] = 0.125f * float(i % 9) + 0.004f * float(i);
  const std::vector<Ser> three = {{"AAA01", 1901, {1.25f, -0.5f, 2.0f}, 1}, {"LEFTOUT", 1890, {9.0f}, 0},
                                  {"CCC03", 1897, c, 1}};
  std::array<std::string, 3> hdr;
  // Each header line is 80 columns plus "  raw", 85 in all; formats 1 to 3 are read back with
  // these three lines placed ahead of the saved text.
  for (int k = 0; k < 3; ++k) hdr[k] = std::string("Header line ") + char('1' + k) + std::string(67, ' ') + "  raw";
  TempDir dir;
  for (int f : {1, 2, 3, 4}) {
    load(three);
    std::string heads;
    if (f <= 3) heads = hdr[0] + "\n" + hdr[1] + "\n" + hdr[2] + "\n";
    const std::string text = save(dir, f);
    write_file(dir.file("back"), heads + text);
    const auto back = read_back(dir.file("back"), f);
    // Only the two marked series come back; back[1] is compared with CCC03.
    ASSERT_EQ(back.size(), 2u) << f;
    for (int b = 0; b < 2; ++b) {
      const Ser& s = three[b == 0 ? 0 : 2];
      EXPECT_EQ(back[b].first, s.first) << f;
      ASSERT_EQ(back[b].n, int(s.v.size())) << f;
      EXPECT_EQ(back[b].id.substr(0, 5), std::string(s.id).substr(0, 5));
      for (std::size_t i = 0; i < s.v.size(); ++i) {
        // indices and UEA CRU write a missing value as 0; UEA CRU is read in hundredths of what was written
        float want = f == 2 || f == 3 ? std::max(s.v[i], 0.0f) : s.v[i];
        if (f == 3) want *= 10.0f;
        // The tolerance is relative for values above 1 and absolute below it.
        EXPECT_NEAR(back[b].x[i], want, 1e-6f * std::max(1.0f, std::abs(want))) << f << " " << b << " " << i;
        if (f == 2 || f == 3) {
          EXPECT_EQ(back[b].cnt[i], 1);
        }
      }
    }
  }
}

TEST(Sis, IndexRecordsOfTheSaveFile) {
  load({{"AB", 1903, {1.25f, -0.5f, 0.999f}, 1}});
  TempDir dir;
  // An index decade line in thousandths: fillers for 1900-1902, 1.25 as 1250, -0.5 as 0, 0.999 as
  // 999, each with count 1, and the tag at the end.
  EXPECT_EQ(save(dir, 2, "ind"), "AB    19039990  09990  09990  01250  1   0  1 999  19990  09990  09990  09990  0  ind\n");
  // Format 3 puts a header with the first and last years, 1903 and 1905, ahead of the same decade
  // line.
  EXPECT_EQ(save(dir, 3, "ind"), "AB    19031905\nAB    19039990  09990  09990  01250  1   0  1 999  19990  09990  09990  09990  0  ind\n");
  // Format 1 writes the values in thousandths after the identifier and year, closed by -9999.
  EXPECT_EQ(save(dir, 1, "raw"), "AB      1903  1250  -500  1000 -9999\n");
}

}  // namespace
