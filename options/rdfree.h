// rdfree: integers in free format, as command log records hold them.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "kernel/layout.h"

namespace options {

// rdfree: reads v.size() integers from `first` and, when that line ends before
//   they are all read, from the lines that `next` hands out (false at the end
//   of the input).  Every v(i) is set to 0 first.
// Rules: a value is an optional sign and digits; values are separated by
//   blanks (a TAB counts as a blank) or by one comma with blanks around it or
//   not; the end of a line separates too.  Two commas with only blanks between
//   them, or a comma before the first value, leave that value 0; a slash ends
//   the values and leaves the rest 0.  Reading stops at the last value: the
//   rest of the line (the label) is not looked at.  Anything else where a
//   value stands (a letter, the '!' of the label, "5x", a number outside the
//   integer range) is an error.
// returns ok, end (the input ended first) or error.
kernel::ReadStatus rdfree(std::string_view first, const std::function<bool(std::string&)>& next,
                          std::span<int> v);

// free_int: one integer in free format from `line` alone (no further lines
//   are read); false, with v left as it was, when the line holds none.
bool free_int(std::string_view line, int& v);

}  // namespace options
