// rcs: the steps of regional curve standardization that move the series of
// the store between calendar years and cambial age, the indices against the
// one regional curve, the regional curve's fit and dialogue, and the series
// plots of the indices.  The driver runs them in order with the mean, the
// files and the bootstrap limits between them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "detrend/detrend1.h"
#include "kernel/matview.h"
#include "state/store.h"

namespace detrend {

// The age-aligned layout of the store: row r of xser holds cambial age m + r.
struct RcsLayout {
  int m = 0;                  // the smallest pith offset
  int l0 = 0;                 // age rows in use (the full curve length)
  int calfirst = 0, callast = 0;  // calendar span of all series (row nseries+1)
  std::vector<int> saved;     // detail rows 1..nseries+2, ten columns, before the move
  std::vector<int> rows;      // per series: the age rows it held (its length before any cut)
};

// rcs_align: yfp = po, idt = -2, every series moved from its calendar rows to
//   age rows po - m + 1.. (through w5, so overlapping rows are safe); detail
//   holds the first and last cambial age of each series and m + 1, m + l0 in
//   rows nseries+1 and nseries+2.  The offsets must have passed
//   check_offsets.
void rcs_align(series::Tsi1& s, kernel::VecView<const int> po, kernel::VecView<float> w5, RcsLayout& a);

// rcs_shortest: the smallest curve length that leaves every series a ring
//   (the last age row in which a series begins).
int rcs_shortest(series::Tsi1& s, const RcsLayout& a);

// rcs_indices: every series, cut at age row len (ily lowered), turned into
//   indices against curve at its own age rows with mode `indexcalc`; the
//   series' mean and standard deviation before are kept in mean, sd (mode 2).
void rcs_indices(series::Tsi1& s, std::span<const float> curve, int len, int indexcalc, kernel::VecView<float> mean,
                 kernel::VecView<float> sd);

// rcs_calendar: the indices back to their calendar rows, detail back from the
//   saved rows (calendar spans as cut by rcs_indices, yfp = the offsets, idt
//   = -2, row nseries+1 the calendar span, row nseries+2 the age span).
void rcs_calendar(series::Tsi1& s, const RcsLayout& a, kernel::VecView<float> w5);

// The options the regional curve and its plots read.
struct RcsOptions {
  int printout = 0, interact = 0, sumplots = 0, indexcalc = 0, robdet = 0;
  bool batch = false;    // batch mode: nothing waits
  std::string pltflag;   // the plot flag of the plot library
  std::string datafile;  // the data file's name, the plot's title
};

// The working values of the regional curve's fit and dialogue.
struct RcsFit {
  int option = 0;      // the curve option (det2; fallbacks and the user change it)
  int width = 0;       // det2par for -3 and -4, else 0; in values after a fit
  int len = 0;         // the curve length L (<= l0)
  int plotsw = 0;      // the plot switch (det1plot)
  bool negative = false;
};

// rcs_curve: the regional curve of the age-aligned mean mean(1..l0) into
//   curve(1..len): the report's heading, option legend and curve line, the
//   mean's indices in xwork of the store, the block plot (`printout` 4), and, when asked
//   for (`interact` 2 or 3, a plot switch of 1, a negative curve, `sumplots`
//   2 or 3), the plot, the truncation question (no length that leaves a
//   series without rings: below `shortest`) and the change of option.  A
//   negative curve in batch mode is refitted as a horizontal line through the
//   mean without a question; one the user keeps ends the run.
// work: w5, w6, w7, w8 (maxlen values each), coef; depth: the sample depth
//   of the age rows, for the plot.
void rcs_curve(series::Tsi1& s, const RcsOptions& o, std::span<const float> mean, int l0, int shortest,
               std::span<float> curve, std::span<float> w5, std::span<float> w6, std::span<float> w7,
               std::span<float> w8, std::span<const int> depth, std::span<float, ncoef> coef, RcsFit& f);

// rcs_series_plots: while the plot switch is 1, every series' measurements
//   rebuilt from its indices and the curve at its age rows (with `indexcalc`
//   2 rescaled to the series' own mean and deviation) over its indices.
//   Of o it reads `indexcalc` and the plot flag.
void rcs_series_plots(series::Tsi1& s, const RcsOptions& o, const RcsLayout& a, kernel::VecView<const float> curve,
                      kernel::VecView<const float> mean, kernel::VecView<const float> sd, kernel::VecView<float> w5,
                      std::span<float> w6, std::span<float> w7, std::span<float> w8, std::span<const int> depth,
                      std::span<float, ncoef> coef, RcsFit& f);

}  // namespace detrend
