// The series store and unit table, and the driver's work on the store around
// reading: preparing it, aligning it, completing the header lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "state/commands.h"
#include "state/yeartable.h"
#include "driver/prepare.h"
#include "kernel/consts.h"
#include "kernel/units.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "state/store.h"
#include "series/trrw.h"
#include "support/console_script.h"
#include "support/testing.h"

namespace {

// The year table the tests hand to the routines (not the program's own).
driver::Tsi2& year_table() {
  static driver::Tsi2 t;
  return t;
}

using series::store;

std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

TEST(Store, ShapesAndLeadingDimensions) {
  auto& st = store();
  st.reset();
  // xwork follows xser directly: it is column 1501
  EXPECT_EQ(&st.xser(5000, 1500) + 1, st.xwork());
  EXPECT_EQ(&st.xser(1, 1501), st.xwork());
  EXPECT_EQ(&st.xser(1, 2) - &st.xser(1, 1), 5000);
  EXPECT_EQ(&st.detail(1, series::ily) - &st.detail(1, series::ify), 1502);
  EXPECT_EQ(series::cpa, 10);
  EXPECT_EQ(st.idents.size(), 1500u);
  for (const auto& id : st.idents) ASSERT_EQ(id, "        ");
  EXPECT_EQ(st.xser(4321, 1234), -9.99f);
  st.xser(17, 3) = 2.385f;
  st.xwork()[0] = 1.25f;
  st.clear_xser();
  EXPECT_EQ(st.xser(17, 3), -9.99f);
  EXPECT_EQ(st.xwork()[0], 1.25f);  // xwork is not a series column
}

// The store and the year table are made where they are used: a cell that no
// data file wrote reads -9.99 through every way in, and clearing leaves no
// value behind, whichever way it was written.
TEST(Store, UntouchedAndClearedCellsReadMissing) {
  auto& st = store();
  st.reset();
  auto all_missing = [](const float* x) { return std::count(x, x + 5000, -9.99f) == 5000; };
  for (int j : {1, 2, 749, 1500, 1501}) EXPECT_TRUE(all_missing(st.column(j))) << j;
  EXPECT_EQ(st.xser(4999, 1499), -9.99f);
  st.nseries = 6;
  {
    const auto v = st.xser();
    for (int j = 1; j <= 6; ++j) EXPECT_TRUE(all_missing(&v(1, j))) << j;
  }
  // written through a column, a cell, the whole-table views and xwork
  st.column(2)[10] = 1.5f;
  st.xser(5000, 900) = 2.5f;
  st.xser()(1, 6) = 3.5f;
  st.xser_data()[4 * 5000 + 7] = 4.5f;  // column 5, row 8
  st.xwork()[3] = 5.5f;
  st.clear_xser();
  st.nseries = 0;
  for (int j : {2, 5, 6, 900}) EXPECT_TRUE(all_missing(st.column(j))) << j;
  EXPECT_EQ(st.xwork()[3], 5.5f);  // xwork is left by the clearing
  st.xser(1, 1200) = 6.5f;
  st.reset();
  EXPECT_TRUE(all_missing(st.column(1200)));
  EXPECT_TRUE(all_missing(st.xwork()));

  auto& tab = year_table();
  tab.reset();
  for (int c = 1; c <= 16; ++c) EXPECT_TRUE(all_missing(&tab.crntab(1, c))) << c;
  tab.crntab(5000, 3) = 1.0f;
  tab.view()(17, 16) = 2.0f;
  EXPECT_EQ(tab.crntab(17, 16), 2.0f);
  tab.reset();
  const auto v = tab.view();
  for (int c = 1; c <= 16; ++c) EXPECT_TRUE(all_missing(&v(1, c))) << c;
}

TEST(Store, UnitTableAndSmootherConstants) {
  const std::array<int, 23> units{series::lulist, series::ludata, series::luout, series::lutabs,
                                  series::lucrns, series::luaux, series::ludet, series::lutmp,
                                  series::luerrs, series::luspare[0], series::luspare[1], series::luspare[2],
                                  series::lulog, series::lukind[0], series::lukind[1], series::lukind[2],
                                  series::lukind[3], series::lukind[4], series::lukind[5], series::lukind[6],
                                  series::lukind[7], series::lukind[8], series::lukind[9]};
  const std::array<int, 23> want{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
  EXPECT_EQ(units, want);
  EXPECT_EQ(series::consts.big, 1.0e20f);
  EXPECT_EQ(series::consts.sml, 1.0e-7f);
  EXPECT_EQ(series::consts.vareps, 1.0e-3f);
  EXPECT_EQ(series::spans.span, (std::array<float, 3>{0.05f, 0.2f, 0.5f}));
}

TEST(PrepareStore, DetailDefaultsAndBlankIdentifiers) {
  auto& st = store();
  for (int row = 1; row <= series::detail_rows; ++row)
    for (int col = 1; col <= 10; ++col) st.detail(row, col) = 77;
  for (auto& id : st.idents) id = "OLDID123";
  driver::prepare_store(st, 2500);
  for (int row = 1; row <= 1500; ++row) {
    const std::array<int, 10> want{0, 0, 0, 2500, 0, 0, 0, 1, 1, row};
    for (int col = 1; col <= 10; ++col) ASSERT_EQ(st.detail(row, col), want[col - 1]) << row << " " << col;
  }
  for (int row : {1501, 1502})
    for (int col = 1; col <= 10; ++col) EXPECT_EQ(st.detail(row, col), 77);
  for (const auto& id : st.idents) ASSERT_EQ(id, "        ");
}

// Puts a series into rows 1..n of column j as reading leaves it.
void put_series(int j, int first, int last, float base) {
  auto& st = store();
  for (int r = 1; r <= last - first + 1; ++r) st.xser(r, j) = base + 0.001f * static_cast<float>(r);
  st.detail(j, series::ify) = first;
  st.detail(j, series::ily) = last;
}

TEST(AlignStore, TwoSeries1800To1900And1850To1990) {
  auto& st = store();
  st.reset();
  auto& tab = year_table();
  for (int col = 1; col <= 16; ++col)
    for (int row = 1; row <= 5000; ++row) tab.crntab(row, col) = 3.5f;
  put_series(1, 1800, 1900, 1.0f);
  put_series(2, 1850, 1990, 2.0f);
  st.nseries = 2;
  st.detail(3, series::ify) = 1800;
  st.detail(3, series::ily) = 1990;
  driver::align_store(st, year_table());

  EXPECT_EQ(st.row_of_year(1800), 1);
  EXPECT_EQ(st.row_of_year(1990), 191);
  for (int r = 1; r <= 5000; ++r) {
    // series 1 started in the first year: unchanged
    const float want1 = r <= 101 ? 1.0f + 0.001f * static_cast<float>(r) : -9.99f;
    ASSERT_EQ(st.xser(r, 1), want1) << r;
    // series 2: year 1850 is row 51, its value k+1 now in row 51+k
    const float want2 = (r >= 51 && r <= 191) ? 2.0f + 0.001f * static_cast<float>(r - 50) : -9.99f;
    ASSERT_EQ(st.xser(r, 2), want2) << r;
  }
  EXPECT_EQ(st.detail(3, series::ify), 1800);
  EXPECT_EQ(st.detail(3, series::ily), 1990);
  // the year table: columns 1-12 of the 191 years emptied, the rest untouched
  for (int col = 1; col <= 16; ++col)
    for (int row = 1; row <= 192; ++row)
      ASSERT_EQ(tab.crntab(row, col), (col <= 12 && row <= 191) ? -9.99f : 3.5f) << row << " " << col;
}

TEST(AlignStore, SingleSeriesStaysInRowOne) {
  auto& st = store();
  st.reset();
  put_series(1, -15, 20, 0.5f);
  st.nseries = 1;
  st.detail(2, series::ify) = -15;
  st.detail(2, series::ily) = 20;
  driver::align_store(st, year_table());
  for (int r = 1; r <= 36; ++r) ASSERT_EQ(st.xser(r, 1), 0.5f + 0.001f * static_cast<float>(r));
  EXPECT_EQ(st.xser(37, 1), -9.99f);
  EXPECT_EQ(st.row_of_year(20), 36);
}

TEST(AlignStore, SeriesEndingAtTheCapacity) {
  auto& st = store();
  st.reset();
  put_series(1, 1, 10, 1.0f);
  put_series(2, 4991, 5000, 2.0f);  // moved to rows 4991..5000, the last row of its column
  st.nseries = 2;
  st.detail(3, series::ify) = 1;
  st.detail(3, series::ily) = 5000;
  driver::align_store(st, year_table());
  EXPECT_EQ(st.xser(4990, 2), -9.99f);
  EXPECT_EQ(st.xser(4991, 2), 2.001f);
  EXPECT_EQ(st.xser(5000, 2), 2.01f);
  EXPECT_EQ(st.xwork()[0], -9.99f);  // nothing spilled into xwork
}

// Reads a ring-width file into the store the way reading a data file leaves
// it (every cell -9.99, series from row 1, span of all in row nseries+1),
// after the driver has prepared the store, and aligns it.
int load(const std::string& name) {
  auto& st = store();
  driver::prepare_store(st, 0);
  st.clear_xser();
  EXPECT_TRUE(kernel::uopen(series::ludata, testing_support::data_path(name), kernel::Open::old));
  std::string id(8, ' '), title(80, ' ');
  int first = 0, n = 0, ncall = 0, lo = 99999, hi = -99999, ns = 0;
  std::vector<int> cnt(series::maxlen);
  std::array<std::string, 3> hdr;
  for (;;) {
    series::trrw(id, first, n, st.column(ns + 1), cnt.data(), ncall, series::ludata, 0, "mr", title, "",
                 series::maxlen, hdr);
    if (n < 1) break;
    ++ns;
    st.idents[static_cast<std::size_t>(ns - 1)] = id;
    st.detail(ns, series::ify) = first;
    st.detail(ns, series::ily) = first + n - 1;
    lo = std::min(lo, first);
    hi = std::max(hi, first + n - 1);
  }
  kernel::uclose(series::ludata);
  st.nseries = ns;
  st.detail(ns + 1, series::ify) = lo;
  st.detail(ns + 1, series::ily) = hi;
  driver::align_store(st, year_table());
  return ns;
}

TEST(AlignStore, SmallerSecondFileLeavesNoTrace) {
  auto& st = store();
  {
    testing_support::ConsoleScript quiet;
    st.reset();
    ASSERT_EQ(load("ausl050.rwl"), 217);
    EXPECT_EQ(st.idents[216], "CML96D  ");  // the last series of the file
    ASSERT_EQ(load("ca533.rwl"), 34);
  }
  int traces = 0;
  for (int j = 35; j <= 1500; ++j) {
    ASSERT_EQ(st.idents[static_cast<std::size_t>(j - 1)], "        ") << j;
    const float* x = st.column(j);
    for (int r = 0; r < 5000; ++r) traces += x[r] != -9.99f;
    ASSERT_EQ(st.detail(j, series::ify), j == 35 ? 626 : 0);
    ASSERT_EQ(st.detail(j, series::cpa), j);
  }
  EXPECT_EQ(traces, 0);
  // CAM011, 1530..1983, sits at the rows of its years counted from 626
  EXPECT_EQ(st.idents[0], "CAM011  ");
  EXPECT_EQ(st.xser(st.row_of_year(1529), 1), -9.99f);
  EXPECT_FLOAT_EQ(st.xser(st.row_of_year(1530), 1), 1.04f);
  EXPECT_FLOAT_EQ(st.xser(st.row_of_year(1983), 1), 0.68f);
  EXPECT_EQ(st.xser(st.row_of_year(1984), 1), -9.99f);
}

TEST(CompleteHeaders, MissingLinesAreFilled) {
  std::array<std::string, 3> hdr;
  const std::string title = pad("Campito Mountain bristlecone pine, ring widths in 0.01 mm, 34 series", 85);
  struct Case {
    std::array<std::string, 3> before;
    std::array<std::string, 3> after;
  };
  const std::string l1 = "Campito Mountain bristlecone pine, ring widths in 0.01 mm,";  // columns 1-58
  const std::string given = "CAM    1 Campito Mountain                                    PILO";
  const Case cases[] = {
      {{pad("", 85), pad("", 85), pad("", 80) + "  raw"},
       {pad(l1 + "1st itrdb line missing", 85), pad(l1 + "2nd itrdb line missing", 85),
        l1 + "3rd itrdb line missing" + "  raw"}},
      {{pad(given, 85), pad("     x", 85), pad("      x", 85)},
       {pad(given, 85), pad("     x", 85), pad(given.substr(0, 58) + "3rd itrdb line missing", 85)}},
  };
  for (const auto& c : cases) {
    hdr = c.before;
    driver::complete_headers(hdr, title);
    EXPECT_EQ(hdr, c.after);
  }
}

TEST(CompleteTitle, NoTitleGivesTheFileName) {
  const std::string datafile = pad("ca533.rwl", 40);
  std::string t = pad("", 85);
  driver::complete_title(t, datafile);
  EXPECT_EQ(t, pad("ca533.rwl -- no data title -- ", 85));
  t = pad("     A title after five blanks", 85);
  driver::complete_title(t, datafile);
  EXPECT_EQ(t, pad("     A title after five blanks", 85));
}

}  // namespace
