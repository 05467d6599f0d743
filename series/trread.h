// trread: reads every series of the data file in work into the series store.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/matview.h"
#include "state/store.h"

namespace series {

// A series of the data file without a usable value: values, but none above
// zero that the missing-value scan leaves valid (zeros only, a constant
// series whose values the scan makes missing, negative values only).  It is not
// stored; its record keeps its place in the batch detail file.
struct Unusable {
  int place = 0;                 // its number in the data file
  std::string ident;
  std::array<int, 10> cells{};   // its detail record (ify ... cpa) with the years of the data file
};

// left_out: names a series that no analysis of the data file takes, and why,
//   on the console and in the report.
void left_out(const std::string& id, std::string_view why);

// trread: reads the data file open on ludata, in the format of the read code
//   (rdcode "mr", "ir", "cr" or "cd", either case), series by series into
//   the store's xser (each series from row 1 of its column), scans each for
//   missing values and computes its statistics; in batch mode keeps only the series whose icu in the store's detail is 1.
//   Writes the report sections on luout: the header lines, the gaps, the
//   series statistics (printout >= 2) and their summary, and the progress line
//   on the console.
// in: work (maxlen reals), mask (maxlen integers) scratch.
// out: in the store nseries, detail rows 1..nseries and row nseries+1 (first
//   and last year of all) and idents; datatitle (85); maxmean, the largest
//   series mean; serstats (maxser rows by 12, columns 1-7: valid values, mean, sdev, skew, kurt, sens,
//   ac(1); with two or more series rows 1-8 hold the summary); ngaps, the
//   series with at least one missing value; unusable (when given): the
//   series passed over for want of a usable value, in file order, each named
//   on the console and in the report.
// returns: the number of series in the data file, those switched off in
//   batch mode (icu not 1) included.
// Stops the program (message, pause) on a series longer than maxlen, more
// than maxser series, a span longer than maxlen and a file without a usable
// series.
int trread(Tsi1& st, float* work, int* mask, std::string& datatitle, float& maxmean,
           const kernel::MatView<float>& serstats, int& ngaps, std::vector<Unusable>* unusable = nullptr);

}  // namespace series
