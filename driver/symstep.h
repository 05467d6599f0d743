// symstep: the symmetry adjustment step of the standard, residual and kvl
// chronology stages.
#pragma once

namespace driver {

struct ChronWork;  // the chronologies' yearly work of a data file (chronstage.h)

// symmetry_step: when the option `transform` is 4, adjusts the
//   chronology in year-table column `column` over the years whose sample depth
//   (w.depth) is above 0 (detrend::symmetry, with the stage's
//   robsum work vectors w5, w6, sd, w8); with `table` the report gets the
//   "final adjusted chronology statistics" table of the adjusted chronology.
//   Any other transformation code: nothing happens.
void symmetry_step(ChronWork& w, int column, bool table);

}  // namespace driver
