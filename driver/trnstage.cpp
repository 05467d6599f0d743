// transformation_stage: transforms every series of the store and runs the
// signal statistics of the transformed series.
#include "driver/trnstage.h"

#include <vector>

#include "detrend/trnfrm.h"
#include "driver/heading.h"
#include "driver/run.h"
#include "driver/sigstats.h"
#include "kernel/consts.h"
#include "plots/hooks.h"
#include "state/commands.h"
#include "state/logunits.h"
#include "state/store.h"
#include "state/yeartable.h"

namespace driver {

namespace {
// The work vectors handed to trnfrm.
struct TrnWork {
  std::vector<float> w1 = std::vector<float>(kernel::maxlen), w2 = w1, w4 = w1, w5 = w1, w6 = w1;
};
TrnWork& trn_work() {
  static TrnWork w;
  return w;
}
}  // namespace

void transformation_stage() {
  Run& r = run();
  if (r.snap[options::transform] <= 0) return;
  auto& s = series::store();
  heading(series::luout, "transformed data statistical analyses");
  TrnWork& w = trn_work();
  detrend::trnfrm(s.xser_data(), w.w1, w.w2, w.w4, w.w5, w.w6, s.detail_data(), s.idents, s.nseries,
                  r.serstats.data());
  // the rows held the statistics for the plots; the year table starts empty
  for (int i = 1; i <= s.nseries; ++i)
    for (int c = 1; c <= 6; ++c) tsi2().crntab(i, c) = kernel::missing;
  if (r.snap[options::savefmt] > 0) save_series("_trn", "  trn", "trn");
  if ((r.snap[options::sumplots] == 1 || r.snap[options::sumplots] == 3) && r.snap[options::meanchron] == 0) {
    s.xwork()[0] = kernel::missing;  // no mean line
    plots::crnplt3_hook("transformed measurements", "years", "measurements (y)", 2);
  }
  signal_block(2);
}

}  // namespace driver
