// menu: the options menu of one data file.  Puts every option back to its
//   default (and mask to "SSSTTCC "), shows the 23 menu lines and lets the user
//   change options one at a time (query) until RETURN.
// out: t and mask hold the accepted settings.  '/' stops the program (status 0).
#pragma once

#include <string>

#include "state/icommands.h"

namespace options {

void menu(Icommands& t, std::string& mask);

}  // namespace options
