// query: the keyboard questions of run option n, stored into the options
//   table with the rules that tie the option's cells to others.
//   n outside 1-20 asks the data-type question (option 1).
//   '/' at a main or parameter question stops the program (status 0).
// side effects: option 15 replaces the mask; other cells as the option's rules say.
#pragma once

#include <string>

#include "state/icommands.h"

namespace options {

void query(int n, Icommands& t, std::string& mask);

// readint: reads a typed answer as one integer with the read layout that
//   intfrm makes for it; false when it cannot be read.  The answer may be
//   shifted left by intfrm.
bool readint(std::string& answer, int& v);

// typed: one answer line from the console, cut or blank-padded to n characters.
//   End of input ends the run (kernel::answer).
std::string typed(std::size_t n);

}  // namespace options
