// A batch detrending pass on a series whose curve stays not positive even as
// the mean line: the series is named, handed to the caller and taken out of
// the store, the later series move down one column, and the span of the
// store follows the series that are left.  The data file reader never stores
// such a series; the store here is filled directly.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "detrend/detrend.h"
#include "kernel/consts.h"
#include "kernel/units.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "state/store.h"
#include "support/console_script.h"
#include "support/testing.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;

struct Fix {
  std::string id;
  int first, n;
  float base;  // values base + 0.173 * (k mod 7), k = 0 .. n-1
};

// The store of the fixtures on their calendar rows (row 1 = the first year of all).
void fill_store(series::Tsi1& s, const std::vector<Fix>& fx) {
  s.nseries = static_cast<int>(fx.size());
  int first = 9999, last = -9999;
  for (const Fix& f : fx) {
    first = std::min(first, f.first);
    last = std::max(last, f.first + f.n - 1);
  }
  for (int i = 1; i <= s.nseries; ++i) {
    const Fix& f = fx[static_cast<std::size_t>(i - 1)];
    s.idents[static_cast<std::size_t>(i - 1)] = (f.id + "        ").substr(0, 8);
    s.detail(i, series::ify) = f.first;
    s.detail(i, series::ily) = f.first + f.n - 1;
    s.detail(i, series::icu) = s.detail(i, series::ics) = 1;
    for (int k = 0; k < f.n; ++k) s.xser(f.first - first + 1 + k, i) = f.base + 0.173f * static_cast<float>(k % 7);
  }
  s.detail(s.nseries + 1, series::ify) = first;
  s.detail(s.nseries + 1, series::ily) = last;
}

// One batch pass of the mean line (option 6) over the store; the console,
// the report and the store numbers of the series left out are handed back.
struct Pass {
  std::string console, report;
  std::vector<int> dropped;
};
Pass batch_pass(const TempDir& dir, series::Tsi1& s) {
  options::Icommands t;
  t[options::det1] = 6;
  t[options::det2] = 0;
  t[options::interact] = 0;
  t[options::det1plot] = 0;
  t[options::printout] = 2;
  t[options::savefmt] = 0;
  t[options::sumplots] = 0;
  detrend::PassRun run;
  run.ipass = 1;
  run.batch = true;
  run.datafile = "x.rwl";
  run.datafile.resize(40, ' ');
  Pass p;
  run.left_out = [&p](int i) { p.dropped.push_back(i); };
  EXPECT_TRUE(kernel::uopen(series::luout, dir.file("report"), kernel::Open::fresh));
  {
    testing_support::ConsoleScript con("", dir.file("console"));
    detrend::PassWork w;
    std::array<std::string, 3> hdrlines;
    std::vector<float> serstats(static_cast<std::size_t>(kernel::maxser) * 12);
    detrend::detrend(s, t, run, hdrlines, w, serstats);
  }
  kernel::uclose(series::luout);
  p.console = read_file(dir.file("console"));
  p.report = read_file(dir.file("report"));
  return p;
}

const std::string left_out = " *** series BAD      left out: its growth curve is not positive, not even the mean line ***\n";

TEST(LeftOutInBatchPass, TheSeriesGoesAndTheSpanFollowsTheOthers) {
  TempDir dir;
  // the series left out is the only one in 1890-1899: the store moves up ten rows
  series::Tsi1 s;
  fill_store(s, {{"AAA", 1900, 50, 1.25f}, {"BAD", 1890, 60, -0.75f}, {"CCC", 1905, 40, 0.85f}});
  const Pass p = batch_pass(dir, s);
  ASSERT_EQ(s.nseries, 2);
  EXPECT_EQ(p.dropped, std::vector<int>{2});
  EXPECT_NE(p.console.find(left_out), std::string::npos) << p.console;
  EXPECT_NE(p.report.find(left_out), std::string::npos) << p.report;
  EXPECT_EQ(s.idents[0], "AAA     ");
  EXPECT_EQ(s.idents[1], "CCC     ");
  EXPECT_EQ(s.idents[2], "        ");
  EXPECT_EQ(s.detail(2, series::ify), 1905);
  EXPECT_EQ(s.detail(3, series::ify), 1900);  // the span row, one row up
  EXPECT_EQ(s.detail(3, series::ily), 1949);
  EXPECT_EQ(s.detail(4, series::ify), 0);
  EXPECT_EQ(s.detail(2, series::idt), 6);
  // the indices of the mean line: value / mean, on the rows of the new span
  const auto check = [&](int col, int first, int n, float base) {
    double mean = 0;
    for (int k = 0; k < n; ++k) mean += base + 0.173 * (k % 7);
    mean /= n;
    const int row = first - 1900 + 1;
    for (int r = 1; r < row; ++r) EXPECT_EQ(s.xser(r, col), kernel::missing) << col << " " << r;
    for (int k = 0; k < n; ++k)
      EXPECT_NEAR(s.xser(row + k, col), (base + 0.173 * (k % 7)) / mean, 2e-6) << col << " " << k;
    EXPECT_EQ(s.xser(row + n, col), kernel::missing);
  };
  check(1, 1900, 50, 1.25f);
  check(2, 1905, 40, 0.85f);
  for (int r = 1; r <= 70; ++r) EXPECT_EQ(s.xser(r, 3), kernel::missing) << r;
  // "continued" after the series that ran into the negative curve
  EXPECT_NE(p.console.find(left_out + "\n first detrending of individual tree-ring series continued\n"),
            std::string::npos)
      << p.console;
}

TEST(LeftOutInBatchPass, TheLastYearsGoWithTheirSeries) {
  TempDir dir;
  series::Tsi1 s;
  fill_store(s, {{"AAA", 1900, 50, 1.25f}, {"CCC", 1905, 40, 0.85f}, {"BAD", 1920, 60, -0.75f}});
  const Pass p = batch_pass(dir, s);
  ASSERT_EQ(s.nseries, 2);
  EXPECT_EQ(p.dropped, std::vector<int>{3});
  EXPECT_EQ(s.detail(3, series::ify), 1900);
  EXPECT_EQ(s.detail(3, series::ily), 1949);
}

TEST(LeftOutInBatchPassDeathTest, TheLastSeriesEndsTheRun) {
  EXPECT_EXIT(
      {
        TempDir dir;
        series::Tsi1 s;
        fill_store(s, {{"BAD", 1890, 60, -0.75f}});
        batch_pass(dir, s);
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
