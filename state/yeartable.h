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
