// Tucson ring-width, index and UEA CRU records: written bytes, read values,
// text lines, self-described blocks, capacity, and the real data files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/consts.h"
#include "kernel/units.h"
#include "series/trrw.h"
#include "support/console_script.h"
#include "support/testing.h"

namespace {

using testing_support::TempDir;

// Separate unit numbers let a Reader and the echo unit stay open together, as the text-line and
// block tests do, without colliding with the Writer's unit.
constexpr int wunit = 41;
constexpr int runit = 42;
constexpr int eunit = 43;

// resize truncates longer text and fills shorter text with spaces, so the result is always exactly
// n columns; pad("h1", 85) is "h1" followed by 83 blanks.
std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

using ConsoleCapture = testing_support::ConsoleScript;

// Writes series on one unit and returns the file's text.
struct Writer {
  // d is declared before path because path's initializer calls d.file, and members are initialized
  // in declaration order.
  TempDir d;
  std::string path;
  // Three blank 85-column header lines; put checks that trrw leaves them unchanged in the write
  // modes.
  std::array<std::string, 3> hdr{pad("", 85), pad("", 85), pad("", 85)};
  // With no path the file lives in this Writer's own TempDir, so it is only readable while the
  // Writer is alive; the round trip passes an outside path instead.
  explicit Writer(std::string p = "") : path(p.empty() ? d.file("out.txt") : p) {
    EXPECT_TRUE(kernel::uopen(wunit, path, kernel::Open::fresh));
  }
  void put(const char* mode, std::string id, int first, const std::vector<float>& x,
           std::vector<int> cnt = {0}, const char* tag = "XYZ") {
    // n keeps the true length, so an empty series is passed as n = 0 even though xs gets a dummy
    // element.
    int n = static_cast<int>(x.size());
    int ncall = 0;
    // The title is prefilled with text so the check after the call shows that trrw blanks it.
    std::string title = pad("left over", 80);
    std::vector<float> xs = x;
    // The dummy element keeps data() pointing at storage and the capacity argument at least 1 for
    // an empty series.
    if (xs.empty()) xs.push_back(0);
    // Missing counts become 0; the default {0} therefore gives all-zero counts, which index modes
    // write as 1.
    if (cnt.size() < xs.size()) cnt.resize(xs.size(), 0);
    series::trrw(id, first, n, xs.data(), cnt.data(), ncall, wunit, 0, mode, title, tag,
                 static_cast<int>(xs.size()), hdr);
    EXPECT_EQ(title, pad("", 80));  // blanked in every mode
    for (const auto& h : hdr) EXPECT_EQ(h, pad("", 85));  // write modes leave it alone
  }
  // Closing the unit before reading makes the written lines visible in the file; put must not be
  // called after this.
  std::string text() {
    kernel::uclose(wunit);
    return testing_support::read_file(path);
  }
};

// Thousandths start, start+1, ... as reals.
std::vector<float> ramp(int n, int start = 100) {
  // ramp(3) gives 0.100, 0.101, 0.102, which the ring-width writer prints as 100 101 102 in
  // thousandths.
  std::vector<float> x;
  for (int k = 0; k < n; ++k) x.push_back(static_cast<float>(start + k) / 1000.0f);
  return x;
}

// Reads series from a file, one trrw call each.
struct Reader {
  // Prefilled header lines and title make it visible which calls overwrite or blank them.
  std::array<std::string, 3> hdr{pad("h1", 85), pad("h2", 85), pad("h3", 85)};
  std::string title = pad("old title", 80);
  std::string id = pad("", 8);
  int first = 0, n = 0, ncall = 0;
  // Passed to trrw as the capacity and also used to size x and cnt, so a small cap checks that
  // nothing is stored past it.
  int maxlen;
  std::vector<float> x;
  std::vector<int> cnt;
  explicit Reader(const std::string& path, int cap = kernel::maxlen)
      : maxlen(cap), x(static_cast<std::size_t>(cap)), cnt(static_cast<std::size_t>(cap), -5) {
    EXPECT_TRUE(kernel::uopen(runit, path, kernel::Open::old));
  }
  // Every Reader uses runit, so only one Reader may be open at a time; the destructor frees the
  // unit for the next one.
  ~Reader() { kernel::uclose(runit); }
  int next(const char* mode, int echo = 0) {
    // id, first, ncall, title and hdr persist between calls, so successive next calls walk the
    // file series by series; the return is n, or -999 at end of file.
    series::trrw(id, first, n, x.data(), cnt.data(), ncall, runit, echo, mode, title, "", maxlen, hdr);
    return n;
  }
};

std::string fill9990(int k) {
  std::string s;
  // One empty index slot is seven columns: value 9990 in four columns and count 0 in three, so
  // fill9990(3) is 21 characters.
  for (int i = 0; i < k; ++i) s += "9990  0";
  return s;
}

// compare with a count past the end of s just compares what is there, so a short s gives false
// rather than failing.
bool starts(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

TEST(DecadePlace, PositiveAndNegativeYears) {
  // The place is the year's position within its decade counted upward, so negative years wrap: -15
  // lies in -20..-11 and gives 5; -1 lies in -10..-1 and gives 9; -1001 lies in -1010..-1001 and
  // gives 9.
  const std::pair<int, int> cases[] = {{1503, 3}, {1500, 0}, {0, 0}, {9, 9}, {-1, 9}, {-5, 5},
                                       {-10, 0}, {-15, 5}, {-1000, 0}, {-1001, 9}, {-10000, 0}};
  for (auto [y, p] : cases) EXPECT_EQ(series::decade_place(y), p) << y;
}

TEST(TrrwWriteRingWidth, FirstYear1503With12And17Values) {
  Writer w;
  w.put("mw", "ABC01", 1503, ramp(12));
  w.put("mw", "ABC01", 1503, ramp(17));
  EXPECT_EQ(w.text(),
            "ABC01   1503   100   101   102   103   104   105   106\n"
            "ABC01   1510   107   108   109   110   111 -9999\n"
            "ABC01   1503   100   101   102   103   104   105   106\n"
            "ABC01   1510   107   108   109   110   111   112   113   114   115   116  XYZ\n"
            "ABC01   1520 -9999\n");
}

TEST(TrrwWriteRingWidth, FullFirstDecadeIsTaggedAndRounding) {
  Writer w;
  // 0.999 would read back as the end marker: written as 1000.  Halves go away
  // from zero: 0.0625 and 0.1875 are exact binary fractions (62.5, 187.5).
  w.put("mw", "R", 1500, {0.999f, 0.0625f, -0.0625f, 0.1875f, 12.3456f, 0.0f, 0.0004f, 0.0005001f, -9.99f, 1.0f});
  // Ten values from 1500 fill the whole decade line, so it carries the tag and the end marker goes
  // on a 1510 line. 12.3456 becomes 12345.6 thousandths and rounds to 12346, and 0.0004 rounds to
  // 0.
  EXPECT_EQ(w.text(),
            "R       1500  1000    63   -63   188 12346     0     0     1 -9990  1000  XYZ\n"
            "R       1510 -9999\n");
}

TEST(TrrwWriteRingWidth, NothingForEmptySeries) {
  Writer w;
  // An empty series writes nothing in any mode: no end marker, no filler and no UEA CRU header
  // line.
  w.put("mw", "ABC01", 1503, {});
  w.put("iw", "ABC01", 1503, {});
  w.put("cr", "ABC01", 1503, {});
  EXPECT_EQ(w.text(), "");
}

TEST(TrrwWriteRingWidth, NegativeYearsAndTheirColumns) {
  Writer w;
  // The identifier field shares columns with the year: four-column years keep all eight identifier
  // characters, years from -1001 to -9999 take one, and -1000 and years from -10000 down take two.
  // -1001 fills only its one-year first line, so -1000 starts the next line.
  w.put("mw", "NEG12345", -5, ramp(7));
  w.put("mw", "NEG12345", -10, ramp(3));
  w.put("mw", "NEG12345", -1001, ramp(3));
  w.put("mw", "NEG12345", -9999, ramp(2));
  w.put("mw", "NEG12345", -10000, ramp(2));
  w.put("mw", "NEG12345", -10001, ramp(1));
  EXPECT_EQ(w.text(),
            "NEG12345  -5   100   101   102   103   104\n"
            "NEG12345   0   105   106 -9999\n"
            "NEG12345 -10   100   101   102 -9999\n"
            "NEG1234-1001   100\n"
            "NEG123 -1000   101   102 -9999\n"
            "NEG1234-9999   100   101 -9999\n"  // -9999 starts a nine-year decade line
            "NEG123-10000   100   101 -9999\n"
            "NEG123-10001   100\n"
            "NEG123-10000 -9999\n");
}

TEST(TrrwWriteIndex, FirstYear1503FillersAndClosingLine) {
  Writer w;
  // Index lines have six identifier columns, a year and ten seven-column slots placed by decade
  // place. 1503 fills slots 0..2 with filler, and a value such as 1.005 prints as "1005" followed
  // by its count "  1".
  w.put("iw", "ABC01", 1503, {0.987f, 1.005f, 1.111f});
  w.put("iw", "ABC01", 1503, ramp(7, 990));  // ends in slot 10: closing filler line
  // The UEA CRU header gives the identifier, first year and last year: 1503 + 7 - 1 = 1509.
  w.put("cr", "ABC01", 1503, ramp(7, 990));  // UEA CRU: header line, no closing line
  const std::string h = "ABC01 1503" + fill9990(3);
  EXPECT_EQ(w.text(),
            h + " 987  11005  11111  1" + fill9990(4) + "  XYZ\n" +
            h + " 990  1 991  1 992  1 993  1 994  1 995  1 996  1  XYZ\n" +
            "ABC01 1510" + fill9990(10) + "  XYZ\n" +
            "ABC01 15031509\n" +
            h + " 990  1 991  1 992  1 993  1 994  1 995  1 996  1  XYZ\n");
}

// The first count decides: when it is positive, every count is written as given, including the 0
// in the first series; when it is zero or negative, every count is written as 1, even the positive
// 7 and 12.
TEST(TrrwWriteIndex, CountsOwnOrOne) {
  Writer w;
  w.put("iw", "C", 1500, {1.0f, 2.0f, 0.5f}, {3, 0, 12});
  w.put("iw", "C", 1500, {1.0f, 2.0f, 0.5f}, {0, 7, 12});
  w.put("iw", "C", 1500, {1.0f, 2.0f, 0.5f}, {-2, 7, 12});
  const std::string tail = fill9990(7) + "  XYZ\n";
  EXPECT_EQ(w.text(), "C     15001000  32000  0 500 12" + tail +
                          "C     15001000  12000  1 500  1" + tail +
                          "C     15001000  12000  1 500  1" + tail);
}

TEST(TrrwWriteIndex, NegativeYearsAndTheirColumns) {
  Writer w;
  // -5 has place 5, so its five values fill slots 5..9 and end in the last slot, which adds the
  // closing filler line for year 0. The UEA CRU variant gets its header "-5 -1" instead and no
  // closing line.
  w.put("iw", "NEG12345", -5, ramp(5), {3, 2, 0, 4, 1});
  w.put("cr", "NEG12345", -5, ramp(5), {3, 2, 0, 4, 1});
  w.put("iw", "NEG12345", -1001, ramp(2));
  w.put("iw", "NEG12345", -10000, ramp(1));
  // Years from -1000 down take identifier columns here as well: five for -1001, four for -1000 and
  // -10000. In the header, -1000 and -998 take their own widths, so -1003 runs straight into
  // -1000.
  w.put("cr", "NEG12345", -1000, ramp(3));
  w.put("cr", "NEG12345", -1003, ramp(4));
  const std::string vals5 = " 100  3 101  2 102  0 103  4 104  1";
  EXPECT_EQ(w.text(),
            "NEG123  -5" + fill9990(5) + vals5 + "  XYZ\n" +
            "NEG123   0" + fill9990(10) + "  XYZ\n" +
            "NEG123  -5  -1\n" +
            "NEG123  -5" + fill9990(5) + vals5 + "  XYZ\n" +
            "NEG12-1001" + fill9990(9) + " 100  1  XYZ\n" +
            "NEG1 -1000 101  1" + fill9990(9) + "  XYZ\n" +
            "NEG1-10000 100  1" + fill9990(9) + "  XYZ\n" +
            "NEG123-1000 -998\n" +
            "NEG1 -1000 100  1 101  1 102  1" + fill9990(7) + "  XYZ\n" +
            "NEG123-1003-1000\n" +
            "NEG12-1003" + fill9990(7) + " 100  1 101  1 102  1  XYZ\n" +
            "NEG1 -1000 103  1" + fill9990(9) + "  XYZ\n");
}

TEST(TrrwRead, RingWidthHundredthsAndThousandths) {
  TempDir d;
  const std::string f = d.file("a.rwl");
  testing_support::write_file(f,
                              "TEST01  1503   104    89   103    70    69   115   101\n"
                              "TEST01  1510    99   999\n"
                              "TEST02  1495  2067  1907 -9999   555   666\n"
                              "TEST03  1500   999\n");
  Reader r(f);
  ASSERT_EQ(r.next("mr"), 8);
  EXPECT_EQ(r.id, "TEST01  ");
  EXPECT_EQ(r.first, 1503);
  const int hundredths[] = {104, 89, 103, 70, 69, 115, 101, 99};
  // The 999 end marker itself is not stored, so n is 8 for years 1503..1510.
  for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(r.x[k], hundredths[k] / 100.0f);
  EXPECT_EQ(r.ncall, 1);
  for (auto& h : r.hdr) EXPECT_EQ(h, pad("", 85));  // blanked on the first call
  // an end marker ends the series inside a line; the rest of the line is ignored
  ASSERT_EQ(r.next("mr"), 2);
  EXPECT_EQ(r.ncall, 2);
  EXPECT_EQ(r.first, 1495);
  EXPECT_FLOAT_EQ(r.x[0], 2.067f);
  EXPECT_FLOAT_EQ(r.x[1], 1.907f);
  // a series whose first value is the end marker has no values
  EXPECT_EQ(r.next("mr"), 0);
  EXPECT_EQ(r.id, "TEST03  ");
  // At end of file both the returned n and ncall become -999.
  EXPECT_EQ(r.next("mr"), -999);
  EXPECT_EQ(r.ncall, -999);
}

TEST(TrrwRead, DecadeRuleBlankFieldsAndMissingEndMarker) {
  TempDir d;
  const std::string f = d.file("b.rwl");
  testing_support::write_file(f,
                              // more values than the decade allows: only the first 2 count
                              "AAA     1508   100   101   102   103\n"
                              "AAA     1510   102\n"       // 9 blank fields: zero values
                              "BBB     1800   200   999\n"  // appended: AAA lacked its end marker
                              "\n"
                              "CCC      -15   300   301   302   303   304   305   306\n"
                              "CCC      -10 -9999\n");
  Reader r(f);
  // 1508 has place 8, so the first line yields only 1508 and 1509. The 1510 line gives 1.02 plus
  // nine zeros, and the BBB line continues the series with 2.00 before 999 ends it in hundredths:
  // 2 + 10 + 1 = 13.
  ASSERT_EQ(r.next("mr"), 13);
  EXPECT_EQ(r.id, "AAA     ");
  EXPECT_EQ(r.first, 1508);
  const float want[] = {1.00f, 1.01f, 1.02f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2.00f};
  for (int k = 0; k < 13; ++k) EXPECT_FLOAT_EQ(r.x[k], want[k]) << k;
  // The blank line between series is passed over; CCC ends in -9999, so its values are
  // thousandths.
  ASSERT_EQ(r.next("mr"), 5);  // -15 is in the decade -20..-11: five years on the first line
  EXPECT_EQ(r.first, -15);
  EXPECT_FLOAT_EQ(r.x[4], 0.304f);
  EXPECT_EQ(r.next("mr"), -999);
}

TEST(TrrwRead, IndexSlotsCountsAndSwitch) {
  TempDir d;
  const std::string f = d.file("a.crn");
  testing_support::write_file(f,
                              "WIR  S1675" + fill9990(5) + " 537  2 780  21188  21496  2 781  2\n" +
                              "WIR  S1680" + "1292  21256  3" + fill9990(8) + "\n");
  {
    Reader r(f);
    ASSERT_EQ(r.next("ir"), 7);
    // The six identifier columns come back padded to the eight-character id.
    EXPECT_EQ(r.id, "WIR  S  ");
    EXPECT_EQ(r.first, 1675);
    const float want[] = {0.537f, 0.780f, 1.188f, 1.496f, 0.781f, 1.292f, 1.256f};
    const int counts[] = {2, 2, 2, 2, 2, 2, 3};
    for (int k = 0; k < 7; ++k) {
      EXPECT_FLOAT_EQ(r.x[k], want[k]);
      EXPECT_EQ(r.cnt[k], counts[k]);
    }
    // Only the first n count slots are written; slot 7 keeps its -5.
    EXPECT_EQ(r.cnt[7], -5);
    EXPECT_EQ(r.next("ir"), -999);
  }
  {
    Reader r(f);
    // A starred id on entry switches count reading off; trrw still overwrites the id from the
    // file.
    r.id = "********";
    ASSERT_EQ(r.next("ir"), 7);
    EXPECT_EQ(r.cnt[0], -5);  // counts switched off
    EXPECT_EQ(r.id, "WIR  S  ");
  }
}

// Writes series in one mode and reads them back in the matching read mode.
TEST(TrrwRoundTrip, WriteThenReadGivesTheSeriesBack) {
  const int firsts[] = {1503, 1500, 1509, -5, -10, -15, -999, -1000, -1001, -1003, -9999, -10000, -10004, 0, 7};
  const int lengths[] = {1, 7, 10, 11, 23};
  for (const bool index : {false, true}) {
    for (int first : firsts)
      for (int len : lengths) {
        TempDir d;
        std::vector<float> x;
        std::vector<int> cnt;
        for (int k = 0; k < len; ++k) {
          // Values range from 0.25 to 0.25 + 0.0137 * 22 = 0.5514, and counts from 1 to 11. The
          // first count is 1, so the writer keeps them all.
          x.push_back(0.25f + 0.0137f * static_cast<float>((k * 37) % 23));
          cnt.push_back(1 + (k * 5) % 11);
        }
        {
          Writer w(d.file("rt.txt"));
          w.put(index ? "iw" : "mw", "RT0042", first, x, cnt);
          // The second series starts one year later, so each first year is paired with its
          // neighbouring decade place.
          w.put(index ? "iw" : "mw", "RT0043", first + 1, x, cnt);
          // text() closes the unit before the Reader opens the same file; the Writer's own TempDir
          // is unused because a path was given.
          w.text();
        }
        Reader r(d.file("rt.txt"));
        for (int s = 0; s < 2; ++s) {
          ASSERT_EQ(r.next(index ? "ir" : "mr"), len) << index << " " << first << " " << len;
          EXPECT_EQ(r.first, first + s);
          // a long year takes columns from the identifier
          const int year = first + s;
          // wide counts the identifier columns lost to the year. Ring-width lines keep eight
          // identifier columns, so a six-character id survives even when two are lost; only the
          // six-column index identifier is shortened, to five or four characters.
          const int wide = year <= -1000 && year != -1000 && year >= -9999 ? 1 : (year < -999 ? 2 : 0);
          std::string want = s == 0 ? "RT0042" : "RT0043";
          want.resize(static_cast<std::size_t>(index ? 6 - wide : 6), ' ');
          EXPECT_EQ(r.id, pad(want, 8)) << year;
          for (int k = 0; k < len; ++k) {
            // Writing rounds to the nearest thousandth, so a value can come back up to 0.0005 off,
            // plus single-precision slack.
            EXPECT_NEAR(r.x[k], x[k], 0.0005f + kernel::tol_sngl);
            if (index) {
              EXPECT_EQ(r.cnt[k], cnt[k]);
            }
          }
        }
        EXPECT_EQ(r.next(index ? "ir" : "mr"), -999);
      }
  }
}

TEST(TrrwRead, TextLinesGoToTitleHeaderAndConsole) {
  TempDir d;
  const std::string f = d.file("t.rwl");
  testing_support::write_file(f,
                              "SITE    1 First header line\n"
                              "SITE    2 Second header\n"
                              "SITE    3 Third header\n"
                              "SITE    4 Fourth\n"
                              "AAA     1500   100   999\n"
                              "later text A\n"
                              "later text B\n"
                              "BBB     1500   100   999\n");
  ConsoleCapture con;
  ASSERT_TRUE(kernel::uopen(eunit, d.file("echo.txt"), kernel::Open::fresh));
  Reader r(f);
  // The four SITE lines come before any data and are text lines. The first sets the title, the
  // first three set hdr, and all four are echoed; the fourth is stored nowhere.
  ASSERT_EQ(r.next("mr", eunit), 1);
  EXPECT_EQ(r.title, pad("SITE    1 First header line", 80));
  EXPECT_EQ(r.hdr[0], pad("SITE    1 First header line", 85));
  EXPECT_EQ(r.hdr[1], pad("SITE    2 Second header", 85));
  EXPECT_EQ(r.hdr[2], pad("SITE    3 Third header", 85));
  // Text lines between series replace only as many header lines as there are, so hdr[2] keeps the
  // earlier third line.
  ASSERT_EQ(r.next("mr", eunit), 1);
  EXPECT_EQ(r.id, "BBB     ");
  EXPECT_EQ(r.title, pad("later text A", 80));
  EXPECT_EQ(r.hdr[0], pad("later text A", 85));
  EXPECT_EQ(r.hdr[1], pad("later text B", 85));
  EXPECT_EQ(r.hdr[2], pad("SITE    3 Third header", 85));
  EXPECT_EQ(r.next("mr", eunit), -999);
  // The call that reaches end of file blanks the title.
  EXPECT_EQ(r.title, pad("", 80));
  kernel::uclose(eunit);
  // On the console each text line is indented one space and padded to 80 columns, under a "title
  // of data:" heading printed for each group of text lines.
  const std::string console = "\n title of data:\n " + pad("SITE    1 First header line", 80) + "\n" +
                              " " + pad("SITE    2 Second header", 80) + "\n" +
                              " " + pad("SITE    3 Third header", 80) + "\n" +
                              " " + pad("SITE    4 Fourth", 80) + "\n" +
                              "\n title of data:\n " + pad("later text A", 80) + "\n" +
                              " " + pad("later text B", 80) + "\n";
  EXPECT_EQ(con.text(), console);
  // the echo unit gets the same lines, its heading at column 10
  std::string echoed = console;
  // The first heading with its newlines is 17 characters and is swapped for the column-10 form.
  // The second is matched without its trailing newline, so only 16 characters are replaced.
  echoed.replace(0, 17, "\n         title of data:\n");
  const auto second = echoed.find("\n title of data:");
  echoed.replace(second, 16, "\n         title of data:");
  EXPECT_EQ(testing_support::read_file(d.file("echo.txt")), echoed);
}

TEST(TrrwReadDeathTest, TwentySixthTextLineStops) {
  TempDir d;
  const std::string f = d.file("many.rwl");
  std::string text;
  for (int k = 1; k <= 26; ++k) text += "text line " + std::to_string(k) + "\n";
  text += "AAA     1500   100   999\n";
  testing_support::write_file(f, text);
  EXPECT_EXIT(
      {
        kernel::set_console(nullptr, stderr);
        Reader r(f);
        r.next("mr");
        std::exit(0);
      },
      testing::ExitedWithCode(1), "sbr trrw:  over 25 text lines");
  // 25 text lines are accepted
  testing_support::write_file(f, text.substr(text.find("text line 2\n")));
  ConsoleCapture con;
  Reader r(f);
  EXPECT_EQ(r.next("mr"), 1);
}

// Capacity: a series longer than x holds is counted to its end but only the
// first maxlen values are stored (runs under AddressSanitizer too).
TEST(TrrwRead, LongSeriesStopsStoringAtCapacity) {
  std::vector<float> x(6000);
  // Values cycle through 0.001 .. 0.900, so each fits the four-column thousandths field.
  for (int k = 0; k < 6000; ++k) x[static_cast<std::size_t>(k)] = 0.001f * static_cast<float>(1 + k % 900);
  std::vector<int> cnt(6000, 2);
  Writer w;
  w.put("mw", "LONG", -3000, x);
  // Both series are in one file: the Reader switches from "mr" to "ir" between calls and continues
  // from where the first series ended.
  w.put("iw", "LONGI", 1, x, cnt);
  w.text();
  for (int cap : {kernel::maxlen, 17}) {
    Reader r(w.path, cap);
    EXPECT_EQ(r.next("mr"), 6000);
    EXPECT_EQ(r.first, -3000);
    // With cap 17 only x[0..16] exist; the returned 6000 is the full length while storage stops at
    // cap, and cap - 1 is the last stored slot.
    EXPECT_FLOAT_EQ(r.x[static_cast<std::size_t>(cap - 1)], x[static_cast<std::size_t>(cap - 1)]);
    EXPECT_EQ(r.next("ir"), 6000);
    EXPECT_EQ(r.first, 1);
    EXPECT_FLOAT_EQ(r.x[static_cast<std::size_t>(cap - 1)], x[static_cast<std::size_t>(cap - 1)]);
    EXPECT_EQ(r.cnt[static_cast<std::size_t>(cap - 1)], 2);
    EXPECT_EQ(r.next("ir"), -999);
  }
}

std::string block_line(const std::string& text) {
  // Text over 79 characters is cut so that the '#' always lands in column 80, which marks a
  // self-described block title line.
  std::string s = pad(text, 80);
  s[79] = '#';
  return s;
}

// w must be at least s.size(); rjust("12", 8) is six spaces and "12".
std::string rjust(const std::string& s, std::size_t w) { return std::string(w - s.size(), ' ') + s; }

// A descriptor line: count in columns 3-10, first year in 13-20, layout from 23.
std::string descriptor(int n, int first, const std::string& layout) {
  // descriptor(8, 1850, "(6f8.3)") gives "n", a space, 8 right-aligned in eight columns, two
  // spaces, 1850 right-aligned in eight columns, two spaces, then "(6f8.3)".
  return "n " + rjust(std::to_string(n), 8) + "  " + rjust(std::to_string(first), 8) + "  " + layout;
}

TEST(TrrwRead, SelfDescribedBlockBetweenSeries) {
  TempDir d;
  const std::string f = d.file("blk.rwl");
  testing_support::write_file(f,
                              "AAA     1500   100   101   999\n" +
                              block_line("BLOCK01 Larch ring widths, site 7") + "\n" +
                              "n  this line is no title\n" +
                              descriptor(8, 1850, "(6f8.3)") + "\n" +
                              "   1.234   0.987   2.500  -9.990   0.001   1.111\n" +
                              "   0.500   0.250\n" +
                              // '#' in column 80 counts only before the first value
                              "BBB     1700   300   301\n" +
                              block_line("BBB     1710   302   999") + "\n");
  ConsoleCapture con;
  ASSERT_TRUE(kernel::uopen(eunit, d.file("echo.txt"), kernel::Open::fresh));
  Reader r(f);
  // AAA ends in 999 after two values; the next call starts at the block.
  ASSERT_EQ(r.next("mr", eunit), 2);
  // The first eight columns of the '#' line become the id. The "n  ..." line without count and
  // year fields is passed over. (6f8.3) reads six eight-column fields per line, so the eight
  // values span two lines, and -9.990 is kept as an ordinary value.
  ASSERT_EQ(r.next("mr", eunit), 8);
  EXPECT_EQ(r.id, "BLOCK01 ");
  EXPECT_EQ(r.first, 1850);
  // The title was blanked by the first call, and the block's title line does not replace it.
  EXPECT_EQ(r.title, pad("", 80));  // the block's title is not the call's title
  const float want[] = {1.234f, 0.987f, 2.5f, -9.99f, 0.001f, 1.111f, 0.5f, 0.25f};
  for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(r.x[k], want[k]);
  // The 1700 line ends at 1709 with two values and eight blank fields read as zero; the '#' line
  // after it is an ordinary data line.
  ASSERT_EQ(r.next("mr", eunit), 11);  // 300 301, eight blank fields, 302
  EXPECT_EQ(r.id, "BBB     ");
  EXPECT_FLOAT_EQ(r.x[1], 3.01f);
  EXPECT_FLOAT_EQ(r.x[9], 0.0f);
  EXPECT_FLOAT_EQ(r.x[10], 3.02f);
  EXPECT_EQ(r.next("mr", eunit), -999);
  kernel::uclose(eunit);
  // The block title is echoed only to the echo unit, on the heading's own line, while the console
  // stays empty.
  EXPECT_EQ(testing_support::read_file(d.file("echo.txt")),
            "\n         title of data:  " + block_line("BLOCK01 Larch ring widths, site 7") + "\n\n");
  EXPECT_EQ(con.text(), "");
}

TEST(TrrwRead, SelfDescribedBlockTitleAndIndexMode) {
  TempDir d;
  const std::string f = d.file("blk2.crn");
  testing_support::write_file(f,
                              block_line("first title") + "\n" +
                              "SECOND  title wins\n" +
                              descriptor(3, -12, "10f5.1") + "\n" +  // lacks parentheses: passed over
                              descriptor(3, -12, "(3f5.1)") + "\n" +
                              "  1.5 -2.0   17\n" +
                              "WIR  S1675" + fill9990(5) + " 537  2" + fill9990(4) + "\n");
  Reader r(f);
  // Each call adds one to ncall, here 4 to 5; a block does not reset it.
  r.ncall = 4;
  ASSERT_EQ(r.next("ir"), 3);
  EXPECT_EQ(r.ncall, 5);
  EXPECT_EQ(r.id, "SECOND  ");
  EXPECT_EQ(r.first, -12);
  EXPECT_FLOAT_EQ(r.x[0], 1.5f);
  EXPECT_FLOAT_EQ(r.x[1], -2.0f);
  // f5.1 places the implied decimal point before the last digit, so "   17" reads as 1.7.
  EXPECT_FLOAT_EQ(r.x[2], 1.7f);  // no decimal point: the last digit is the decimal
  EXPECT_EQ(r.hdr[0], pad("h1", 85));  // not touched by a block
  // After the block, index mode reads the following index lines with their counts as usual.
  ASSERT_EQ(r.next("ir"), 1);
  EXPECT_EQ(r.first, 1675);
  EXPECT_EQ(r.cnt[0], 2);
}

TEST(Datar, FailuresBeforeAndInsideTheValues) {
  struct Case {
    std::string body;
    int n;
    std::string message;
  };
  const Case cases[] = {
      {block_line("T") + "\nno descriptor here\n", -999, ""},
      // a short line reads as blanks; the end comes when another line is needed
      {block_line("T") + "\n" + descriptor(4, 1900, "(2f6.2)") + "\n  1.00  2.00\n", 4,
       ">> sbr datar:  unexpected end reading data\n"},
      {block_line("T") + "\n" + descriptor(4, 1900, "(4f6.2)") + "\n  1.00  2.x0  3.00  4.00\n", 4,
       ">> sbr datar:  error reading data\n"},
      {block_line("T") + "\n" + descriptor(4, 1900, "(4q6.2)") + "\n  1.00  2.00  3.00  4.00\n", 4,
       ">> sbr datar:  error reading data\n"},
  };
  for (const auto& c : cases) {
    TempDir d;
    const std::string f = d.file("bad.rwl");
    testing_support::write_file(f, c.body);
    ConsoleCapture con;
    {
      Reader r(f);
      EXPECT_EQ(r.next("mr"), c.n) << c.body;
      if (c.n == -999) {
        EXPECT_EQ(r.ncall, 1);  // the block keeps the call's count
      }
    }
    // ConsoleCapture is scoped per case, so each case's messages are compared alone.
    EXPECT_EQ(con.text(), c.message) << c.body;
  }
}

TEST(Datar, StoresAtMostMaxlenValues) {
  TempDir d;
  const std::string f = d.file("big.rwl");
  std::string body = block_line("BIG") + "\n" + descriptor(30, 1, "(10f4.0)") + "\n";
  // Each line is "7." in a four-column field followed by nine blank fields, so every tenth value
  // is 7 and the rest are zero.
  for (int l = 0; l < 3; ++l) body += "  7." + std::string(36, ' ') + "\n";
  testing_support::write_file(f, body);
  Reader r(f, 12);
  EXPECT_EQ(r.next("mr"), 30);  // the caller sees the true length and reports the capacity
  EXPECT_FLOAT_EQ(r.x[0], 7.0f);
  // x[10] is the first value of the second line. x[11] is a blank field, the last slot inside the
  // capacity of 12.
  EXPECT_FLOAT_EQ(r.x[10], 7.0f);
  EXPECT_FLOAT_EQ(r.x[11], 0.0f);
}

// Every ring-width file of the data set, series by series.
TEST(TrrwRealData, SeriesCountsAndSpans) {
  struct FileFacts {
    const char* name;
    int series;
    int first;
    int last;
  };
  const FileFacts files[] = {
      {"ca533.rwl", 34, 626, 1983},
      {"co021.rwl", 35, 1176, 1963},
      {"che419.rwl", 26, 1641, 2010},
      {"ausl050.rwl", 217, 302, 2008},
  };
  ConsoleCapture con;
  for (const auto& ff : files) {
    Reader r(testing_support::data_path(ff.name));
    // lo and hi start beyond any year in these files, so the first series sets both.
    int count = 0, lo = 99999, hi = -99999;
    while (r.next("mr") != -999) {
      // Every series in these files must have at least one value.
      ASSERT_GE(r.n, 1) << ff.name;
      ++count;
      lo = std::min(lo, r.first);
      // A series' last year is first + n - 1.
      hi = std::max(hi, r.first + r.n - 1);
    }
    EXPECT_EQ(count, ff.series) << ff.name;
    EXPECT_EQ(lo, ff.first) << ff.name;
    EXPECT_EQ(hi, ff.last) << ff.name;
  }
}

TEST(TrrwRealData, ValuesAgainstTheRawLines) {
  ConsoleCapture con;
  {
    // ca533: CAM011 1530..1983, "104 89 ..." and "... 68 999" (hundredths)
    Reader r(testing_support::data_path("ca533.rwl"));
    ASSERT_EQ(r.next("mr"), 1983 - 1530 + 1);
    EXPECT_EQ(r.id, "CAM011  ");
    EXPECT_EQ(r.first, 1530);
    EXPECT_FLOAT_EQ(r.x[0], 1.04f);
    EXPECT_FLOAT_EQ(r.x[9], 1.36f);
    // Index 1970 - 1530 = 440 is the value for 1970.
    EXPECT_FLOAT_EQ(r.x[1970 - 1530], 0.32f);
    EXPECT_FLOAT_EQ(r.x[1983 - 1530], 0.68f);
  }
  {
    // ausl050: three header lines, then KTE104B 836..1382 in thousandths
    Reader r(testing_support::data_path("ausl050.rwl"));
    ASSERT_EQ(r.next("mr"), 1382 - 836 + 1);
    EXPECT_EQ(r.id, "KTE104B ");
    EXPECT_EQ(r.first, 836);
    EXPECT_FLOAT_EQ(r.x[0], 2.067f);
    EXPECT_FLOAT_EQ(r.x[4], 2.193f);  // 840, the first full decade
    EXPECT_FLOAT_EQ(r.x[1382 - 836], 0.102f);
    EXPECT_TRUE(starts(r.title, "CMT17  1 Cradle Mountain 1,700 Year Update")) << r.title;
    EXPECT_TRUE(starts(r.hdr[0], "CMT17  1 Cradle Mountain 1,700 Year Update"));
    EXPECT_TRUE(starts(r.hdr[1], "CMT17  2 Australia    King Billy Pine"));
    EXPECT_TRUE(starts(r.hdr[2], "CMT17  3 Kathryn Allen   Val LaMarche"));
    // Columns 81..85 of the stored header line are blank padding.
    EXPECT_EQ(r.hdr[2].substr(80), "     ");
  }
  {
    // che419: identifier touching the year, text after column 72, internal -999
    Reader r(testing_support::data_path("che419.rwl"));
    ASSERT_EQ(r.next("mr"), 2010 - 1854 + 1);
    EXPECT_EQ(r.id, "RCS0302a");
    EXPECT_EQ(r.first, 1854);
    EXPECT_FLOAT_EQ(r.x[0], 1.34f);
    EXPECT_FLOAT_EQ(r.x[1865 - 1854], -9.99f);  // "1860 ... -999": a missing value
    EXPECT_FLOAT_EQ(r.x[2010 - 1854], 0.47f);
  }
  {
    // Wirpipo.crn: one index chronology with its sample depth
    Reader r(testing_support::data_path("Wirpipo.crn"));
    // 1997 - 1675 + 1 = 323 yearly index values.
    ASSERT_EQ(r.next("ir"), 1997 - 1675 + 1);
    EXPECT_EQ(r.first, 1675);
    EXPECT_FLOAT_EQ(r.x[0], 0.537f);
    EXPECT_EQ(r.cnt[0], 2);
    EXPECT_FLOAT_EQ(r.x[1997 - 1675], 1.293f);
    // The last count read from the file is 19 for 1997, the index chronology's sample depth.
    EXPECT_EQ(r.cnt[1997 - 1675], 19);
    EXPECT_TRUE(starts(r.hdr[0], "WIR   Std: Wilson Ranch PIPO"));
    EXPECT_EQ(r.next("ir"), -999);
  }
}

}  // namespace
