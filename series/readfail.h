// readfail: the common ends of the series readers.
#pragma once

#include <string>
#include <string_view>

#include "kernel/layout.h"

namespace series {

// halt: after a reader's own console message: writes line (the pause text:
//   a blank for the readers, empty for a blank line) on the console, waits for
//   RETURN, then stops with a non-zero status and no further message.
[[noreturn]] void halt(std::string_view line = " ");

// read_failure: a read of unit that failed where the reader has no recovery of
//   its own: a message naming the failure and the unit, a pause, a non-zero stop.
[[noreturn]] void read_failure(int unit, kernel::ReadStatus status);

}  // namespace series
