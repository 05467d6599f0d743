// is_input_name, check_output, make_output: no output replaces an input.
#include "series/outname.h"

#include <algorithm>

#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "kernel/strings.h"

namespace series {

namespace {

using kernel::trimmed;

// The fallback end of a refused output name: it stops the program with the given status.
[[noreturn]] void default_end(int status) { kernel::stop({}, status); }

}  // namespace

InputNames& input_names() {
  static InputNames n;
  return n;
}

RefusalEnd refusal_end = &default_end;

bool is_input_name(const std::string& name) {
  const InputNames& in = input_names();
  const std::string n = trimmed(name);
  // A name that is blank after trimming is never taken as an input.
  if (n.empty()) return false;
  if (n == trimmed(in.list)) return true;
  if (std::find(in.data.begin(), in.data.end(), n) != in.data.end()) return true;
  // A command log file is named as a data file name followed by _log; for example, data "site.rwl"
  // makes "site.rwl_log" an input.
  return std::any_of(in.data.begin(), in.data.end(), [&](const std::string& d) { return n == d + "_log"; });
}

void check_output(const std::string& name) {
  static const kernel::Layout refuse("(/' *** output file would overwrite an input of this run: ',a/"
                                     "' *** rename the data file; run stopped.')");
  if (!is_input_name(name)) return;
  // the 40-character name field of the message, never cut
  const std::string shown = name.size() >= 40 ? name : name + std::string(40 - name.size(), ' ');
  kernel::uwrite(kernel::console_out, refuse, {shown});
  refusal_end(kernel::exit_refused);
  // If the installed end returns, the default end still stops the run, so check_output never
  // returns for an input name.
  default_end(kernel::exit_refused);
}

void make_output(int unit, const std::string& name) {
  check_output(name);
  // The file is created only after the name check has passed; a failed creation stops the run with
  // exit_file.
  if (!kernel::uopen(unit, name, kernel::Open::fresh))
    kernel::stop_after_pause(" *** cannot create file " + name + " on unit " + std::to_string(unit), kernel::exit_file);
}

}  // namespace series
