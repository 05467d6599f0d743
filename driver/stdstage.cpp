// std_chronology_stage: the standard chronology of the index series, with the
// symmetry adjustment of an adaptively transformed data set.
#include "driver/chronstage.h"
#include "driver/symstep.h"

namespace driver {

namespace {
constexpr int stdcol = 5;  // year-table column of the standard chronology
}  // namespace

void std_chronology_stage(float rbar) {
  StageSteps steps;
  steps.own = [] { symmetry_step(stdcol, true); };
  chronology_stage(Chron::std, rbar, steps);
}

}  // namespace driver
