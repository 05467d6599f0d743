// icommands: the options table of the data file in work.
//
// icom is 30 rows by 5 columns, stored column by column; option k of the menu
// lives in row k, its value in column 1 and its plot switch, parameters and
// sub-settings in columns 2-5.  Cells are named by `Cell` constants so that
// code reads table()[meanchron] rather than a bare (12,1).
//
#pragma once

#include <array>

#include "kernel/matview.h"

namespace options {

struct Cell {
  int row;
  int col;
};

constexpr int nrows = 30;
constexpr int ncols = 5;

struct Icommands {
  std::array<int, nrows * ncols> icom{};  // column-major, all zero at start

  int& at(int row, int col) { return kernel::MatView<int>{icom.data(), nrows, ncols}(row, col); }
  int at(int row, int col) const { return kernel::MatView<const int>{icom.data(), nrows, ncols}(row, col); }
  int& operator[](Cell c) { return at(c.row, c.col); }
  int operator[](Cell c) const { return at(c.row, c.col); }
  void reset() { icom.fill(0); }
};

// The one table of the run.
inline Icommands& table() {
  static Icommands t;
  return t;
}

// Named cells.
inline constexpr Cell datatype{1, 1};
inline constexpr Cell missflag{2, 1};
inline constexpr Cell gapplot{2, 2};
inline constexpr Cell transform{3, 1};
inline constexpr Cell transplot{3, 2};
inline constexpr Cell det1{4, 1};
inline constexpr Cell det1par{4, 2};
inline constexpr Cell det1plot{4, 3};
inline constexpr Cell det2{5, 1};
inline constexpr Cell det2par{5, 2};
inline constexpr Cell det2plot{5, 3};
inline constexpr Cell robdet{6, 1};
inline constexpr Cell interact{7, 1};
inline constexpr Cell indexcalc{8, 1};
inline constexpr Cell armethod{9, 1};
inline constexpr Cell arplot{9, 2};
inline constexpr Cell poolorder{10, 1};
inline constexpr Cell poolplot{10, 2};
inline constexpr Cell serorder{11, 1};
inline constexpr Cell meanchron{12, 1};
inline constexpr Cell bootplot{12, 2};
inline constexpr Cell bootstrap{12, 3};
inline constexpr Cell bootspl{12, 4};
inline constexpr Cell stabilize{13, 1};
inline constexpr Cell cpfirst{14, 1};
inline constexpr Cell cplast{14, 2};
inline constexpr Cell stcflag{15, 1};  // set to 0 when option 15 is answered; the mask is commands().stcmask
inline constexpr Cell rbarwin{16, 1};
inline constexpr Cell rbarlap{16, 2};
inline constexpr Cell rbarplot{16, 3};
inline constexpr Cell printout{17, 1};
inline constexpr Cell savefmt{18, 1};
inline constexpr Cell sumplots{19, 1};
inline constexpr Cell standdyn{20, 1};
inline constexpr Cell rmwindow{20, 2};
inline constexpr Cell pgcthresh{20, 3};
inline constexpr Cell sethresh{20, 4};
inline constexpr Cell standplot{20, 5};

}  // namespace options
