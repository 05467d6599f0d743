// readfail: the common ends of the series readers.
#pragma once

#include <string>
#include <string_view>

#include "kernel/layout.h"

namespace series {

// halt: after a reader's own console message: a pause for RETURN, then the
//   program stops with a non-zero status and no further message.
[[noreturn]] void halt();

// read_failure: a read of unit that failed where the reader has no recovery of
//   its own: a message naming the failure and the unit, a pause, a non-zero stop.
[[noreturn]] void read_failure(int unit, kernel::ReadStatus status);

}  // namespace series
