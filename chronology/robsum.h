// robsum: the mean chronology by year of the series in the store.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "chronology/steps.h"  // also declares the tables robsum takes
#include "kernel/consts.h"
#include "kernel/matview.h"

namespace chronology {

// The three generator seeds robsum sets on every call, so that every
// bootstrap of the run starts from the same state.
inline constexpr std::array<int, 3> robsum_seeds{12848, 13079, 22085};

// The yearly results of a mean chronology, row i = year first + i - 1 of its
// span (rows 1..nyrs written, later rows untouched):
//   depth   number of series present
//   segmean mean full length ily-ify+1 of the series present (0 without series)
//   agemean mean of year-ify+1 of the series present (0 without series)
//   chron   the mean, a negative mean set to 0; a year without series gets 0
//           at the raw stage (stage letter 'n'), else 1
//   sd, se  scale and standard error of the year (0 without series)
//   lo, hi  bootstrap limits, written only when `bootstrap` is 1 (0 in a
//           year without series)
struct ChronYears {
  kernel::VecView<int> depth;
  kernel::VecView<float> segmean, agemean, chron, sd, se, lo, hi;
};

// The caller's work arrays robsum uses as scratch (each at least the span
// and the series count).
struct SumScratch {
  kernel::VecView<float> w5, w6, w8, w9;
};

// The work area of robsum, made once per data file by the driver: the
// efficiencies of the years of one call (above 1 and of at most 1), one
// year's biweight weights, the chronology before variance stabilization, and
// the state of the weights step.
struct SumWork {
  std::vector<float> gains = std::vector<float>(kernel::maxlen), losses = gains, unstabilized = gains;
  std::vector<float> weights = std::vector<float>(kernel::maxser);
  Weights wgt;
};

// What robsum reads besides the store and its arrays.
struct SumCall {
  float maxmean = 0;  // largest series mean: the listing's bar scale of the raw stage
  float rbar = 0;     // the all-series rbar of the variance stabilization
  char kind = 'n';    // 'n' raw, 's' standard, 'r' residual, 'b' age-aligned regional mean
  char stage = 'n';   // the stage letter: 'n' raw, else an index stage
};

// robsum: for every year i of the span (row nseries+1 of detail, or
//   nseries+2 for kind 'b') the mean of the series present in row i of xser
//   (not exactly -9.99) by the method of `meanchron` through biwgt (7.5),
//   into out.
// kind picks the console line, headings and tables, while the stage letter
//   picks the value of an empty year, the listing's bar scale and whether
//   variance stabilization may run (never for kind 'b').
// side effects: console progress, the chronology's section of the report,
//   the generator seeds, and the weights step (its files and plot).
void robsum(series::Tsi1& st, const options::Icommands& opt, driver::Commands& cmd, SumWork& work,
            const ChronYears& out, const SumScratch& scratch, const SumCall& call);

}  // namespace chronology
