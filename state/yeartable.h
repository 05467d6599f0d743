// yeartable: the year table tsi2 of the data file in work, one row per year
// from the chronology stages on (one row per series during transformation).
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <vector>

#include "kernel/consts.h"
#include "kernel/lazyalloc.h"
#include "kernel/matview.h"

namespace driver {

// The columns of the year table from the chronology stages on.
constexpr int numcol = 1;   // sample depth (series in the year)
constexpr int segcol = 2;   // mean segment length
constexpr int agecol = 3;   // mean age
constexpr int rawcol = 4;   // raw chronology
constexpr int stdcol = 5;   // standard chronology
constexpr int rescol = 6;   // residual chronology
constexpr int kvlcol = 7;   // arstan chronology
constexpr int rcsyr = 8;    // regional curve: age (years from the pith)
constexpr int rcsnum = 9;   // regional curve: series of the age
constexpr int rcscol = 10;  // regional curve: mean of the age
constexpr int sigcol = 11;  // regional curve: signal-free chronology
constexpr int crvcol = 12;  // regional curve: the fitted curve
constexpr int nabs = 13;    // outliers: negative, absolute
constexpr int pabs = 14;    // outliers: positive, absolute
constexpr int npct = 15;    // outliers: negative, per cent of the series
constexpr int ppct = 16;    // outliers: positive, per cent of the series

// tsi2: the year table, 5000 rows by 16 single-precision columns, column by
// column.  A column is filled with -9.99 when it is first used, so a data
// file costs the columns it uses; reset() fills again those used.
struct Tsi2 {
  static constexpr int rows = kernel::maxlen;
  static constexpr int cols = 16;
  std::vector<float, kernel::LazyAlloc<float>> cells =
      std::vector<float, kernel::LazyAlloc<float>>(static_cast<std::size_t>(rows) * cols);
  // crntab(row, col): row 1..5000, column 1..16
  float& crntab(int row, int col) {
    assert(col >= 1 && col <= cols);
    if (!made_[static_cast<std::size_t>(col - 1)]) make(col);
    return kernel::MatView<float>{cells.data(), rows, cols}(row, col);
  }
  // The whole table, every column made.
  kernel::MatView<float> view() {
    for (int c = 1; c <= cols; ++c)
      if (!made_[static_cast<std::size_t>(c - 1)]) make(c);
    return {cells.data(), rows, cols};
  }
  void reset() {
    for (int c = 1; c <= cols; ++c)
      if (made_[static_cast<std::size_t>(c - 1)]) make(c);
  }

 private:
  std::array<bool, cols> made_{};
  void make(int col) {
    std::fill_n(cells.data() + static_cast<std::size_t>(col - 1) * rows, rows, kernel::missing);
    made_[static_cast<std::size_t>(col - 1)] = true;
  }
};

inline Tsi2& tsi2() {
  static Tsi2 t;
  return t;
}

}  // namespace driver
