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

// How the data file is read: the read code ("mr", "ir", "cr" or "cd", either
// case), batch mode (only the series whose icu in the store's detail is 1 are
// kept) and the transform option (with transform > 0 zeros are missing too).
struct ReadMode {
  std::string_view rdcode;
  bool batch = false;
  int transform = 0;
};

// The report sections that come while the file is read, in the order of the
// reading; the raw stage's report writer writes them.
class ReadSections {
 public:
  virtual ~ReadSections() = default;
  // The header lines of a Tucson ring-width file, after its first record.
  virtual void header_lines(const std::array<std::string, 3>& hdr) = 0;
  // Before the gaps of the first series kept.
  virtual void gap_heading(int transform) = 0;
  // The gaps of series iser, years first..first+n-1, as mask(1..n) marks them
  // (nothing when it has none).
  virtual void series_gaps(kernel::VecView<const int> mask, int first, std::string_view id, int iser) = 0;
  // A series passed over for want of a usable value.
  virtual void left_out(const std::string& id, std::string_view why) = 0;
};

// trread: reads the data file open on ludata in the format of mode.rdcode,
//   series by series into the store's xser (each series from row 1 of its
//   column), scans each for missing values and computes its statistics;
//   tells `out` the sections of the reading as they come.  Text lines of the
//   file fill hdr (three 85-character lines).
// in: work (maxlen reals), mask (maxlen integers) scratch.
// out: in the store nseries, detail rows 1..nseries and row nseries+1 (first
//   and last year of all) and idents; datatitle (85); serstats (maxser rows
//   by 12, columns 1-7: valid values, mean, sdev, skew, kurt, sens, ac(1) of
//   each series); ngaps, the series with at least one missing value;
//   unusable (when given): the series passed over for want of a usable value,
//   in file order.
// returns: the number of series in the data file, those switched off in
//   batch mode (icu not 1) included.
// Stops the program (message, pause) on a series longer than maxlen, more
// than maxser series and a file without a usable series.
int trread(Tsi1& st, kernel::VecView<float> work, kernel::VecView<int> mask, const ReadMode& mode,
           std::array<std::string, 3>& hdr, std::string& datatitle, const kernel::MatView<float>& serstats,
           int& ngaps, ReadSections& out, std::vector<Unusable>* unusable = nullptr);

}  // namespace series
