// reset: the shared tables as a fresh data file finds them.
#pragma once

#include "state/commands.h"
#include "state/icommands.h"
#include "state/store.h"
#include "state/yeartable.h"

namespace state {

// reset_all: every store cell and year-table cell -9.99, the detail table and
// the options table zero, identifiers blank, the run strings and flags as at
// the start of the program.
inline void reset_all() {
  series::store().reset();
  driver::tsi2().reset();
  options::table().reset();
  driver::commands() = driver::Commands{};
}

}  // namespace state
