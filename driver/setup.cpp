// setup_data_file: the head of one data file's pass: its name, report,
// tables, data file, command log, per-series defaults, codes and the summary plot switch.
#include <algorithm>

#include "options/batch.h"
#include "driver/run.h"
#include "state/commands.h"
#include "driver/prepare.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "kernel/strings.h"
#include "state/icommands.h"
#include "options/logname.h"
#include "state/logunits.h"
#include "state/store.h"

namespace driver {

using kernel::Layout;

namespace {

using kernel::trimmed;

const char* const report_banner[] = {
    "**********************************", "**********************************",
    "***                            ***", "***      program KORVEL40c     ***",
    "***                            ***", "***       creation date:       ***",
    "***           3/6/06           ***", "***                            ***",
    "**********************************", "**********************************",
};

// The summary plot switch starts from the option of the data file.
void start_plot_switch() { run().plotsw = options::table()[options::sumplots]; }

void set_codes() {
  Commands& c = commands();
  switch (options::table()[options::datatype]) {
    case 2: c.rdcode = "cr"; c.wrcode = "cr"; break;
    case 3: c.rdcode = "ir"; c.wrcode = "iw"; break;
    case 4: c.rdcode = "cd"; c.wrcode = "iw"; break;
    default: c.rdcode = "mr"; c.wrcode = "iw"; break;
  }
  c.rdsave = c.rdcode;
}

}  // namespace

bool setup_data_file() {
  static const Layout empty("(a)");
  static const Layout at25("(t25,a)");
  static const Layout rule("(/1x,'|',78('='),'|')");
  static const Layout title("(/' overall run title: ',a80)");
  static const Layout listl("(/1x,'file names file processed: ',t35,a)");
  static const Layout datal("(1x,'data file processed: ',t35,a)");
  static const Layout logl("(1x,'log file processed: ',t35,a/)");
  static const Layout notfound("(/' data file not found:  ',a//' check file names in:  ',a)");
  Run& r = run();
  Commands& c = commands();

  // 1. next name
  c.datafile.assign(40, ' ');
  std::string line;
  if (kernel::uread_line(series::lulist, line, 40) != kernel::ReadStatus::ok) return false;
  if (line.substr(0, 10) == std::string(10, ' ')) return false;
  c.datafile = line;
  // 2. base name: the whole trimmed name; suffixes follow it (never cut, so an
  // output name can never be the data file's own name)
  r.base = trimmed(line);

  // 3. report with its heading
  make_output(series::luout, r.out("_out"));
  kernel::uwrite(series::luout, empty, {""});
  for (const char* l : report_banner) kernel::uwrite(series::luout, at25, {l});
  kernel::uwrite(series::luout, rule);
  kernel::uwrite(series::luout, title, {r.title});
  kernel::uwrite(series::luout, listl, {r.listname});
  // 4. tables and chronologies
  make_output(series::lutabs, r.out("_tabs"));
  make_output(series::lucrns, r.out("_crns"));
  make_output(series::luerrs, r.out("_errs"));

  // 5. the data file
  if (!kernel::uopen(series::ludata, r.base, kernel::Open::old)) {
    kernel::uwrite(kernel::console_out, notfound, {c.datafile, r.listname});
    r.status = kernel::exit_error;
    return false;
  }
  kernel::uwrite(series::luout, datal, {c.datafile});

  // 6. its command log file
  std::string logname;
  if (!options::logopen(c.datafile, logname)) {
    for (int u : {series::luout, series::lutabs, series::lucrns, series::luerrs}) kernel::uclose(u, true);
    r.status = kernel::exit_error;
    return false;
  }
  kernel::uwrite(series::luout, logl, {name40(logname)});
  r.suffix = "_log";

  // 7. options
  int kflag = 0;
  options::batch(kflag, c.datafile, options::table(), c.stcmask);
  if (kflag > 0) {
    r.status = kernel::exit_error;
    return false;
  }
  // 8.
  c.stcsave = c.stcmask;
  ++r.processed;
  // 9. per-series defaults; 10. batch detail file
  prepare_store(series::store(), options::table()[options::transform]);
  r.off.clear();
  if (c.batch()) read_detail_file();
  // 11. codes; 12. the summary plot switch
  set_codes();
  start_plot_switch();
  return true;
}

}  // namespace driver
