// armod on a small store: residual indices, the order options, the year-table
// outlier columns, and the layout of its report sections.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "autoregression/armod.h"
#include "autoregression/filters.h"
#include "state/commands.h"
#include "kernel/units.h"
#include "state/icommands.h"
#include "support/ar_oracle.h"
#include "state/logunits.h"
#include "state/store.h"
#include "support/testing.h"

using namespace autoregression;

namespace {

struct Tables {
  std::vector<float> crntab = std::vector<float>(static_cast<std::size_t>(5000) * 16, -9.99f);
  std::vector<float> arcoef = std::vector<float>(static_cast<std::size_t>(12) * 1500, 0.0f);
  std::vector<float> serstats = std::vector<float>(static_cast<std::size_t>(1500) * 12, 0.0f);
  std::vector<std::vector<float>> w = std::vector<std::vector<float>>(6, std::vector<float>(filter_room));
  float& ar(int r, int c) { return arcoef[static_cast<std::size_t>(r - 1 + (c - 1) * 12)]; }
  float& st(int r, int c) { return serstats[static_cast<std::size_t>(r - 1 + (c - 1) * 1500)]; }
};

// Fills the store with `nser` series from 1901, series i starting i - 1
// years later, values about 0 with persistence.
void fill(int nser, int n) {
  auto& s = series::store();
  s.reset();
  s.nseries = nser;
  // A fixed seed for the linear congruential step makes every run draw the same series; each value
  // is half the previous one plus uniform noise in [-0.2, 0.2).
  unsigned r = 2385u;
  for (int i = 1; i <= nser; ++i) {
    s.detail(i, series::ify) = 1900 + i;
    s.detail(i, series::ily) = 1900 + i + n - 1;
    s.idents[static_cast<std::size_t>(i - 1)] = ("S" + std::to_string(i) + "        ").substr(0, 8);
    float a = 0;
    for (int t = 1; t <= n; ++t) {
      r = r * 1664525u + 1013904223u;
      a = 0.5f * a + (static_cast<float>((r >> 9) % 1000u) / 1000.0f - 0.5f) * 0.4f;
      // Year t of series i goes to row i + t - 1, so row 1 is 1901 and the store is already
      // aligned.
      s.xser(i + t - 1, i) = a;
    }
  }
  // The span row: 45 series of 80 years span 1901..2024, which is 124 rows, the range the layout
  // test checks in the outlier columns.
  s.detail(nser + 1, series::ify) = 1901;
  s.detail(nser + 1, series::ily) = 1900 + nser + n - 1;
}

// Runs armod with the options given, the report captured.
std::string console;  // the console of the last run

// batch: batch mode.  The store is the program's own: the robust methods'
// scratch records (series::put_series, get_series) work on it.
std::vector<std::string> run_armod(Tables& t, int method, int serorder, int printout, int pooled, bool batch = false) {
  testing_support::TempDir dir;
  // The options and commands are local to the call; the store is the program's single store, so
  // each test's fill sets it up afresh.
  options::Icommands o;
  o[options::armethod] = method;
  o[options::serorder] = serorder;
  o[options::printout] = printout;
  driver::Commands cmd;
  cmd.datafile = dir.file("site");  // the robust methods' files go to the test's folder
  OutBooks books;
  EXPECT_TRUE(kernel::uopen(series::luout, dir.file("out"), kernel::Open::fresh));
  // The console goes to a file so it can be read back once armod returns; it is detached before
  // the read.
  kernel::set_console(nullptr, std::fopen(dir.file("console").c_str(), "w"));
  armod(series::store(), o, cmd, batch, books, kernel::MatView<float>{t.crntab.data(), 5000, 16},
        {t.w[0], t.w[1], t.w[2], t.w[3], t.w[4], t.w[5]}, kernel::MatView<float>{t.arcoef.data(), 12, 1500}, pooled,
        kernel::MatView<float>{t.serstats.data(), 1500, 12});
  kernel::uclose(series::luout);
  kernel::set_console(nullptr, nullptr);
  console = testing_support::read_file(dir.file("console"));
  // Every run's console opens with the same 47-character heading; tests inspect only what follows
  // it.
  EXPECT_EQ(console.substr(0, 47), "\n calculate individual series autoregressions\n\n");
  return testing_support::read_lines(dir.file("out"));
}

// Counts matching lines, not occurrences, so a text found twice on one line counts once.
int count(const std::vector<std::string>& lines, const std::string& text) {
  int k = 0;
  for (const auto& l : lines) k += l.find(text) != std::string::npos;
  return k;
}

TEST(Armod, PooledOrderZeroGivesTheCentredSeriesPlusOne) {
  Tables t;
  fill(2, 4);
  auto& s = series::store();
  const float v[4] = {-1.3f, -0.4f, 1.7f, 0.0f};  // mean 0
  for (int k = 0; k < 4; ++k) s.xser(1 + k, 1) = v[k];
  run_armod(t, 1, 0, 2, 0);
  EXPECT_NEAR(s.xser(1, 1), 0.0f, 1e-6f);  // -1.3 + 1 raised to 0
  EXPECT_NEAR(s.xser(2, 1), 0.6f, 1e-6f);
  EXPECT_NEAR(s.xser(3, 1), 2.7f, 1e-6f);
  EXPECT_NEAR(s.xser(4, 1), 1.0f, 1e-6f);
  EXPECT_EQ(s.xser(5, 1), -9.99f);  // outside the span
  EXPECT_EQ(s.xser(1, 2), -9.99f);
  EXPECT_EQ(t.ar(12, 1), 0.0f);
  EXPECT_EQ(t.ar(11, 1), 0.0f);
  EXPECT_EQ(t.st(1, 1), 4.0f);
  EXPECT_NEAR(t.st(1, 2), (0.0f + 0.6f + 2.7f + 1.0f) / 4, 1e-6f);
}

// Rows 1..60 of outlier columns 13-16 are preset to 2.385 so the checks below can tell armod's
// zeros from untouched cells.
TEST(Armod, ReportLayoutOfFortyFiveSeriesOfOrderSeven) {
  Tables t;
  fill(45, 80);
  for (int j = 1; j <= 60; ++j)
    for (int c = 13; c <= 16; ++c) t.crntab[static_cast<std::size_t>(j - 1 + (c - 1) * 5000)] = 2.385f;
  auto& s = series::store();
  // the first series, fitted here before armod replaces it
  std::vector<double> first;
  for (int k = 1; k <= 80; ++k) first.push_back(s.xser(k, 1));
  const oracle::Fit f = oracle::burg(first, 8, 1);
  const auto lines = run_armod(t, 1, 7, 2, 3);
  EXPECT_EQ(count(lines, "series    ident    order     rsq     t-1"), 3);  // before series 1, 20 and 40
  EXPECT_EQ(count(lines, "|---------------- individual series autoregressive coefficients ---------------|"), 1);
  std::size_t at = 0;
  while (at < lines.size() && lines[at].substr(0, 19) != "         1   S1    ") ++at;
  ASSERT_LT(at + 1, lines.size());
  // 37 leading columns plus five 8-wide coefficients give 77 characters; the 0.0015 tolerance
  // covers the three printed decimals.
  EXPECT_EQ(lines[at].size(), 77u);  // five coefficients on the first line
  EXPECT_EQ(std::stoi(lines[at].substr(21, 6)), 7);
  for (int j = 0; j < 5; ++j) EXPECT_NEAR(std::stod(lines[at].substr(37 + 8 * static_cast<std::size_t>(j), 8)), f.phi[static_cast<std::size_t>(j)], 0.0015);
  EXPECT_EQ(lines[at + 1].substr(0, 37), std::string(37, ' '));  // coefficients 6 and 7 from column 38
  // 37 + 2 * 8 = 53: the continuation line holds coefficients 6 and 7.
  EXPECT_EQ(lines[at + 1].size(), 53u);
  EXPECT_NEAR(std::stod(lines[at + 1].substr(37, 8)), f.phi[5], 0.0015);
  EXPECT_NEAR(std::stod(lines[at + 1].substr(45, 8)), f.phi[6], 0.0015);
  // summary: one row line and one continuation per statistic
  EXPECT_EQ(count(lines, "                        order     rsq     t-1     t-2     t-3   .....    t-ip"), 1);
  for (const char* label : {"   arithmetic mean        7", "   standard deviation     0", "   minimum value          7"})
    EXPECT_EQ(count(lines, label), 1) << label;
  EXPECT_EQ(count(lines, "series   ident   frst   last   year    mean   stdev   skew   kurt   sens   ac(1)"), 3);
  // the outlier columns of the data set's years are 0, the rest untouched
  for (int j = 1; j <= 124; ++j)
    for (int c = 13; c <= 16; ++c) EXPECT_EQ(t.crntab[static_cast<std::size_t>(j - 1 + (c - 1) * 5000)], 0.0f);
  for (int c = 13; c <= 16; ++c) EXPECT_EQ(t.crntab[static_cast<std::size_t>(124 + (c - 1) * 5000)], -9.99f);
  for (int i = 1; i <= 45; ++i) {
    EXPECT_EQ(s.detail(i, series::ips), 7);
    // An order of 7 leaves coefficient rows 8..10 at 0.
    for (int j = 8; j <= 10; ++j) EXPECT_EQ(t.ar(j, i), 0.0f);  // above the order
  }
}

TEST(Armod, PrintoutOneGivesOnlyTheSummaries) {
  Tables t;
  fill(5, 40);
  // Method 2 with serorder -1 and printout 1: the per-series lines are left out, and the check for
  // "     S" confirms that no identifier rows are printed.
  const auto lines = run_armod(t, 2, -1, 1, 2);
  EXPECT_EQ(count(lines, "individual series"), 0);
  EXPECT_EQ(count(lines, "statistics of prewhitened tree-ring data"), 0);
  EXPECT_EQ(count(lines, "|---------- summary statistics for robust autoregressive coefficients ---------|"), 1);
  EXPECT_EQ(count(lines, "                        order     rsq"), 1);  // orders chosen per series
  EXPECT_EQ(count(lines, "|------------- summary of prewhitened tree-ring series statistics -------------|"), 1);
  EXPECT_EQ(count(lines, "     S"), 0);
}

TEST(Armod, OneSeriesSummaries) {
  Tables t;
  fill(1, 30);
  const auto lines = run_armod(t, 1, 2, 2, 0);
  std::size_t sd = 0, res_sd = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The two labels differ in their leading blanks; rfind at 0 is a prefix test, so each index
    // keeps the last line that starts with its label.
    if (lines[i].rfind("   standard deviation", 0) == 0) sd = i;
    if (lines[i].rfind(" standard deviation", 0) == 0) res_sd = i;
  }
  ASSERT_GT(sd, 0u);
  ASSERT_GT(res_sd, 0u);
  // With one series the spread of the order and coefficients is 0, while the residual statistics
  // print -99 in every field.
  EXPECT_EQ(lines[sd], "   standard deviation     0     0.000   0.000   0.000");
  EXPECT_EQ(lines[res_sd], " standard deviation              -99 -99.000 -99.000-99.000-99.000-99.000 -99.000");
}

TEST(Armod, BatchOrderOptionsOfTheDetailTable) {
  Tables t;
  fill(4, 90);
  auto& s = series::store();
  for (int i = 1; i <= 4; ++i) s.detail(i, series::ips) = 2;
  // -1 has the order chosen by the series itself, checked against the oracle fit of series 2,
  // whose 90 years sit in rows 2..91.
  s.detail(2, series::ips) = -1;
  // Order 0 takes the pooled order passed to armod, 4 here.
  s.detail(3, series::ips) = 0;   // the pooled order
  s.detail(4, series::ips) = 12;  // above 10: the run's option
  std::vector<double> second;
  for (int k = 2; k <= 91; ++k) second.push_back(s.xser(k, 2));
  run_armod(t, 1, 1, 2, 4, true);
  EXPECT_EQ(console.substr(47), " *** series S4      : order option  12 above 10; the order option   1 is used\n");
  EXPECT_EQ(t.ar(12, 1), 2.0f);
  EXPECT_EQ(t.ar(12, 2), static_cast<float>(oracle::burg(second, 11, -1).p));
  EXPECT_EQ(t.ar(12, 3), 4.0f);
  EXPECT_EQ(t.ar(12, 4), 1.0f);
  // After the run every series carries the run's order option, 1, in the detail table, whatever it
  // held before.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.detail(i, series::ips), 1);
}

}  // namespace
