// detrending_stage: the series of the store turned into indices by one or two
// detrending passes.
#include "driver/detstage.h"

#include <array>
#include <vector>

#include "detrend/detrend.h"
#include "driver/run.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "plots/hooks.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "state/store.h"
#include "state/yeartable.h"

namespace driver {

using kernel::Layout;

namespace {

constexpr int rawcol = 4;     // year-table column of the raw chronology
constexpr int regional = -2;  // regional curve standardization

// The vectors the driver hands to the passes.
struct DetWork {
  std::vector<float> curve = std::vector<float>(kernel::maxlen, 0.0f);
  std::vector<float> w1 = curve, w2 = curve, w3 = curve, w4 = curve;
  std::array<float, detrend::ncoef> coef{};
};
DetWork& detwork() {
  static DetWork w;
  return w;
}

}  // namespace

bool detrending_stage() {
  static const Layout stage("(/1x,'|================== detrended data curve fits and statistics ==================|')");
  static const Layout first("(/1x,'|------------------------ results of first detrending -------------------------|')");
  static const Layout second("(/1x,'|------------------------ results of second detrending ------------------------|')");
  auto& t = options::table();
  Run& r = run();
  Commands& c = commands();
  auto& s = series::store();
  t.ipass = 0;
  // (regional curve standardization takes the place of the passes once it is built)
  if (r.snap.det1 == 0 || r.snap.det1 == regional) return false;
  kernel::uwrite(series::luout, stage);
  DetWork& w = detwork();
  t.ipass = 1;
  for (;;) {
    const int pass = t.ipass;
    kernel::uwrite(series::luout, pass == 1 ? first : second);
    c.hdrlines = r.hdrcopy;
    detrend::detrend(w.curve, w.w1, w.w2, w.w3, w.w4, w.coef, r.serstats);
    // first differences: the data set lost its first year when the pass
    // re-based the store; the raw chronology column moves with it
    if (const int moved = s.detail(s.nseries + 1, series::ify) - r.first; moved > 0) {
      r.first += moved;
      r.nyrs -= moved;
      for (int i = 1; i <= r.nyrs; ++i) tsi2().crntab(i, rawcol) = tsi2().crntab(i + moved, rawcol);
    }
    if ((r.snap.sumplots == 1 || r.snap.sumplots == 3) && r.snap.meanchron == 0) {
      s.xwork()[0] = kernel::missing;  // no mean line
      plots::crnplt3_hook("tree ring indices", "years", "indices (y)", 3);
    }
    if (r.snap.savefmt > 0) save_series(pass == 1 ? "_ind1" : "_ind2", pass == 1 ? " ind1 " : " ind2 ", "ind");
    t.ipass += 1;
    if (t.ipass != 2 || r.snap.det2 == 0) break;
  }
  return true;
}

}  // namespace driver
