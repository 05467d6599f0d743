#include "series/readfail.h"

#include "kernel/console.h"
#include "kernel/units.h"

namespace series {

void halt(std::string_view line) {
  kernel::say(line);
  std::string typed;
  (void)kernel::try_answer(typed);  // at the end of input there is nothing to wait for
  kernel::stop();
}

void read_failure(int unit, kernel::ReadStatus status) {
  static const kernel::Layout msg("(/1x,'*** ',a,' on unit',i4)");
  kernel::uwrite(kernel::console_out, msg,
                 {status == kernel::ReadStatus::end ? "end of file while reading" : "read error", unit});
  halt();
}

}  // namespace series
