/*
 * Derives a data file's command log name by adding "_log" to its trimmed name, and opens that log
 * for reading, reporting blank names and missing logs on the console.
 */
#include "options/logname.h"

#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/logunits.h"

namespace options {

std::string logname(const std::string& datafile) {
  // Only trailing blanks are dropped: "ab  " gives "ab_log".
  const std::size_t n = datafile.find_last_not_of(' ');
  if (n == std::string::npos) {
    static const kernel::Layout l("(1x,'*** no data file name: no log file name can be made')");
    kernel::uwrite(kernel::console_out, l);
    return "";
  }
  return datafile.substr(0, n + 1) + "_log";
}

bool logopen(const std::string& datafile, std::string& name) {
  name = logname(datafile);
  if (!name.empty() && kernel::uopen(series::lulog, name, kernel::Open::old)) return true;
  static const kernel::Layout l(
      "(/1x,'*** log file not found:  ',a/ 1x,'*** re-run program in interactive mode'/"
      " 1x,'*** to create the proper log file.')");
  kernel::uwrite(kernel::console_out, l, {name});
  return false;
}

}  // namespace options
