#include "batchio.h"

#include <cstdio>

#include "kernel/units.h"
#include "options/batch.h"
#include "series/logunits.h"
#include "support/testing.h"

namespace batchio {

const char* const eof_message =
    "\n *** end-of-file reading batch commands. re-run\n"
    " *** the program in interactive mode to create\n"
    " *** the correct log files for batch mode runs.\n";
const char* const error_message =
    "\n *** error reading batch commands. re-run the\n"
    " *** program in interactive mode to create the\n"
    " *** correct log files for batch mode runs.\n";

std::string fixture(const std::string& name) {
  return testing_support::read_file(testing_support::source_path("tests/options/logs/" + name));
}

std::string echo_head(const std::string& header_line) {
  std::string h = header_line;
  h.resize(80, ' ');
  return "\n " + h + "\n batch file inputs:\n inputs.............!input indentification\n";
}

Run run_batch(const std::string& log, const std::string& name) {
  testing_support::TempDir d;
  testing_support::write_file(d.file("ca533.rwl_log"), log);
  Run r;
  if (!kernel::uopen(series::lulog, d.file("ca533.rwl_log"), kernel::Open::old)) return r;
  std::FILE* out = std::tmpfile();
  kernel::set_console(nullptr, out);
  std::string name40 = name;
  name40.resize(40, ' ');
  options::batch(r.kflag, name40);
  kernel::uflush(kernel::console_out);
  kernel::set_console(nullptr, nullptr);
  kernel::uclose(series::lulog);
  std::fflush(out);
  std::rewind(out);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) r.console.append(buf, n);
  std::fclose(out);
  return r;
}

}  // namespace batchio
