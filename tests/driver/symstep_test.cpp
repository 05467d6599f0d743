// symmetry_step on the year table: only under the adaptive power, the
// column adjusted over the years with depth, the table on request.
#include "driver/symstep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/trnoracle.h"
#include "driver/chronstage.h"
#include "driver/run.h"
#include "signal/fixture.h"
#include "state/commands.h"
#include "state/yeartable.h"

namespace {

using driver::stdcol;

// A skewed chronology of `nyrs` years from 1601 in the std column, the first
// and last years without series.
struct Year {
  // Captures the report; finish() must run before report is read.
  sigtest::Capture cap;
  std::vector<double> x;
  std::vector<int> depth;
  driver::ChronWork w;  // the chronologies' work of the data set
  // The year table covers 1601 to 1601 + nyrs - 1, which is 1720 for the default 120 years, the
  // first and last year the table row prints.
  explicit Year(int transform, int nyrs = 120) {
    driver::Run& r = driver::run();
    options::table()[options::transform] = transform;
    r.first = 1601;
    r.nyrs = nyrs;
    r.last = 1601 + nyrs - 1;
    for (int i = 1; i <= nyrs; ++i) {
      const double z = std::sin(1.3 * i) + 0.7 * std::cos(0.31 * i * i);
      const bool empty = i == 1 || i == nyrs;
      // Dividing by 3.375 = 1.5 cubed maps z = 0 to 1; cubing 1.5 + 0.6 z skews the values to the
      // right, giving the adjustment something to remove.
      const float v = empty ? 1.0f : static_cast<float>(std::pow(1.5 + 0.6 * z, 3) / 3.375);
      driver::tsi2().crntab(i, stdcol) = v;
      // The program sees depths of 3 to 6, while the oracle only needs 1 or 0 to know which years
      // count; the empty end years have 0 in both.
      w.depth[static_cast<std::size_t>(i - 1)] = empty ? 0 : 3 + i % 4;
      x.push_back(v);
      depth.push_back(empty ? 0 : 1);
    }
  }
  // Every cell goes back to missing and the options to their reset values, so each Year, including
  // each loop pass, starts from a clean table.
  ~Year() {
    options::table().reset();
    for (float& c : driver::tsi2().cells) c = kernel::missing;
  }
  std::vector<double> column() const {
    std::vector<double> v;
    for (std::size_t i = 1; i <= x.size(); ++i) v.push_back(driver::tsi2().crntab(static_cast<int>(i), stdcol));
    return v;
  }
};

}  // namespace

TEST(SymmetryStep, OnlyTheAdaptivePowerAdjusts) {
  for (int transform : {0, 1, 3, 5}) {
    Year y(transform);
    driver::symmetry_step(y.w, stdcol, true);
    y.cap.finish();
    // Under codes 0, 1, 3 and 5 the column must come back bit for bit unchanged, with nothing
    // written to the report.
    EXPECT_EQ(y.column(), y.x) << transform;
    EXPECT_EQ(y.cap.report, "") << transform;
  }
}

TEST(SymmetryStep, AdjustsTheColumnAndWritesTheTableOnRequest) {
  for (bool table : {true, false}) {
    Year y(4);
    int cycle = 0;
    const auto want = trnoracle::symmetry(y.x, y.depth, cycle);
    // A positive cycle count shows that the oracle really did adjust the series, so the comparison
    // below is not between two unchanged columns.
    ASSERT_GT(cycle, 0);
    driver::symmetry_step(y.w, stdcol, table);
    y.cap.finish();
    const auto got = y.column();
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 2e-4) << i;
    // The end years have no series and keep exactly 1.0.
    EXPECT_EQ(got.front(), 1.0);
    EXPECT_EQ(got.back(), 1.0);
    if (!table) {
      EXPECT_EQ(y.cap.report, "");
      continue;
    }
    // The table's moments cover only the years with depth, computed from the adjusted column the
    // program wrote.
    const auto m = trnoracle::moments(trnoracle::used(got, y.depth), true);
    char line[128];
    std::snprintf(line, sizeof line, "%7d%8d%8d %8.3f%8.3f%9.3f%11.3f%9.3f%9.3f", 1601, 1720, 120, m.mean, m.sd, m.skew,
                  m.kurt, m.sens, m.ac1);
    EXPECT_EQ(y.cap.report,
              "\n |-------------------- final adjusted chronology statistics --------------------|\n\n"
              "  first    last    total    mean    stdrd    skew    kurtosis    mean    serial\n"
              "   year    year    years   index     dev     coeff     coeff     sens     corr\n" +
                  std::string(line) + "\n");
  }
}
