// prepare: the driver's work on the series store around reading a data file.
#pragma once

#include <array>
#include <string>

#include "state/store.h"
#include "state/yeartable.h"

namespace driver {

// prepare_store: before each data file: rows 1..1500 of detail get 0 in every
// column, then itn = transform, icu = ics = 1 and cpa = the row
// number; all 1500 identifiers are blanked.  Rows 1501 and 1502 are left.
// (In batch mode the caller then loads the batch detail file into the rows.)
void prepare_store(series::Tsi1& st, int transform);

// align_store: after reading the store st: with F and L the first and last year of all
// series (row nseries+1 of detail), sets columns 1-12 of the year table to
// -9.99 for the L-F+1 years and moves every series j down its column by
// ify(j)-F rows, the rows above it becoming -9.99, so that row r of every
// column holds year F+r-1.
void align_store(series::Tsi1& st, Tsi2& tab);

// complete_title: a data title whose first six characters are blank becomes
// the trimmed data-file name (datafile) followed by " -- no data title -- ".
void complete_title(std::string& datatitle, const std::string& datafile);

// complete_headers: fills each header line of hdr whose first six characters are
// blank: line 1 with the data title, lines 2 and 3 with columns 1-58 of
// line 1, and columns 59-80 with "1st itrdb line missing", "2nd ..." or
// "3rd ..." respectively.  Columns 81-85 are left as they are.
void complete_headers(std::array<std::string, 3>& hdr, const std::string& datatitle);

}  // namespace driver
