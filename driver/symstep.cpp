// symmetry_step: the symmetry adjustment of a finished chronology and its
// table of statistics.
#include "driver/symstep.h"

#include <span>

#include "detrend/symmetry.h"
#include "driver/chronstage.h"
#include "driver/run.h"
#include "state/commands.h"
#include "state/yeartable.h"

namespace driver {

void symmetry_step(ChronWork& w, int column, bool table) {
  Run& r = run();
  if (options::table()[options::transform] != 4) return;
  const std::span<float> chron(&tsi2().crntab(1, column), static_cast<std::size_t>(Tsi2::rows));
  detrend::symmetry(chron, w.w5, w.w6, w.sd, w.w8, r.nyrs, w.depth);
  if (!table) return;
  adjusted_table(chron.data(), w.depth.data(), r.first, r.nyrs);
}

}  // namespace driver
