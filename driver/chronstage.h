// chronstage: the chronology stages of the road of one data file (raw, std,
// res, kvl), one frame driven by a table of what differs by kind, the
// chronology files they write, their bootstrap limits, and the year table at
// the end of the road.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "chronology/robsum.h"
#include "kernel/consts.h"

namespace driver {


// The per-year arrays of the driver that the chronology stages hand to
// robsum and to each other (row i = year first + i - 1 of the data set).
struct ChronWork {
  std::vector<int> depth = std::vector<int>(kernel::maxlen, 0);  // sample depth
  std::vector<float> se = std::vector<float>(kernel::maxlen, 0.0f);  // standard errors
  std::vector<float> lo = se, hi = se;                                // bootstrap limits
  std::vector<float> w5 = se, w6 = se, sd = se, w8 = se, w9 = se;     // robsum's work arrays
  chronology::SumWork sum;                                            // robsum's own work
  // the limit span of the bootstrap limits, found by the raw stage and kept
  // by calendar years: its first year and its length (0: no span)
  int spanfirst = 0, spanlen = 0;
  // true once the residual and kvl chronologies of the data file are built
  // (their stages set it; the summary plots draw them only then)
  bool residuals = false;
  // the age rows of the age-aligned mean while regional curve
  // standardization writes its limits and chronology files (row k = age row k)
  int agerows = 0;
};

// mean_chronology: robsum into year-table column `col` (segment lengths and
//   ages into their columns, the other yearly arrays into w) with the kind
//   and stage letters of the chronology, the largest series mean and rbar.
void mean_chronology(ChronWork& w, int col, float maxmean, float rbar, char kind, char stage);

// The four chronology kinds, in the order the stages run.
// rcs: the age-aligned mean of regional curve standardization, by age rows.
enum class Chron { raw, std, res, kvl, rcs };

// What differs by kind in the chronology frame and its bootstrap block.
struct ChronKind {
  Chron kind;
  const char* heading;  // the stage's report heading (80 characters, from column 2)
  bool (*gate)(const options::Icommands&);  // the stage runs when this holds
  char stage;           // robsum's stage letter (the kvl chronology keeps the residual one's)
  bool restore;         // the header lines are restored from the header copy
  char letter;          // robsum's kind; 0: the chronology is built by the stage's own build step
  int column;           // year-table column of the chronology
  bool setnum;          // year-table column num gets the sample depth
  bool emptyone;        // a year without series gets the chronology value 1.0
  bool frameplot;       // the frame draws the series with the chronology (res draws it in its own steps)
  const char* label;    // kind label of the header lines (columns 81-85)
  const char* tag;      // kind tag of the records ("raw" becomes "trn" for transformed data)
  int runfile, runerr;  // run chronology file and its error twin (units)
  // series plot with the chronology as their mean
  const char* plot_title;
  const char* plot_ylabel;
  int plot_variant;
  // bootstrap limits block
  const char* boot_cap1;    // plot caption, upper panel
  const char* boot_cap2;    // plot caption, lower panel
  const char* boot_ylab1;   // y label, upper panel
  const char* boot_ylab2;   // y label, lower panel
  int boot_variant;         // plot variant (reference line of the data kind)
  const char* boot_suffix;  // file suffix
  const char* boot_text;    // 60-character header text of the file
};

// The row of a kind.
const ChronKind& chronkind(Chron k);

// The steps a stage adds to the frame: `build` replaces robsum (kvl: from the
// res chronology), `own` runs after the chronology is in its column and in
// xwork (frame step 7).
struct StageSteps {
  std::function<void()> build;
  std::function<void()> own;
  bool frameboot = true;  // false: the own steps run the bootstrap block themselves (res)
};

// chronology_stage: the frame of one chronology stage: gate, stage code,
//   header lines, heading, the chronology (robsum with the stage letter and
//   the all-series rbar `rbar`, or steps.build), depth and empty years, xwork,
//   steps.own, the bootstrap block (`bootstrap` 1), the plot of the series
//   with their mean, and the chronology and error records to "_crns",
//   "_errs" and the kind's run files.
void chronology_stage(ChronWork& w, Chron k, float rbar, const StageSteps& steps = {});

// raw_chronology_stage: the raw chronology stage (frame with Chron::raw).
void raw_chronology_stage(ChronWork& w, float rbar = 0.0f);

// std_chronology_stage: the standard chronology stage: the frame with
//   Chron::std and its own step, the symmetry adjustment of an adaptively
//   transformed data set (`transform` 4) with its statistics table.
void std_chronology_stage(ChronWork& w, float rbar);

// adjusted_table: the final adjusted chronology statistics table of
//   chron(1..nyrs) (years first.., moments over the years with depth above
//   0) written to the report.
void adjusted_table(const float* chron, const int* depth, int first, int nyrs);

// bootstrap_block: the smoothed chronology and bootstrap limits of a stage
//   and their file (the chronology in xwork, the limits in lo and hi).  The
//   raw stage finds the limit span; the later stages use it.  A smoothing
//   that cannot be formed (fewer than 4 years, a failed spline) leaves the
//   values unsmoothed.
void bootstrap_block(ChronWork& w, const ChronKind& k);

// bootstrap_plot: the plot of a chronology's limits over the limit span:
//   chron (all years) with lo and hi above, its smoothed form sch with the
//   smoothed limits slo and shi below.  which: 1 raw (reference line at the
//   mean, saved as "_raw_boot"), 2 std, 3 res, 4 kvl (reference at 1.0,
//   saved as "_std_boot", "_res_boot", "_kvl_boot").  The summary plot switch
//   is handed on for "no more plots".
void bootstrap_plot(const ChronWork& w, int which, const float* chron, const std::vector<float>& sch, const std::vector<float>& slo,
                    const std::vector<float>& shi);

// write_chronology: the three header lines with the kind label in columns
//   81-85 (not for the write code "cr") to "_crns", "_errs" and the kind's
//   two run files, then the records of the kind's year-table column with the
//   depths and the kind tag `tag` to "_crns" and the run file, and the
//   standard errors tagged "err" to "_errs" and the run error file, all
//   through trrw in the mode of `wrcode`.
void write_chronology(ChronWork& w, const ChronKind& k, const std::string& tag);

// write_year_table: the closing heading of the data file in the report and,
//   when `meanchron` is not 0, the year table as "_tabs" (TAB separated).
void write_year_table();

// summary_plots: after the year table, by `sumplots` (2, 3) and `rbarplot`:
//   the raw and standard chronologies with sample depth, the residual and
//   kvl chronologies, mean segment length and age, and the running rbar and
//   eps of every level with its own segments.
void summary_plots(const ChronWork& w);

}  // namespace driver
