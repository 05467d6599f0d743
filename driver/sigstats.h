// sigstats: the signal-statistics block of the road of one data file, run at
// four levels (1 raw, 2 transformed, 3 detrended, 4 prewhitened).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kernel/matview.h"
#include "kernel/consts.h"
#include "kernel/lazyalloc.h"
#include "signal/runr.h"

namespace driver {

// What the block keeps for the whole run.
struct Sigstats {
  // the all-series rbar of the last level that computed it (robsum's rbar)
  float allrbar = 0;
  // running rbar tables of the four levels (raw, trn, ind, res), each
  // 5000 rows by 7 columns, column by column; rows 1..nseg are valid (the
  // tables read zero where nothing was written, and cost only what is)
  using Table = std::vector<float, kernel::LazyAlloc<float>>;
  std::array<Table, 4> tabs{Table(static_cast<std::size_t>(kernel::maxlen) * signals::segcols),
                            Table(static_cast<std::size_t>(kernel::maxlen) * signals::segcols),
                            Table(static_cast<std::size_t>(kernel::maxlen) * signals::segcols),
                            Table(static_cast<std::size_t>(kernel::maxlen) * signals::segcols)};
  // segments of the last running rbar; 0 at the start of every data file
  int nseg = 0;
  // segments of each level's own running rbar in this data file (0: none)
  std::array<int, 4> levelseg{};
  // the running rbar table of a level (1-4) and its segment count
  kernel::MatView<float> seg(int level) { return {kernel::vec(tabs)(level).data(), kernel::maxlen, signals::segcols}; }
  int& segs(int level) { return kernel::vec(levelseg)(level); }
  float& tab(int level, int row, int col) { return seg(level)(row, col); }
};

Sigstats& sigstats();

// signal_block: rbar, the common-period analysis (when cpfirst and cplast
//   are both set: tree numbers from the site-tree-core mask at levels 1-3,
//   level 4 keeping those of the last earlier level; the level's heading;
//   comper), running rbar with its file, at `level` 1-4, on the series store.
//   Level 1 starts a data file: it sets the segment counts to 0 first, and
//   draws the spaghetti plot of the raw series when `sumplots` is 1 or 3 and
//   `meanchron` is 0.
void signal_block(int level);

// The running rbar file of a level: a header line and one line per segment,
// TAB separated, made fresh on luaux under `name`.
void write_rbar_file(const std::string& name, int level);

}  // namespace driver
