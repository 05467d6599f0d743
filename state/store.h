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
#include "kernel/matview.h"

namespace series {

constexpr int maxlen = kernel::maxlen;
constexpr int maxser = kernel::maxser;
constexpr int detail_rows = maxser + 2;  // leading dimension of detail

// Columns of detail.
enum DetailCol : int { ify = 1, ily, yfp, itn, idt, ips, isb, icu, ics, cpa };

struct Tsi1 {
  std::vector<float> cells = std::vector<float>(static_cast<std::size_t>(maxlen) * (maxser + 1), kernel::missing);
  std::array<int, detail_rows * 10> detail_cells{};
  std::vector<std::string> idents = std::vector<std::string>(maxser, std::string(8, ' '));
  int nseries = 0;

  // xser(row, col): row 1..5000, col 1..1501 (1501 = xwork)
  kernel::MatView<float> xser() { return {cells.data(), maxlen, maxser + 1}; }
  float& xser(int row, int col) { return xser()(row, col); }
  // Row 1 of column j, for routines that take a series as an array.
  float* column(int col) {
    assert(col >= 1 && col <= maxser + 1);
    return cells.data() + static_cast<std::size_t>(col - 1) * maxlen;
  }
  float* xwork() { return column(maxser + 1); }
  float* xser_data() { return cells.data(); }

  kernel::MatView<int> detail() { return {detail_cells.data(), detail_rows, 10}; }
  int& detail(int row, int col) { return detail()(row, col); }
  int* detail_data() { return detail_cells.data(); }

  // Sets every cell of the 1500 series columns to -9.99 (xwork is left).
  void clear_xser() {
    std::fill(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(maxlen) * maxser, kernel::missing);
  }
  // The row of a year once the store is aligned: row 1 is the first year of
  // all series (ify of row nseries+1).
  int row_of_year(int year) { return year - detail(nseries + 1, ify) + 1; }

  // Fresh state: every cell -9.99, detail zero, identifiers blank, no series.
  void reset() {
    std::fill(cells.begin(), cells.end(), kernel::missing);
    detail_cells.fill(0);
    for (auto& s : idents) s.assign(8, ' ');
    nseries = 0;
  }
};

// The one store of the run.
inline Tsi1& store() {
  static Tsi1 s;
  return s;
}

}  // namespace series
