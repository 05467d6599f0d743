// store: the series store of the data file in work (one for the whole run).
//
// xser is 5000 years by 1500 series of single-precision reals, column by
// column, followed directly by xwork (addressable as column 1501).  detail is
// 1502 rows by 10 integer columns (ify ily yfp itn idt ips isb icu ics cpa);
// row nseries+1 holds the first and last year of all series.  All indices are
// 1-based as the tables are described.  The store is 30 MB: never copy it.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <string>
#include <vector>

#include "kernel/consts.h"
#include "kernel/lazyalloc.h"
#include "kernel/matview.h"

namespace series {

constexpr int maxlen = kernel::maxlen;
constexpr int maxser = kernel::maxser;
constexpr int detail_rows = maxser + 2;  // leading dimension of detail

// The series-statistics table serstats: maxser rows by serstat_cols columns,
// of which the first serstat_shown are the statistics of a series as the
// reports show them (values, mean, stdev, skew, kurt, sens, ac(1)).
constexpr int serstat_cols = 12;
constexpr int serstat_shown = 7;

// Columns of detail.
enum DetailCol : int { ify = 1, ily, yfp, itn, idt, ips, isb, icu, ics, cpa };
constexpr int detail_cols = cpa;  // the last column names their number

struct Tsi1 {
  // The cells of the full capacity, made a column at a time: a column is
  // filled with -9.99 when it is first handed out (column, xser(row, col),
  // or the whole-table views for columns 1..nseries), so a data file costs
  // the columns it uses.  Every column handed out reads -9.99 where
  // nothing was written; a column never handed out is never read.
  std::vector<float, kernel::LazyAlloc<float>> cells =
      std::vector<float, kernel::LazyAlloc<float>>(static_cast<std::size_t>(maxlen) * (maxser + 1));
  std::array<int, detail_rows * detail_cols> detail_cells{};
  std::vector<std::string> idents = std::vector<std::string>(maxser, std::string(8, ' '));
  int nseries = 0;
  // Rows 1..records of detail were read from a batch detail file (before
  // the data file is read); the other rows hold the defaults.
  int records = 0;

  Tsi1() { fill_xwork(); }

  // xser(row, col): row 1..5000, col 1..1501 (1501 = xwork, made from the
  // start).  The whole table, for routines that take the store and nseries:
  // columns 1..nseries are made.
  kernel::MatView<float> xser() {
    make_through(nseries);
    return {cells.data(), maxlen, maxser + 1};
  }
  float& xser(int row, int col) {
    assert(row >= 1 && row <= maxlen);
    return column(col)[row - 1];
  }
  // Row 1 of column j, for routines that take a series as an array.
  float* column(int col) {
    assert(col >= 1 && col <= maxser + 1);
    if (col <= maxser && col > used_) make_through(col);
    return cells.data() + static_cast<std::size_t>(col - 1) * maxlen;
  }
  float* xwork() { return column(maxser + 1); }
  float* xser_data() { return xser().p; }

  kernel::MatView<int> detail() { return {detail_cells.data(), detail_rows, detail_cols}; }
  int& detail(int row, int col) { return detail()(row, col); }
  int* detail_data() { return detail_cells.data(); }

  // Sets every cell of the 1500 series columns to -9.99 (xwork is left):
  // the columns used since the last clearing are filled again.
  void clear_xser() {
    std::fill(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(maxlen) * used_, kernel::missing);
    used_ = 0;
  }
  // The row of a year once the store is aligned: row 1 is the first year of
  // all series (ify of row nseries+1).
  int row_of_year(int year) { return year - detail(nseries + 1, ify) + 1; }

  // Fresh state: every cell -9.99, detail zero, identifiers blank, no series.
  void reset() {
    clear_xser();
    fill_xwork();
    detail_cells.fill(0);
    for (auto& s : idents) s.assign(8, ' ');
    nseries = 0;
    records = 0;
  }

  // Takes series i out of the store: the later series move down one column
  // and one detail row (the row of all series with them), the last column
  // reads -9.99.  The span row is left as it stood.
  void remove(int i) {
    assert(i >= 1 && i <= nseries);
    float* c = column(i);
    float* end = column(nseries) + maxlen;  // the columns follow each other
    std::copy(c + maxlen, end, c);
    std::fill(end - maxlen, end, kernel::missing);
    auto d = detail();
    for (int r = i; r <= nseries; ++r)
      for (int k = 1; k <= 10; ++k) d(r, k) = d(r + 1, k);
    for (int k = 1; k <= 10; ++k) d(nseries + 1, k) = 0;
    idents.erase(idents.begin() + (i - 1));
    idents.emplace_back(8, ' ');
    --nseries;
  }

 private:
  // Columns 1..made_ hold -9.99 or what was written; columns used_+1..made_
  // (used_ <= made_) were cleared and not handed out since.
  int made_ = 0, used_ = 0;
  void make_through(int col) {
    col = std::clamp(col, 0, maxser);
    if (col > made_) {
      std::fill(cells.begin() + static_cast<std::ptrdiff_t>(maxlen) * made_,
                cells.begin() + static_cast<std::ptrdiff_t>(maxlen) * col, kernel::missing);
      made_ = col;
    }
    used_ = std::max(used_, col);
  }
  void fill_xwork() { std::fill_n(cells.data() + static_cast<std::size_t>(maxser) * maxlen, maxlen, kernel::missing); }
};

// The one store of the run.
inline Tsi1& store() {
  static Tsi1 s;
  return s;
}

}  // namespace series
