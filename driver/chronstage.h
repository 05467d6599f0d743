// chronstage: the chronology stages of the road of one data file, the
// chronology files they write, and the year table at the end of the road.
#pragma once

#include <string>
#include <vector>

#include "kernel/consts.h"

namespace driver {

// The per-year arrays of the driver that the chronology stages hand to
// robsum and to each other (row i = year first + i - 1 of the data set).
struct ChronWork {
  std::vector<int> depth = std::vector<int>(kernel::maxlen, 0);  // sample depth
  std::vector<float> se = std::vector<float>(kernel::maxlen, 0.0f);  // standard errors
  std::vector<float> lo = se, hi = se;                                // bootstrap limits
  std::vector<float> w5 = se, w6 = se, sd = se, w8 = se, w9 = se;     // robsum's work arrays
  // the limit span of the bootstrap limits, found by the raw stage: leading
  // years without limits and the span's length
  int lead = 0, spanlen = 0;
  // true once the residual and kvl chronologies of the data file are built
  // (their stages set it; the summary plots draw them only then)
  bool residuals = false;
};
ChronWork& chronwork();

// raw_chronology_stage: when `meanchron` is not 0, the raw chronology of the
//   series in the store (robsum, stage letter n) into the year table's raw
//   column with its depth in `num`, written to "_crns", "_errs" and the run
//   files "crns.raw" / "crns.raw_err".  rbar: the all-series rbar of the
//   last signal-statistics block (the raw chronology is never stabilized, so
//   it is not used here yet).
void raw_chronology_stage(float rbar = 0.0f);

// bootstrap_block: the smoothed chronology and bootstrap limits of the raw
//   stage and their file "_raw_95%cl" (the chronology in xwork, the limits
//   in lo and hi); finds the limit span for the later stages.
void bootstrap_block();

// bootstrap_plot: the plot of a chronology's limits over the limit span:
//   chron (all years) with lo and hi above, its smoothed form sch with the
//   smoothed limits slo and shi below.  which: 1 raw (reference line at the
//   mean, saved as "_raw_boot"), 2 std, 3 res, 4 kvl (reference at 1.0,
//   saved as "_std_boot", "_res_boot", "_kvl_boot").  The summary plot switch
//   is handed on for "no more plots".
void bootstrap_plot(int which, const float* chron, const std::vector<float>& sch, const std::vector<float>& slo,
                    const std::vector<float>& shi);

// write_chronology: the three header lines with `label` in columns 81-85 (not
//   for the write code "cr") to "_crns", "_errs" and the two run files, then
//   the records of year-table column `column` with the depths and kind tag
//   `tag` to "_crns" and `runfile`, and the standard errors tagged "err" to
//   "_errs" and `runerr`, all through trrw in the mode of `wrcode`.
void write_chronology(const std::string& label, const std::string& tag, int column, int runfile, int runerr);

// write_year_table: the closing heading of the data file in the report and,
//   when `meanchron` is not 0, the year table as "_tabs" (TAB separated).
void write_year_table();

// summary_plots: after the year table, by `sumplots` (2, 3) and `rbarplot`:
//   the raw and standard chronologies with sample depth, the residual and
//   kvl chronologies, mean segment length and age, and the running rbar and
//   eps of every level with its own segments.
void summary_plots();

}  // namespace driver
