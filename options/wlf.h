// wlf: writes the 23 option records of a command log file.
#pragma once

#include <span>
#include <string>

#include "state/icommands.h"

namespace options {

// wlf: writes records 1-23 of the options table t and the site-tree-core mask
//   (8 characters) on `unit`, one line each, at the unit's current position
//   (the line after the header, which the caller writes).
// Each value is written as its narrowest integer text from its column (see
//   the option rows, optdefs.h); the option label stands in columns 20-69.  A value too wide for
//   its column span is never cut: the values after it move right so that one
//   blank always separates two values, and the label moves right behind them,
//   so every record reads back with the values it was written with.
// Does not open, rewind or close the unit.
void wlf(const Icommands& t, const std::string& mask, int unit);

// logtext: the text of record k (without its line end) as wlf writes it,
//   for the values v (in reading order) or, for record 15, the mask.
std::string logtext(int k, std::span<const int> v, const std::string& mask, int first_option);

}  // namespace options
