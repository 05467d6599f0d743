// runmain: the program: start dialogue, one pass per data file, the end.
#include <cstdlib>
#include <filesystem>

#include "driver/run.h"
#include "state/commands.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/logunits.h"
#include "plots/frame.h"

namespace driver {

using kernel::Layout;

Run& run() {
  static Run r;
  return r;
}

namespace {

// The plotting library finds its fonts through PLPLOT_LIB; point it at the
// installed data folder unless the user has set it.
void plot_data_folder() {
  if (std::getenv("PLPLOT_LIB")) return;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/usr/share", ec)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("plplot", 0) == 0 && std::filesystem::exists(e.path() / "plstnd5.fnt", ec)) {
      ::setenv("PLPLOT_LIB", e.path().c_str(), 0);
      return;
    }
  }
}

}  // namespace

void end_run() {
  static const Layout closing("(/' |====== as quimby would say, \"this is the end.\" ======|'/)");
  static const Layout quit("(' hit return to quit')");
  Run& r = run();
  for (int u : {series::lulist, series::ludata, series::luout, series::luspare[2], series::lulog, series::lutabs,
                series::lucrns, series::luerrs})
    kernel::uclose(u);
  for (int u : series::lukind) kernel::uclose(u, r.processed <= 1);
  r.listname.assign(40, ' ');
  kernel::uwrite(kernel::console_out, closing);
  kernel::uwrite(kernel::console_out, quit);
  std::string line;
  (void)kernel::try_answer(line);  // the end of input is as good as RETURN here
  kernel::stop({}, r.status);
}

int runmain() {
  plot_data_folder();
  plots::input_name = &is_input_name;  // a plot is never saved over an input
  series::refusal_end = [](int status) {  // a refused output name ends the run the driver's way
    run().status = status;
    end_run();
  };
  Commands& c = commands();
  c.pooldiag = "n";
  c.stcmask = "        ";
  c.pltflag = "2";
  start_dialogue();
  while (setup_data_file()) {
    option_summary();
    process_stages();
    write_detail_file();
  }
  end_run();
}

}  // namespace driver
