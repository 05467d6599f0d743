// std_chronology_stage: the standard chronology of the index series, with the
// symmetry adjustment of an adaptively transformed data set.
#include <span>

#include "chronology/crnreport.h"
#include "driver/chronstage.h"
#include "driver/run.h"
#include "state/commands.h"
#include "state/yeartable.h"
#include "driver/symstep.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/logunits.h"

namespace driver {

namespace {
}  // namespace

void adjusted_table(const float* chron, const int* depth, int first, int nyrs) {
  static const kernel::Layout head(
      "(/1x,'|-------------------- final adjusted chronology statistics --------------------|')");
  const auto n = static_cast<std::size_t>(nyrs);
  kernel::uwrite(series::luout, head);
  chronology::moments_table(chronology::chron_moments(std::span<const float>(chron, n), std::span<const int>(depth, n), nyrs),
                            first, nyrs);
}

void std_chronology_stage(ChronWork& w, float rbar) {
  StageSteps steps;
  steps.own = [&w] { symmetry_step(w, stdcol, true); };
  chronology_stage(w, Chron::std, rbar, steps);
}

}  // namespace driver
