// pithoff: the pith offsets of regional curve standardization, one per series:
// the rings missing between the pith and the first measured ring.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "kernel/matview.h"
#include "state/store.h"

namespace detrend {

// pith_offsets: fills po(1..nseries) for the series of the store.
//   Batch mode: from the yfp column of detail.  Interactive: the console names
//   a pith offset file ('/' stops with status 0; RETURN or "0": every offset
//   0, nothing reported; a name that does not open is asked again), shows its
//   help page and the file, may reformat a column layout into one value per
//   line (the original kept as "<name>_save"; refused when that name exists
//   or when the file or its copy is an input of the run, `is_input`), and
//   reads one integer per line in free form (the first integer of a line) or
//   by a typed layout that starts with an integer item.  The first line that
//   cannot be read is the file's title; a second one ends the run (message
//   with its line number in the file, non-zero status), as does a count of
//   values other than nseries.
//   With `printout` > 1 the report gets the offsets' heading and listing.
void pith_offsets(series::Tsi1& s, std::span<int> po, bool batch, int printout,
                  const std::function<bool(const std::string&)>& is_input);

// check_offsets: refuses offsets that cannot be aligned by cambial age before
//   anything moves: a negative offset, a last cambial age above 9999, age
//   rows beyond the store's 5000 rows, or an age row within the aligned span
//   that no series covers.  Message naming the series, non-zero status.
void check_offsets(series::Tsi1& s, kernel::VecView<const int> po);

}  // namespace detrend
