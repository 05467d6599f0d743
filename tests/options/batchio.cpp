/*
 * Helpers for the command log tests build a log through wlf behind a fixed header line for data
 * file 1, or copy a given log into a temporary folder and run batch on it with the console
 * captured. Both log_of and run_batch open series::lulog, do their work, then close it. run_batch
 * reads into the single static table and mask returned by tab() and mask(), so each read
 * overwrites whatever the previous one left there. The fixture reader, the echo header builder and
 * the two failure texts give the tests the exact strings they compare against.
 */
#include "batchio.h"

#include <cstdio>
#include <sstream>

#include "kernel/layout.h"
#include "options/wlf.h"

#include "kernel/units.h"
#include "options/batch.h"
#include "state/logunits.h"
#include "support/console_script.h"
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

// Fixture logs are found under tests/options/logs, with the path resolved through source_path.
std::string fixture(const std::string& name) {
  return testing_support::read_file(testing_support::source_path("tests/options/logs/" + name));
}

std::string echo_head(const std::string& header_line) {
  std::string h = header_line;
  // The header line is blank padded (or cut) to 80 columns, the fixed width at which batch echoes
  // a line.
  h.resize(80, ' ');
  return "\n " + h + "\n batch file inputs:\n inputs.............!input indentification\n";
}

std::string console_of(const std::function<void()>& f) {
  testing_support::ConsoleScript console;
  f();
  return console.text();
}

std::string log_of(const options::Icommands& t, const std::string& mask) {
  testing_support::TempDir d;
  // If the log cannot be opened, the result is an empty string rather than a log.
  if (!kernel::uopen(series::lulog, d.file("w_log"), kernel::Open::fresh)) return "";
  static const kernel::Layout hdr("('data file #',i3,'  --  ',a)");
  // The name is a 40-column field: "ca533.rwl" in its first nine columns and blanks after, written
  // by the layout's a edit.
  std::string name(40, ' ');
  name.replace(0, 9, "ca533.rwl");
  kernel::uwrite(series::lulog, hdr, {1, name});
  options::wlf(t, mask, series::lulog);
  kernel::uclose(series::lulog);
  return testing_support::read_file(d.file("w_log"));
}

std::string pad80(std::string s) {
  s.resize(80, ' ');
  return s;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream s(text);
  for (std::string l; std::getline(s, l);) v.push_back(l);
  return v;
}

options::Icommands& tab() {
  // Function-local statics outlive each call, so a test that needs a known starting table or mask
  // must set it before reading.
  static options::Icommands t;
  return t;
}
std::string& mask() {
  static std::string m = "SSSTTCC ";
  return m;
}

Run run_batch(const std::string& log, const std::string& name) {
  testing_support::TempDir d;
  testing_support::write_file(d.file("ca533.rwl_log"), log);
  Run r;
  // If the copied log cannot be opened, the Run comes back unchanged: kflag -1 and an empty
  // console.
  if (!kernel::uopen(series::lulog, d.file("ca533.rwl_log"), kernel::Open::old)) return r;
  // batch takes the data file name as a blank-padded 40-character field.
  std::string name40 = name;
  name40.resize(40, ' ');
  // The lambda captures r by reference so that batch writes its flag straight into r.kflag.
  r.console = console_of([&] { options::batch(r.kflag, name40, tab(), mask()); });
  kernel::uclose(series::lulog);
  return r;
}

}  // namespace batchio
