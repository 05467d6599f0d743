// commands: the run strings and flags of the driver, and the year table.
// Fixed-length texts are std::string of their declared length, blank padded.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kernel/consts.h"

namespace driver {

struct Commands {
  std::string samecmds = " ";              // y/Y/n/N: same commands for all data files
  std::string stcmask = "SSSTTCC ";        // site-tree-core mask (8)
  std::string stcsave = "        ";        // copy of stcmask after each log read (8)
  std::string batchmode = " ";             // y/Y in batch mode
  std::string contflag = " ";
  std::string pltflag = " ";
  std::string rdcode = "  ";               // "mr" "cr" "ir" "cd", later the stage letter
  std::string wrcode = "  ";               // "iw" or "cr"
  std::string rdsave = "  ";
  std::string pooldiag = " ";
  std::string datafile = std::string(40, ' ');  // data file in work, blank padded
  std::array<std::string, 3> hdrlines{std::string(85, ' '), std::string(85, ' '), std::string(85, ' ')};
};

inline Commands& commands() {
  static Commands c;
  return c;
}

// tsi2: the year table, 5000 rows by 16 single-precision columns, column by column.
struct Tsi2 {
  static constexpr int rows = kernel::maxlen;
  static constexpr int cols = 16;
  std::vector<float> cells = std::vector<float>(static_cast<std::size_t>(rows) * cols, kernel::missing);
  float& crntab(int row, int col) {
    return cells[static_cast<std::size_t>(row - 1) + static_cast<std::size_t>(col - 1) * rows];
  }
};

inline Tsi2& tsi2() {
  static Tsi2 t;
  return t;
}

}  // namespace driver
