// scratchrec: the scratch records in which a stage parks series while the
// store holds other values: one line "(a8,3i6)" with the identifier, first
// year, last year and number of values, then the values: "(10f9.4)", ten to a
// line, so that they come back rounded to four decimals, or, for a store that
// must come back as it was, "(5e17.9)" with nine significant digits.
#pragma once

#include <span>
#include <string>

#include "state/store.h"

namespace series {

enum class Digits { four_decimals, exact };

// put_series: the record of one series (n values of v) on `unit`; a record is
//   read back with the digits it was written with.
void put_series(int unit, const std::string& id, int first, int n, std::span<const float> v,
                Digits digits = Digits::four_decimals);

// get_series: rewinds `unit` and reads one record per series of the store
//   back into its own rows of st (row 1 = the first year of all series), the rows
//   above its first year set to -9.99; the identifiers are not changed.
//   False at a record that cannot be read or does not fit the store (the
//   caller ends the run its way).
bool get_series(Tsi1& st, int unit, Digits digits = Digits::four_decimals);

}  // namespace series
