// capacity: the one check that an array handed to a routine holds what the
// routine will touch.  A shortfall is a fault of the calling code; the program
// stops with a message naming the routine rather than write past the array.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kernel/console.h"

namespace kernel {

// need_capacity: stops unless `have` >= `want` entries.
inline void need_capacity(std::size_t have, long want, std::string_view routine, std::string_view what) {
  if (want <= 0 || have >= static_cast<std::size_t>(want)) return;
  stop(std::string(" ") + std::string(routine) + ": " + std::to_string(want) + " " + std::string(what) +
       " exceed the room of " + std::to_string(have));
}

}  // namespace kernel
