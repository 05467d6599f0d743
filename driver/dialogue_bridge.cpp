// TEMPORARY bridge until the option dialogue (info, helpm, mlf) lands in
// options/: delete this whole file when those routines are there.  It writes
// every command log file with the default options and shows no pages.
#include <string>

#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "driver/state/commands.h"
#include "options/defaults.h"
#include "options/icommands.h"
#include "options/logname.h"
#include "options/wlf.h"
#include "series/logunits.h"

namespace options {
void info(int page) { kernel::say(" [start-up information page " + std::to_string(page) + "]"); }
void helpm(int page) { kernel::say(" [help page " + std::to_string(page) + "]"); }
void mlf() {
  static const kernel::Layout head("('data file #',i3,'  --  ',a)");
  static const kernel::Layout msg("(1x,'==> writing batch commands for: ',a)");
  static const kernel::Layout done("(/1x,i4,'  batch command files created')");
  std::string line;
  int count = 0;
  while (kernel::uread_line(series::lulist, line, 40) == kernel::ReadStatus::ok) {
    if (line.substr(0, 10) == std::string(10, ' ')) break;
    ++count;
    std::string name = logname(line);
    if (!kernel::uopen(series::lulog, name, kernel::Open::fresh)) kernel::stop_after_pause(" *** cannot create " + name);
    if (count == 1) {
      defaults(table(), driver::commands().stcmask);
      kernel::say("");
    }
    kernel::uwrite(kernel::console_out, msg, {line});
    kernel::uwrite(series::lulog, head, {count, line});
    wlf(table(), driver::commands().stcmask, series::lulog);
    kernel::uclose(series::lulog);
  }
  kernel::uwrite(kernel::console_out, done, {count});
}
}  // namespace options
