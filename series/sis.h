// sis: saves the series of the store marked for saving in the save format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kernel/matview.h"

namespace series {

// sis: writes every series i (1..nser) whose ics (column 9 of iyr) is 1 on
//   unit luaux, in the format of the option savefmt: 1 Tucson ring widths,
//   2 Tucson indices, 3 UEA CRU (values and counts; negative values as 0),
//   4 compact blocks, 5-7 a table of one column per series separated by
//   blanks (missing years as "   .    "), TAB characters or commas.
// in: x (xser, maxlen rows by at least nser columns, aligned: row 1 is the
//   first year of all series in row nser+1 of iyr), iyr (detail, 10 columns),
//   ids, tag (3 characters), savefmt.
// work (maxlen reals), iw1 (maxlen integers), iw2 (maxser integers): scratch.
// The caller opens the file (and writes the header lines for formats 1-3).
// More than 1000 series in the store with a column format: a console message
// and nothing written.
void sis(const kernel::MatView<const float>& x, float* work, int nser, const kernel::MatView<const int>& iyr,
         const std::vector<std::string>& ids, int* iw1, int* iw2, std::string_view tag, int savefmt);

}  // namespace series
