// sstat: statistics of every series of the store (the indices after a
// detrending pass) in the report, with their summary over all series.
#pragma once

#include <span>
#include <string>

namespace detrend {

// sstat: for series i = 1..nseries (spans from detail columns ify, ily; the
//   first row of series i is ify(i) - ify(nseries+1) + 1 of column i of x)
//   row i of serstats columns 1-7 := n, mean, sdev, skew, kurt, sens, ac(1).
//   printout > 1 lists them; with nseries != 1 the summary table follows and
//   rows 1-8 of columns 1-7 hold mean, sdev, median, H-spread, minimum,
//   lower hinge, upper hinge, maximum of each column.
// x: maxlen rows by maxser columns; serstats: maxser rows by 12; detail:
//   maxser+2 rows by 10; idents: maxser identifiers of 8 characters.
// Writes on `unit` (the report) through report::series_stats.
void sstat(std::span<const float> x, std::span<float> serstats, std::span<const int> detail,
           std::span<const std::string> idents, int nseries, int maxlen, int maxser, int unit, int printout);

}  // namespace detrend
