/*
 * Tests driver::read_data. It reads a data file in one of four formats into the series store,
 * scans it for gaps, writes a report on luout and console lines, and fills a per-series statistics
 * table. The fixture builders turn Fix records (identifier, first year, values in hundredths) into
 * Tucson ring-width, Tucson index, UEA CRU and compact text, so the same series can be read
 * through each reader and the resulting stores compared. run prepares the static store's detail
 * rows, unless prepare is false as in the batch tests that set their own rows. It then opens the
 * data and report units, sends the console to a file, calls read_data and gathers the report,
 * console, series count, gap count, largest mean and statistics. Death tests call run in a child
 * process that must exit with status 1, and read the console file afterwards.
 */
#include "series/trread.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <sstream>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/rawstage.h"
#include "kernel/units.h"
#include "state/logunits.h"
#include "state/store.h"
#include "support/console_script.h"
#include "support/testing.h"

namespace {

// The store the tests hand to the routines (not the program's own).
series::Tsi1& store() {
  // A single store is shared by every test here; run resets it unless it is told not to prepare.
  static series::Tsi1 s;
  return s;
}

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// One series of a fixture: identifier, first year, values in hundredths.
struct Fix {
  std::string id;
  int first;
  // In the fixtures a negative value marks a missing value, and the reader reports it as a gap.
  std::vector<int> h;
};

std::string fmt(const char* f, int a, int b = 0) {
  char buf[64];
  // A format with a single conversion simply ignores the second argument.
  std::snprintf(buf, sizeof buf, f, a, b);
  return buf;
}

// The year's slot within its decade, also for negative years: -5 % 10 is -5, plus 10 gives 5, so
// -5 is slot 5 of decade -10.
int place(int y) { return ((y % 10) + 10) % 10; }

// Tucson ring-width records in hundredths, ended by 999.
std::string tucson_rw(const std::vector<Fix>& fx) {
  std::string t;
  for (const auto& f : fx) t += testing_support::tucson_series(f.id, f.first, f.h);
  return t;
}

// Tucson index records in thousandths with counts, fillers 9990 in empty slots.
std::string tucson_ix(const std::vector<Fix>& fx) {
  std::string t;
  for (const auto& f : fx) {
    const int last = f.first + int(f.h.size()) - 1;
    // The first line starts at the decade holding the first year; for example, 1849 starts at
    // 1840.
    for (int dec = f.first - place(f.first);; dec += 10) {
      std::string line = f.id.substr(0, 6);
      line.resize(6, ' ');
      line += fmt("%4d", std::max(dec, f.first));  // the first line carries the first year
      bool ended = false;
      for (int y = dec; y < dec + 10; ++y) {
        if (y < f.first || y > last) {
          // Slots outside the series get filler 9990 with count 0. ended is set only by a slot
          // past the last year, so a series that ends in slot 9 is followed by one more line of
          // fillers only.
          line += "9990  0";
          ended = ended || y > last;
        } else {
          // Index values are in thousandths, ten times the hundredths, and each has count 7.
          line += fmt("%4d%3d", 10 * f.h[y - f.first], 7);
        }
      }
      t += line + "\n";
      if (ended) break;
    }
  }
  return t;
}

// UEA CRU records: header, then decade lines in hundredths.
std::string cru(const std::vector<Fix>& fx) {
  std::string t;
  for (const auto& f : fx) {
    const int last = f.first + int(f.h.size()) - 1;
    std::string head = f.id.substr(0, 6);
    head.resize(6, ' ');
    t += head + fmt("%4d%4d", f.first, last) + "\n";
    // Decade lines run until the one that holds the last year, and each value has count 3.
    for (int dec = f.first - place(f.first); dec <= last; dec += 10) {
      std::string line = head + fmt("%4d", std::max(dec, f.first));
      for (int y = dec; y < dec + 10; ++y)
        line += (y < f.first || y > last) ? std::string("9990  0") : fmt("%4d%3d", f.h[y - f.first], 3);
      t += line + "\n";
    }
  }
  return t;
}

// Compact blocks: exponent -2, 20 fields of 4 columns a line.
std::string compact(const std::vector<Fix>& fx) {
  std::string t;
  for (const auto& f : fx) {
    // The length and first year come in eight-column fields tagged =N and =I, then the identifier;
    // padding to 68 columns puts the format tag that follows in a fixed place.
    std::string head = fmt("%8d=N%8d=I ", int(f.h.size()), f.first) + f.id;
    head.resize(68, ' ');
    t += head + " -2(20F4.0)~\n";
    for (std::size_t k = 0; k < f.h.size(); k += 20) {
      std::string line;
      // Each data line holds at most 20 four-column fields.
      for (std::size_t i = k; i < k + 20 && i < f.h.size(); ++i) line += fmt("%4d", f.h[i]);
      t += line + "\n";
    }
  }
  return t;
}

struct ReadRun {
  // ngaps starts at -1 and datatitle is filled with '#', so a value read_data never set still
  // shows.
  int nser = 0, ngaps = -1;
  float maxmean = 0;
  std::string datatitle = std::string(85, '#');
  std::vector<float> stats = std::vector<float>(1500 * 12, 0.0f);
  std::string report, console;
  std::vector<series::Unusable> unusable;
  // stats is a column-major table with 1500 rows: row r, column c sits at (r-1) + (c-1)*1500.
  float st(int r, int c) const { return stats[(r - 1) + (c - 1) * 1500]; }
};


// Runs trread on a data file; the report and the console go to files in dir.
ReadRun run(const TempDir& dir, const std::string& data, const char* code, int printout = 2, int transform = 0,
        const char* batch = " ", bool prepare = true) {
  // Batch mode is on only when the batch flag starts with y or Y.
  const series::ReadMode mode{code, batch[0] == 'y' || batch[0] == 'Y', transform};
  std::array<std::string, 3> hdr{std::string(85, ' '), std::string(85, ' '), std::string(85, ' ')};
  auto& s = store();
  if (prepare) {
    s.reset();
    // Every row gets the transform, icu and ics set to 1, and cpa equal to its own row number.
    for (int r = 1; r <= 1500; ++r) {
      s.detail(r, series::itn) = transform;
      s.detail(r, series::icu) = s.detail(r, series::ics) = 1;
      s.detail(r, series::cpa) = r;
    }
  }
  EXPECT_TRUE(kernel::uopen(series::ludata, data, kernel::Open::old));
  EXPECT_TRUE(kernel::uopen(series::luout, dir.file("report"), kernel::Open::fresh));
  // The console goes to a file because in a death test only the parent process can check it.
  testing_support::ConsoleScript con("", dir.file("console"));  // a file: a death test's parent reads it
  ReadRun r;
  std::vector<float> work(5000);
  std::vector<int> mask(5000);
  driver::read_data(s, kernel::vec(work), kernel::vec(mask), mode, printout, hdr, r.datatitle, r.maxmean,
                    {r.stats.data(), series::maxser, 12}, r.ngaps, &r.unusable);
  r.nser = s.nseries;
  kernel::uclose(series::ludata);
  kernel::uclose(series::luout);
  r.report = read_file(dir.file("report"));
  r.console = con.text();
  return r;
}

// The report from its first gap heading on (the Tucson ring-width reader adds the header lines before it).
std::string from_gaps(const std::string& report) { return report.substr(report.find("\n |------------ series gaps")); }

// BBB01's -100 in 1851 is the single gap of this set, and AAA02's values are twice AAA01's.
const std::vector<Fix> site = {
    {"AAA01", 1850, {100, 200, 400, 300, 500}},
    {"AAA02", 1852, {200, 400, 800, 600, 1000}},
    {"BBB01", 1849, {100, 200, -100, 400, 300, 500}},
};
const char* const title3 = "FIX     1 Fixture site, hand written\nFIX     2 Nowhere   Test species\nFIX     3 A. Tester\n";

// n must not be smaller than the length of s.
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

TEST(Trread, ReportSectionsOfAFixture) {
  TempDir dir;
  write_file(dir.file("fix.rwl"), title3 + tucson_rw(site));
  const ReadRun r = run(dir, dir.file("fix.rwl"), "mr");
  const std::string rule = std::string(7, ' ') + std::string(68, '-');
  // KURTSD is a placeholder, replaced below by the two outputs the standard deviation of equal
  // kurtoses may give.
  const std::string expected =
      "\n |------------------- tree-ring series read in for processing ------------------|\n"
      "\n  data header lines:\n" +
      pad("  FIX     1 Fixture site, hand written", 87) + "\n" + pad("  FIX     2 Nowhere   Test species", 87) +
      "\n" + pad("  FIX     3 A. Tester", 87) + "\n" +
      "\n |------------ series gaps found based on any negative number found ------------|\n"
      "\n        series      ident      results of scans for gaps or missing values\n"
      "           3       BBB01          missing values found:   1 in   1 gaps\n"
      "             / 1851  1851 /\n" +
      rule + "\n" +
      "\n |------------------ statistics of raw tree-ring measurements ------------------|\n"
      "\n series   ident   frst   last   year    mean   stdev   skew   kurt   sens   ac(1)\n"
      "     1   AAA01    1850   1854      5   3.000   1.581  0.000  6.800  0.530   0.125\n"
      "     2   AAA02    1852   1856      5   6.000   3.162  0.000  6.800  0.530   0.125\n"
      "     3   BBB01    1849   1854      6   3.000   1.581  0.000  6.800  0.484   0.333\n"
      "\n       number of series read in:    3   from   1849  to   1856       8 years\n"
      "\n |---------------- summary of raw tree-ring series statistics ------------------|\n\n" +
      std::string(32, ' ') + "year    mean   stdev   skew   kurt   sens   ac(1)\n" +
      " arithmetic mean                " + "   5   4.000   2.108  0.000  6.800  0.515   0.194\n" +
      " standard deviation             " + " -99   1.732   0.913-99.000KURTSD  0.026   0.120\n" +
      " median (50th quantile)         " + "   5   3.000   1.581  0.000  6.800  0.530   0.125\n" +
      " interquartile range            " + "   0   1.500   0.791  0.000  0.000  0.023   0.104\n" +
      " minimum value                  " + "   5   3.000   1.581  0.000  6.800  0.484   0.125\n" +
      " lower hinge (25th quantile)    " + "   5   3.000   1.581  0.000  6.800  0.507   0.125\n" +
      " upper hinge (75th quantile)    " + "   5   4.500   2.372  0.000  6.800  0.530   0.229\n" +
      " maximum value                  " + "   5   6.000   3.162  0.000  6.800  0.530   0.333\n";
  // The three kurtoses are 6.8 each; summed over different positions they may
  // differ in their last bit, so their spread is either undefined or 0.
  const std::size_t k = expected.find("KURTSD");
  const std::string undefined = std::string(expected).replace(k, 6, "-99.000");
  const std::string zero = std::string(expected).replace(k, 6, "  0.000");
  EXPECT_TRUE(r.report == undefined || r.report == zero) << r.report << "\n----\n" << undefined;
  // The console gives the series count and the span of all series: 1849 to 1856 is 8 years.
  EXPECT_NE(r.console.find("\n      3 series from   1849 to   1856       8 years\n"), std::string::npos) << r.console;
  EXPECT_EQ(r.ngaps, 1);
  // The largest mean is AAA02's: (2 + 4 + 8 + 6 + 10) / 5 = 6.
  EXPECT_FLOAT_EQ(r.maxmean, 6.0f);
  EXPECT_EQ(r.datatitle, pad("FIX     1 Fixture site, hand written", 85));
  auto& s = store();
  // Row nseries+1, here 4, holds the span of all series.
  EXPECT_EQ(s.detail(4, series::ify), 1849);
  EXPECT_EQ(s.detail(4, series::ily), 1856);
  // each series from row 1 of its column, the gap still negative, -9.99 beyond
  EXPECT_FLOAT_EQ(s.xser(1, 3), 1.0f);
  // The gap stays negative in the store: BBB01's 1851 value is in row 3 as -1.0.
  EXPECT_FLOAT_EQ(s.xser(3, 3), -1.0f);
  EXPECT_FLOAT_EQ(s.xser(6, 3), 5.0f);
  EXPECT_EQ(s.xser(7, 3), -9.99f);
  EXPECT_FLOAT_EQ(s.xser(1, 2), 2.0f);
  EXPECT_EQ(s.xser(1, 4), -9.99f);
}

TEST(Trread, FourFormatsReadIntoTheSameStore) {
  // index records hold values from -0.999 to 9.989
  std::vector<Fix> fx = {site[0], {"AAA02", 1852, {200, 400, 800, 600, 990}}, {"BBB01", 1849, {100, 200, -50, 400, 300, 500}}};
  std::vector<int> longer;
  for (int i = 0; i < 47; ++i) longer.push_back(50 + (i * 37) % 211);
  // Values 20 to 24 are the years 1813 to 1817 of a series starting in 1793; five equal values in
  // a row become a gap.
  longer[20] = longer[21] = longer[22] = longer[23] = longer[24] = 123;  // a run that becomes a gap
  fx.push_back({"CCC01", 1793, longer});
  TempDir dir;
  write_file(dir.file("f.rwl"), title3 + tucson_rw(fx));
  write_file(dir.file("f.crn"), tucson_ix(fx));
  write_file(dir.file("f.cru"), cru(fx));
  write_file(dir.file("f.cmp"), compact(fx));
  const char* codes[] = {"mr", "IR", "cr", "cd"};
  const char* files[] = {"f.rwl", "f.crn", "f.cru", "f.cmp"};
  std::vector<ReadRun> runs;
  std::vector<std::vector<float>> stores;
  for (int k = 0; k < 4; ++k) {
    runs.push_back(run(dir, dir.file(files[k]), codes[k]));
    const auto& s = store();
    // The first five columns are copied, because the next run resets the store.
    stores.emplace_back(s.cells.begin(), s.cells.begin() + 5 * 5000);
    ASSERT_EQ(runs[k].nser, 4) << codes[k];
    for (int j = 1; j <= 4; ++j) {
      EXPECT_EQ(s.idents[j - 1], pad(fx[j - 1].id, 8)) << codes[k];
      EXPECT_EQ(store().detail(j, series::ify), fx[j - 1].first);
      EXPECT_EQ(store().detail(j, series::ily), fx[j - 1].first + int(fx[j - 1].h.size()) - 1);
    }
  }
  // the values: hundredths as written, the run of five equal values made negative
  for (int j = 0; j < 4; ++j)
    for (std::size_t i = 0; i < fx[j].h.size(); ++i) {
      const bool run5 = j == 3 && i >= 20 && i <= 24;
      // The run of five comes back negated; every other value is its hundredths divided by 100.
      const float want = (run5 ? -1.0f : 1.0f) * fx[j].h[i] / 100.0f;
      for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(stores[k][j * 5000 + i], want) << codes[k] << j << " " << i;
    }
  for (int k = 1; k < 4; ++k) {
    // Two gaps: BBB01's negative value and CCC01's run of equal values.
    EXPECT_EQ(runs[k].ngaps, 2);
    // The gap listing is compared from its heading on, because only the ring-width report has
    // header lines before it.
    EXPECT_EQ(from_gaps(runs[k].report), from_gaps(runs[0].report)) << codes[k];
    for (int r = 1; r <= 8; ++r)
      for (int c = 1; c <= 7; ++c) EXPECT_NEAR(runs[k].st(r, c), runs[0].st(r, c), 1e-5f) << codes[k] << r << c;
  }
  EXPECT_NE(runs[0].report.find("           4       CCC01          missing values found:   5 in   1 gaps\n"
                                "             / 1813  1817 /\n"),
            std::string::npos);
}

TEST(Trread, StatisticsAgainstAPlainMean) {
  TempDir dir;
  std::vector<Fix> fx;
  for (int j = 0; j < 41; ++j) {
    std::vector<int> h;
    // The values run from 40 to 340; series 3, 10, 17, 24, 31 and 38 get a negative sixth value.
    for (int i = 0; i < 30 + j; ++i) h.push_back(40 + (i * 53 + j * 17) % 301);
    if (j % 7 == 3) h[5] = -40;
    // Series j starts in 1700 + 3j and has 30 + j values.
    fx.push_back({fmt("S%04d", j), 1700 + 3 * j, h});
  }
  write_file(dir.file("s.rwl"), tucson_rw(fx));
  const ReadRun r = run(dir, dir.file("s.rwl"), "mr", 2);
  ASSERT_EQ(r.nser, 41);
  // per-series rows are overwritten by the summary in rows 1-8: check rows 9..41
  float maxmean = 0;
  for (int j = 0; j < 41; ++j) {
    double sum = 0;
    int n = 0;
    for (int v : fx[j].h)
      if (v >= 0) sum += v / 100.0, ++n;
    maxmean = std::max(maxmean, float(sum / n));
    if (j < 8) continue;
    // Column 1 holds the number of values used and column 2 the mean.
    EXPECT_EQ(r.st(j + 1, 1), float(n));
    EXPECT_NEAR(r.st(j + 1, 2), sum / n, 1e-5);
  }
  EXPECT_NEAR(r.maxmean, maxmean, 1e-5);
  // column heads before series 1, 20 and 40
  std::size_t heads = 0, p = 0;
  const std::string head = "\n series   ident   frst   last   year";
  std::vector<std::size_t> at;
  while ((p = r.report.find(head, p)) != std::string::npos) at.push_back(p++), ++heads;
  ASSERT_EQ(heads, 3u);
  EXPECT_NE(r.report.find("year    mean   stdev   skew   kurt   sens   ac(1)\n     1   S0000 "), std::string::npos);
  EXPECT_NE(r.report.find("year    mean   stdev   skew   kurt   sens   ac(1)\n    20   S0019 "), std::string::npos);
  EXPECT_NE(r.report.find("year    mean   stdev   skew   kurt   sens   ac(1)\n    40   S0039 "), std::string::npos);
  // without printout the table is left out
  EXPECT_EQ(run(dir, dir.file("s.rwl"), "mr", 1).report.find(head), std::string::npos);
}

TEST(Trread, OneSeriesNoGapsAndTransform) {
  TempDir dir;
  // Without a transform a zero counts as a value: the mean is (1.5 + 0 + 2.5 + 3.5) / 4.
  write_file(dir.file("one.rwl"), tucson_rw({{"ONE", 1901, {150, 0, 250, 350}}}));
  ReadRun r = run(dir, dir.file("one.rwl"), "mr");
  EXPECT_EQ(r.nser, 1);
  EXPECT_EQ(r.ngaps, 0);
  EXPECT_NE(r.report.find("\n                            --- no gaps in data found ---\n"), std::string::npos);
  EXPECT_EQ(r.report.find("summary of raw"), std::string::npos);
  EXPECT_FLOAT_EQ(r.maxmean, 1.875f);  // (1.5 + 0 + 2.5 + 3.5) / 4
  EXPECT_EQ(r.datatitle, std::string(85, ' '));
  // transformed data: zeros are missing too, and the report says so
  r = run(dir, dir.file("one.rwl"), "mr", 2, 1);
  EXPECT_EQ(r.ngaps, 1);
  EXPECT_NE(r.report.find("\n        series      ident      results"), std::string::npos);
  EXPECT_NE(r.report.find("-|\n       *** when data are transformed, zeros are also treated as missing ***\n"),
            std::string::npos);
  EXPECT_FLOAT_EQ(r.maxmean, 2.5f);
}

// Series without a usable value (no valid value above zero) are passed over:
// one console line and one report line each, the later series take their
// numbers, and each is handed back with its place and years for the detail file.
struct UnusableCase {
  const char* name;
  std::vector<int> bad;  // values of the middle series, in hundredths
  int transform;
  const char* why;
};

// Names each case by its name field in the test output.
void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class TrreadUnusable : public testing::TestWithParam<UnusableCase> {};

TEST_P(TrreadUnusable, IsLeftOutAndNamed) {
  const UnusableCase c = GetParam();
  TempDir dir;
  // NEXT has a negative value, so it appears in the gap listing, where it should carry number 2.
  write_file(dir.file("u.rwl"), tucson_rw({{"GOOD", 1901, {150, 120, 250, 350, 175, 180}},
                                           {"BAD", 1903, c.bad},
                                           {"NEXT", 1902, {140, -20, 260, 330}}}));
  const ReadRun r = run(dir, dir.file("u.rwl"), "mr", 2, c.transform);
  ASSERT_EQ(r.nser, 2);
  EXPECT_EQ(store().idents[0], "GOOD    ");
  EXPECT_EQ(store().idents[1], "NEXT    ");
  const std::string line = std::string(" *** series BAD      left out: ") + c.why + " ***\n";
  EXPECT_NE(r.console.find(line), std::string::npos) << r.console;
  EXPECT_NE(r.report.find(line), std::string::npos) << r.report;
  // the series after it is number 2 in the gap listing and in the span
  EXPECT_NE(r.report.find("           2       NEXT           missing values found:"), std::string::npos) << r.report;
  EXPECT_EQ(r.report.find("BAD      missing values"), std::string::npos);
  // The span comes from GOOD (1901-1906) and NEXT (1902-1905); the left-out BAD, which would reach
  // 1910 with eight values, does not widen it.
  EXPECT_EQ(store().detail(3, series::ify), 1901);
  EXPECT_EQ(store().detail(3, series::ily), 1906);
  ASSERT_EQ(r.unusable.size(), 1u);
  // place is BAD's position in the file, cells[0] and cells[1] are its first and last years, and
  // its icu cell keeps the prepared 1.
  EXPECT_EQ(r.unusable[0].place, 2);
  EXPECT_EQ(r.unusable[0].ident, "BAD     ");
  EXPECT_EQ(r.unusable[0].cells[0], 1903);
  EXPECT_EQ(r.unusable[0].cells[1], 1903 + static_cast<int>(c.bad.size()) - 1);
  EXPECT_EQ(r.unusable[0].cells[series::icu - 1], 1);
  EXPECT_EQ(r.report.find("nan"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Series, TrreadUnusable,
    testing::Values(UnusableCase{"Zeros", std::vector<int>(8, 0), 0, "no value is above zero"},
                    UnusableCase{"ZerosTransformed", std::vector<int>(8, 0), 1, "every value is missing"},
                    UnusableCase{"Constant", std::vector<int>(7, 125), 0, "every value is missing"},
                    // two runs: the scan makes both missing, the zeros between stay valid
                    UnusableCase{"RunsAndZeros", {80, 80, 80, 80, 80, 0, 0, 95, 95, 95, 95, 95}, 0,
                                 "no value is above zero"},
                    UnusableCase{"Negative", {-50, -60, -70}, 0, "every value is missing"}),
    [](const testing::TestParamInfo<UnusableCase>& i) { return i.param.name; });

TEST(Trread, FourEqualValuesAndOnePositiveValueAreUsable) {
  TempDir dir;
  // Four equal values are not turned missing, and a single positive value among zeros and a
  // negative value is enough to keep a series.
  write_file(dir.file("k.rwl"), tucson_rw({{"FOUR", 1901, {125, 125, 125, 125}}, {"ONE", 1901, {0, 0, -40, 3, 0}}}));
  const ReadRun r = run(dir, dir.file("k.rwl"), "mr");
  EXPECT_EQ(r.nser, 2);
  EXPECT_TRUE(r.unusable.empty());
  EXPECT_EQ(r.console.find("left out"), std::string::npos);
}

TEST(Trread, EmptyCompactBlockIsAnEmptySeries) {
  TempDir dir;
  // A block with 0=N gives a series of no values that keeps its place: its last year is one less
  // than its first, 1950 to 1949.
  write_file(dir.file("e.cmp"), compact({{"FULL", 1900, {100, 200}}}) + "       0=N    1950=I EMPTY\n" +
                                    compact({{"NEXT", 1960, {300}}}));
  const ReadRun r = run(dir, dir.file("e.cmp"), "cd");
  ASSERT_EQ(r.nser, 3);
  EXPECT_EQ(store().idents[1], "EMPTY   ");
  EXPECT_EQ(store().detail(2, series::ify), 1950);
  EXPECT_EQ(store().detail(2, series::ily), 1949);
  EXPECT_EQ(store().xser(1, 2), -9.99f);
  // The span row, row 4, ends with NEXT's 1960.
  EXPECT_EQ(store().detail(4, series::ily), 1960);
}

TEST(Trread, BatchModeKeepsTheChosenSeriesAndTheDataFileYears) {
  TempDir dir;
  write_file(dir.file("b.rwl"), tucson_rw(site));
  auto& s = store();
  s.reset();
  for (int r = 1; r <= 1500; ++r) {
    s.detail(r, series::icu) = s.detail(r, series::ics) = 1;
    s.detail(r, series::cpa) = r;
  }
  // the batch detail rows: series 2 left out; series 3 with other years and its own settings
  const int rows[3][10] = {{1850, 1854, 0, 0, 4, 2, 0, 1, 1, 1},
                           {1852, 1856, 0, 0, 4, 1, 0, 0, 1, 2},
                           {1840, 1845, 17, 500, 6, 3, 1, 1, 0, 3}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 10; ++c) s.detail(r + 1, c + 1) = rows[r][c];
  // records is the number of batch detail rows that are compared with the data file.
  s.records = 3;
  // prepare is false so that the detail rows set above are kept.
  const ReadRun r = run(dir, dir.file("b.rwl"), "mr", 2, 0, "Y", false);
  ASSERT_EQ(r.nser, 2);
  EXPECT_EQ(s.idents[0], "AAA01   ");
  EXPECT_EQ(s.idents[1], "BBB01   ");
  // the settings follow the series, cpa (column 10) too: a column left by row
  // would move to the next series on every batch rerun
  const int want2[10] = {1849, 1854, 17, 500, 6, 3, 1, 1, 0, 3};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(s.detail(2, c + 1), want2[c]) << c + 1;
  EXPECT_EQ(s.detail(3, series::ify), 1849);
  EXPECT_EQ(s.detail(3, series::ily), 1854);
  EXPECT_FLOAT_EQ(s.xser(1, 2), 1.0f);  // the series is stored from its own first year
  EXPECT_NE(r.console.find(" *** batch detail years of series BBB01    ( 1840 to 1845) differ from the data file"
                           " ( 1849 to 1854): the data file years are kept\n"),
            std::string::npos)
      << r.console;
  // AAA01's batch years match the file, so no message is printed for it.
  EXPECT_EQ(r.console.find("AAA01    ("), std::string::npos);
}

// Series beyond the records of the batch detail file (none at all on a first
// batch run) keep the defaults: there are no years to differ from.
TEST(Trread, BatchModeWithoutDetailRecordsReportsNoYears) {
  TempDir dir;
  write_file(dir.file("b.rwl"), tucson_rw(site));
  auto& s = store();
  // Row 1's years differ from AAA01's 1850-1854, but they are reported only when records is 1, so
  // that row 1 counts as a record.
  for (int records : {0, 1}) {
    s.reset();
    for (int r = 1; r <= 1500; ++r) {
      s.detail(r, series::icu) = s.detail(r, series::ics) = 1;
      s.detail(r, series::cpa) = r;
    }
    s.detail(1, series::ify) = 1851;  // a record whose years differ
    s.detail(1, series::ily) = 1854;
    s.records = records;
    const ReadRun r = run(dir, dir.file("b.rwl"), "mr", 2, 0, "Y", false);
    ASSERT_EQ(r.nser, 3);
    EXPECT_EQ(r.console.find("AAA02    ("), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find("BBB01    ("), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find(" *** batch detail years of series AAA01    ( 1851 to 1854) differ") != std::string::npos,
              records == 1)
        << r.console;
  }
}

// The gaps of each listed series of a report: series number -> first and last years.
std::map<int, std::vector<std::pair<int, int>>> gaps_of(const std::string& report) {
  std::map<int, std::vector<std::pair<int, int>>> gaps;
  std::istringstream in(report);
  std::string line;
  int ser = 0;
  while (std::getline(in, line)) {
    // The series number is read from the first 12 columns of its "missing values found" line.
    if (line.find("missing values found:") != std::string::npos) ser = std::stoi(line.substr(0, 12));
    // Gap lines start with 13 blanks and a slash. Each gap then takes 13 columns: in "/ 1851  1851
    // /" the first year is at columns 14-18 and the last at 20-24.
    if (line.rfind(std::string(13, ' ') + "/", 0) != 0) continue;
    for (std::size_t p = 14; p + 13 <= line.size(); p += 13)
      gaps[ser].push_back({std::stoi(line.substr(p, 5)), std::stoi(line.substr(p + 6, 5))});
  }
  return gaps;
}

bool in_gap(const std::vector<std::pair<int, int>>& gaps, int year) {
  // Both ends of each gap are included.
  for (auto [a, b] : gaps)
    if (a <= year && year <= b) return true;
  return false;
}

struct RealCase {
  const char* file;
  const char* code;
  int nser, first, last;
  const char* id1;
  int first1;
  float x1, x2;
};

TEST(Trread, RealFiles) {
  const RealCase cases[] = {
      {"ca533.rwl", "mr", 34, 626, 1983, "CAM011  ", 1530, 1.04f, 0.89f},
      {"co021.rwl", "mr", 35, 1176, 1963, "641114  ", 1270, 1.48f, 2.33f},
      {"che419.rwl", "mr", 26, 1641, 2010, "RCS0302a", 1854, 1.34f, 1.15f},
      {"ausl050.rwl", "mr", 217, 302, 2008, "KTE104B ", 836, 2.067f, 1.907f},
      {"Wirpipo.crn", "ir", 1, 1675, 1997, "WIR  S  ", 1675, 0.537f, 0.780f},
      {"efk-indices.cmp", "cd", 37, 1767, 1987, "EFK01   ", 1791, 0.96054f, 1.02631f},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // data_path finds the stored sample file by name.
    const ReadRun r = run(dir, testing_support::data_path(c.file), c.code);
    auto& s = store();
    ASSERT_EQ(r.nser, c.nser) << c.file;
    EXPECT_EQ(s.detail(c.nser + 1, series::ify), c.first) << c.file;
    EXPECT_EQ(s.detail(c.nser + 1, series::ily), c.last) << c.file;
    EXPECT_EQ(s.idents[0], c.id1) << c.file;
    EXPECT_EQ(s.detail(1, series::ify), c.first1) << c.file;
    EXPECT_FLOAT_EQ(s.xser(1, 1), c.x1) << c.file;
    EXPECT_FLOAT_EQ(s.xser(2, 1), c.x2) << c.file;
    EXPECT_EQ(r.report.find("nan"), std::string::npos) << c.file;
    // The span appears on the console as two seven-column years around "to".
    const std::string span = fmt("%7d to", c.first) + fmt("%7d", c.last);
    EXPECT_NE(r.console.find(fmt("\n %6d series from", c.nser) + span), std::string::npos) << c.file << r.console;
    if (std::string(c.file) == "che419.rwl") {
      // the internal -999 values are gaps: RCS0302a lacks 1865 onwards of its second decade line
      EXPECT_NE(r.report.find("           1       RCS0302a       missing values found:"), std::string::npos);
      EXPECT_NE(r.report.find("/ 1865 "), std::string::npos);
      int missing = 0;
      // The counts of all "missing values found" lines are added up; each count is the four
      // columns after the label.
      for (std::size_t p = 0; (p = r.report.find("missing values found:", p)) != std::string::npos; p += 21)
        missing += std::stoi(r.report.substr(p + 21, 4));
      EXPECT_GE(missing, 517);
      EXPECT_GT(r.ngaps, 0);
    }
    if (std::string(c.file) == "ausl050.rwl") {
      auto gaps = gaps_of(r.report);
      int eights = 0;
      for (int j = 1; j <= r.nser; ++j)
        for (int i = 1; i <= s.detail(j, series::ily) - s.detail(j, series::ify) + 1; ++i)
          if (s.xser(i, j) == -0.008f) {
            ++eights;
            const int year = s.detail(j, series::ify) + i - 1;
            EXPECT_TRUE(in_gap(gaps[j], year)) << j << " " << year;
          }
      EXPECT_EQ(eights, 6);
    }
    if (std::string(c.file) == "Wirpipo.crn") {
      EXPECT_EQ(r.report.find("data header lines"), std::string::npos);
      // A single series: the largest mean is that series' mean, statistics row 1, column 2.
      EXPECT_FLOAT_EQ(r.maxmean, r.st(1, 2));
    }
  }
}

// Runs trread in a child process that must stop with status 1; returns the console.
std::string stop_console(const std::string& text, const char* code) {
  TempDir dir;
  write_file(dir.file("data"), text);
  EXPECT_EXIT(
      {
        run(dir, dir.file("data"), code);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "");
  return read_file(dir.file("console"));
}

TEST(TrreadDeathTest, FileOfUnusableSeriesOnlyStops) {
  // Z1 has only zeros and Z2 five equal values; once both are left out nothing remains, and
  // reading stops.
  const std::string con = stop_console(tucson_rw({{"Z1", 1901, {0, 0, 0}}, {"Z2", 1901, {90, 90, 90, 90, 90}}}), "mr");
  EXPECT_NE(con.find(" *** series Z1       left out: no value is above zero ***\n"
                     " *** series Z2       left out: every value is missing ***\n"
                     " *** nc .le. 0 after reading tree-ring data\n"),
            std::string::npos)
      << con;
}

TEST(TrreadDeathTest, CapacityStops) {
  std::vector<int> big(5001, 150);
  // This overwrites the 150s, so no run of five equal values appears.
  for (int i = 0; i < 5001; ++i) big[i] = 100 + i % 97;
  const std::string too_long = "\n *** series read in exceeds maximum allowable length: LONG       5001 >  5000 max ***\n\n";
  std::string con = stop_console(tucson_rw({{"SHORT", 1000, {100, 200}}, {"LONG", 1000, big}}), "mr");
  EXPECT_NE(con.find(too_long), std::string::npos) << con;
  con = stop_console(cru({{"SHORT", 1000, {100, 200}}, {"LONG", 1000, big}}), "cr");
  EXPECT_NE(con.find(too_long), std::string::npos) << con;
  // only the UEA CRU header: the span is refused before any value is read
  con = stop_console("LONG  10006000\n", "cr");
  EXPECT_NE(con.find(too_long), std::string::npos) << con;
  con = stop_console(compact({{"LONG", 1000, big}}), "cd");
  EXPECT_NE(con.find("*** series length exceeds maximum allowable length: LONG      5001 > 5000"), std::string::npos);

  // a span of all series beyond 5000 years, after the series table
  con = stop_console(tucson_rw({{"EARLY", -900, {100, 200}}, {"LATE", 4200, {300, 400}}}), "mr");
  EXPECT_NE(con.find("\n *** total series length exceeds maximum allowable length:   5102 >   5000 max ***\n\n"),
            std::string::npos)
      << con;

  // a file without series
  con = stop_console("just a title\n", "mr");
  EXPECT_NE(con.find("\n *** nc .le. 0 after reading tree-ring data\n"), std::string::npos) << con;
  // An empty compact file prints exactly this one line, without the leading blank line.
  con = stop_console("", "cd");
  EXPECT_EQ(con, " *** nc .le. 0 after reading tree-ring data\n");
}

TEST(TrreadDeathTest, MoreSeriesThanTheStoreHolds) {
  // ca533's 34 series repeated 45 times: 1530 series
  const std::string one = read_file(testing_support::data_path("ca533.rwl"));
  std::string all;
  // 45 copies of 34 series make 1530 series, more than the 1500 columns of the store.
  for (int k = 0; k < 45; ++k) all += one;
  const std::string con = stop_console(all, "mr");
  EXPECT_NE(con.find("\n *** number of series exceeds maximum allowed:  1500 max ***\n\n"), std::string::npos);
}

}  // namespace

namespace {

TEST(TrreadDeathTest, UnknownReadCode) {
  TempDir dir;
  // The content is never parsed: the read code "xx" is rejected first.
  write_file(dir.file("data"), "anything\n");
  EXPECT_EXIT(
      {
        run(dir, dir.file("data"), "xx");
        std::exit(0);
      },
      testing::ExitedWithCode(1), "");
  EXPECT_NE(read_file(dir.file("console")).find(" *** unknown data type read code: xx\n"), std::string::npos);
}

}  // namespace
