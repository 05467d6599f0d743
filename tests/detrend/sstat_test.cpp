// sstat: the seven statistics of every series, listed per series, and the
// eight-row summary over all series, against the moments and Tukey's summary
// computed plainly in trnoracle.h.  The tables are small: maxlen and maxser
// are only leading dimensions.
#include "detrend/sstat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support/trnoracle.h"
#include "kernel/units.h"
#include "support/testing.h"

namespace {

// maxlen and maxser are the leading dimensions of the tables, and unit is the file unit the report
// is written to.
constexpr int maxlen = 400, maxser = 60, unit = 41;

// Series i spans first[i] .. first[i] + len[i] - 1; values of indices near 1.
struct Store {
  // x holds maxlen rows by maxser series, column by column. The -9.99 fill marks rows outside a
  // series.
  std::vector<float> x = std::vector<float>(static_cast<std::size_t>(maxlen) * maxser, -9.99f);
  std::vector<float> serstats = std::vector<float>(static_cast<std::size_t>(maxser) * 12, 0.0f);
  // detail has maxser + 2 rows. Row nseries + 1 holds the first and last year over all series.
  std::vector<int> detail = std::vector<int>(static_cast<std::size_t>(maxser + 2) * 10, 0);
  std::vector<std::string> idents;
  std::vector<std::vector<double>> values;
  int nseries = 0;

  // A first pass finds the earliest first year (lo) and the latest last year (hi), and row 0
  // stands for year lo. With firsts 1901, 1880, 1950 and lengths 100, 101, 150, lo is 1880, hi is
  // 2099, and series 1 starts at row 21.
  Store(const std::vector<int>& first, const std::vector<int>& len) : nseries(static_cast<int>(first.size())) {
    std::mt19937 gen(77);
    int lo = first[0], hi = first[0] + len[0] - 1;
    for (int i = 0; i < nseries; ++i) {
      lo = std::min(lo, first[i]);
      hi = std::max(hi, first[i] + len[i] - 1);
    }
    for (int i = 0; i < nseries; ++i) {
      det(i + 1, 1) = first[i];
      det(i + 1, 2) = first[i] + len[i] - 1;
      // The eight-character ident is matched against columns 9 to 16 of a report row.
      idents.push_back("S" + std::to_string(1000 + i) + "abc");  // 8 characters
      std::vector<double> v;
      for (int k = 0; k < len[i]; ++k) {
        const float u = static_cast<float>(gen()) / 4294967296.0f;
        // u² crowds values toward 0.6, so every series is skewed. The sine adds at most 0.1 either
        // way, keeping values within 0.5 to 1.5.
        const float val = 0.6f + 0.8f * u * u + 0.1f * std::sin(0.5f * static_cast<float>(k + i));
        x[static_cast<std::size_t>(first[i] - lo + k) + static_cast<std::size_t>(i) * maxlen] = val;
        v.push_back(val);
      }
      values.push_back(v);
    }
    det(nseries + 1, 1) = lo;
    det(nseries + 1, 2) = hi;
  }
  // Both accessors are 1-based and column-major, matching the leading dimensions passed to sstat.
  int& det(int r, int c) { return detail[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * (maxser + 2)]; }
  float stat(int r, int c) const { return serstats[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * maxser]; }

  // The report lines of one call.
  std::vector<std::string> report(int printout) {
    // The unit is opened fresh and closed after sstat, then the file is read back as lines.
    testing_support::TempDir dir;
    const std::string path = dir.file("out");
    EXPECT_TRUE(kernel::uopen(unit, path, kernel::Open::fresh));
    detrend::sstat(x, serstats, detail, idents, nseries, maxlen, maxser, unit, printout);
    kernel::uclose(unit);
    return testing_support::read_lines(path);
  }
};

// The seven statistics of a series by the oracle: n, mean, sd, skew, kurt, sens, ac(1).
std::vector<double> seven(const std::vector<double>& v) {
  const trnoracle::Moments m = trnoracle::moments(v);
  return {static_cast<double>(v.size()), m.mean, m.sd, m.skew, m.kurt, m.sens, m.ac1};
}

// from and to are 1-based inclusive columns. atof gives 0 for a field without a number.
double field(const std::string& line, int from, int to) { return std::atof(line.substr(from - 1, to - from + 1).c_str()); }

// Fields of the per-series row: columns of n, mean, sdev, skew, kurt, sens, ac(1).
constexpr int row_cols[7][2] = {{30, 36}, {37, 44}, {45, 52}, {53, 59}, {60, 66}, {67, 73}, {74, 81}};

int count(const std::vector<std::string>& lines, const std::string& text) {
  int c = 0;
  for (const auto& l : lines) c += testing_support::contains(l, text) ? 1 : 0;
  return c;
}

const std::string series_head = " series   ident   frst   last   year    mean   stdev   skew   kurt   sens   ac(1)";
const std::string summary_head = "|---------------- summary of single tree-ring series statistics ---------------|";

TEST(Sstat, RowsAreTheMomentsOfEachSeries) {
  Store s({1901, 1880, 1950}, {100, 101, 150});
  const std::vector<std::string> lines = s.report(2);
  for (int i = 1; i <= 3; ++i) {
    const std::vector<double> want = seven(s.values[i - 1]);
    std::string row;
    for (const auto& l : lines)
      if (l.size() > 16 && l.substr(8, 8) == s.idents[i - 1]) row = l;
    ASSERT_FALSE(row.empty()) << i;
    EXPECT_EQ(static_cast<int>(field(row, 2, 6)), i);
    EXPECT_EQ(static_cast<int>(field(row, 17, 22)), s.det(i, 1));
    EXPECT_EQ(static_cast<int>(field(row, 23, 29)), s.det(i, 2));
    // Values print with three decimals, so a rounding error of up to 0.0005 is allowed, plus a
    // small slack.
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(field(row, row_cols[k][0], row_cols[k][1]), want[k], 0.0005 + 1e-6) << i << " " << k;
  }
}

TEST(Sstat, SummaryRowsAreMomentsAndHingesOfTheColumns) {
  Store s({1901, 1880, 1950, 1899, 1930, 1910, 1960}, {100, 101, 150, 77, 64, 120, 33});
  // Printout 1 writes no per-series rows and a single summary heading.
  const std::vector<std::string> lines = s.report(1);
  EXPECT_EQ(count(lines, series_head), 0);
  EXPECT_EQ(count(lines, summary_head), 1);
  for (int k = 1; k <= 7; ++k) {
    std::vector<double> col;
    for (const auto& v : s.values) col.push_back(seven(v)[k - 1]);
    const trnoracle::Summary t = trnoracle::tukey(col);
    double mean = 0, ss = 0;
    for (double c : col) mean += c / static_cast<double>(col.size());
    for (double c : col) ss += (c - mean) * (c - mean);
    // The standard deviation divides by n − 1, which is 6 for these seven series.
    const double want[8] = {mean, std::sqrt(ss / static_cast<double>(col.size() - 1)), t.median, t.iqr, t.min,
                            t.lhinge, t.uhinge, t.max};
    for (int r = 1; r <= 8; ++r) EXPECT_NEAR(s.stat(r, k), want[r - 1], 2e-5 * std::max(1.0, std::fabs(want[r - 1]))) << "row " << r << " column " << k;
  }
}

TEST(Sstat, CountColumnOfThreeSeriesRoundsTheMeanAndTruncatesTheRest) {
  // 100, 101, 150 years: mean 117.0, standard deviation 28.6, median 101,
  // hinges 100.5 and 125.5 (the medians of the lower and upper two)
  Store s({1901, 1880, 1950}, {100, 101, 150});
  const std::vector<std::string> lines = s.report(1);
  const int want[8] = {117, 28, 101, 25, 100, 100, 125, 150};
  const char* labels[8] = {"arithmetic mean", "standard deviation", "median (50th quantile)", "interquartile range",
                           "minimum value", "lower hinge (25th quantile)", "upper hinge (75th quantile)",
                           "maximum value"};
  for (int r = 0; r < 8; ++r) {
    std::string row;
    for (const auto& l : lines)
      if (l.rfind(std::string(" ") + labels[r], 0) == 0) row = l;
    ASSERT_FALSE(row.empty()) << labels[r];
    // Columns 33 to 36 hold the count column's summary value.
    EXPECT_EQ(static_cast<int>(field(row, 33, 36)), want[r]) << labels[r];
  }
}

TEST(Sstat, OneSeriesIsListedWithoutSummary) {
  Store s({1920}, {55});
  // With one series the summary is not printed, yet serstats row 1 still carries the series' own
  // seven statistics.
  const std::vector<std::string> lines = s.report(2);
  EXPECT_EQ(count(lines, series_head), 1);
  EXPECT_EQ(count(lines, summary_head), 0);
  const std::vector<double> want = seven(s.values[0]);
  for (int k = 1; k <= 7; ++k) EXPECT_NEAR(s.stat(1, k), want[k - 1], 2e-5 * std::max(1.0, std::fabs(want[k - 1]))) << k;
}

TEST(Sstat, TheHeaderStandsBeforeSeriesOneAndEveryTwentieth) {
  std::vector<int> first(45, 1900), len(45, 40);
  Store s(first, len);
  const std::vector<std::string> lines = s.report(2);
  std::vector<int> after;  // the series number of the row after each header
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i] == series_head) after.push_back(static_cast<int>(field(lines[i + 1], 2, 6)));
  // The header is printed before series 1 and then before series 20 and 40 of the 45.
  EXPECT_EQ(after, (std::vector<int>{1, 20, 40}));
}

TEST(Sstat, ASeriesOfOneValueHasUndefinedStatistics) {
  Store s({1900, 1950}, {1, 30});
  const std::vector<std::string> lines = s.report(2);
  std::string row;
  for (const auto& l : lines)
    if (l.size() > 16 && l.substr(8, 8) == s.idents[0]) row = l;
  ASSERT_FALSE(row.empty());
  // A single value still has a mean, equal to that value.
  EXPECT_NEAR(field(row, 37, 44), s.values[0][0], 0.0005);
  // Columns sdev through ac(1) print -99.000, because one value gives them no spread or pairs.
  for (int k = 2; k < 7; ++k) {
    const std::string cell = row.substr(row_cols[k][0] - 1, row_cols[k][1] - row_cols[k][0] + 1);
    EXPECT_NE(cell.find("-99.000"), std::string::npos) << k << " [" << cell << "]";
  }
}

}  // namespace
