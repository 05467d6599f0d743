// yeartable: the year table tsi2 of the data file in work, one row per year
// from the chronology stages on (one row per series during transformation).
#pragma once

#include <algorithm>
#include <vector>

#include "kernel/consts.h"
#include "kernel/matview.h"

namespace driver {

// tsi2: the year table, 5000 rows by 16 single-precision columns, column by column.
struct Tsi2 {
  static constexpr int rows = kernel::maxlen;
  static constexpr int cols = 16;
  std::vector<float> cells = std::vector<float>(static_cast<std::size_t>(rows) * cols, kernel::missing);
  // crntab(row, col): row 1..5000, column 1..16
  float& crntab(int row, int col) { return kernel::MatView<float>{cells.data(), rows, cols}(row, col); }
  void reset() { std::fill(cells.begin(), cells.end(), kernel::missing); }
};

inline Tsi2& tsi2() {
  static Tsi2 t;
  return t;
}

}  // namespace driver
