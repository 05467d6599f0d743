// std_chronology_stage: the standard chronology of the index series, with the
// symmetry adjustment of an adaptively transformed data set.
#include <span>

#include "chronology/crnreport.h"
#include "driver/chronstage.h"
#include "driver/run.h"
#include "state/commands.h"
#include "state/yeartable.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/logunits.h"

namespace driver {

namespace {
constexpr int stdcol = 5;         // year-table column of the standard chronology
constexpr int adaptive = 4;       // the adaptive power transformation
}  // namespace

Symmetry symmetry_hook = nullptr;

void adjusted_table(const float* chron, const int* depth, int first, int nyrs) {
  static const kernel::Layout head(
      "(/1x,'|-------------------- final adjusted chronology statistics --------------------|')");
  const auto n = static_cast<std::size_t>(nyrs);
  kernel::uwrite(series::luout, head);
  chronology::moments_table(std::span<const float>(chron, n), std::span<const int>(depth, n), first, nyrs);
}

void std_chronology_stage(float rbar) {
  StageSteps steps;
  steps.own = [] {
    Run& r = run();
    if (r.snap.transform != adaptive || symmetry_hook == nullptr) return;
    ChronWork& w = chronwork();
    float* chron = &tsi2().crntab(1, stdcol);
    symmetry_hook(chron, w.w5.data(), w.w6.data(), w.sd.data(), w.w8.data(), r.nyrs, w.depth.data());
    adjusted_table(chron, w.depth.data(), r.first, r.nyrs);
  };
  chronology_stage(Chron::std, rbar, steps);
}

}  // namespace driver
