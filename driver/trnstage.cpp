// transformation_stage: transforms every series of the store and runs the
// signal statistics of the transformed series.
#include "driver/trnstage.h"

#include <string>
#include <vector>

#include "detrend/trnfrm.h"
#include "driver/heading.h"
#include "driver/run.h"
#include "driver/sigstats.h"
#include "kernel/consts.h"
#include "plots/crnplt3.h"
#include "plots/power1.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "state/store.h"
#include "state/yeartable.h"

namespace driver {

void transformation_stage() {
  Run& r = run();
  if (options::table()[options::transform] <= 0) return;
  auto& s = series::store();
  heading(series::luout, "transformed data statistical analyses");
  const auto& t = options::table();
  const Commands& cmd = commands();
  detrend::TrnOptions o;
  o.transform = t[options::transform];
  o.printout = t[options::printout];
  o.transplot = t[options::transplot];
  o.sumplots = t[options::sumplots];
  o.batch = cmd.batch();
  o.pltflag = cmd.pltflag;
  o.datafile = cmd.datafile;
  detrend::TrnWork w;
  detrend::trnfrm(s, tsi2().view(), o, w, r.serstats);
  // the transformation statistics of every series
  if (o.transplot == 1 || o.sumplots == 2 || o.sumplots == 3) plots::power1(tsi2(), s.nseries, o.datafile, o.batch);
  // the rows held the statistics for the plots; the year table starts empty
  for (int i = 1; i <= s.nseries; ++i)
    for (int c = 1; c <= 6; ++c) tsi2().crntab(i, c) = kernel::missing;
  if (options::table()[options::savefmt] > 0) save_series("_trn", "  trn", "trn");
  if ((options::table()[options::sumplots] == 1 || options::table()[options::sumplots] == 3) && options::table()[options::meanchron] == 0) {
    s.xwork()[0] = kernel::missing;  // no mean line
    std::string caption = "transformed measurements";
    plots::crnplt3(caption, "years", "measurements (y)", 2, s, t[options::det1], cmd.datafile, cmd.batch());
  }
  signal_block(2);
}

}  // namespace driver
