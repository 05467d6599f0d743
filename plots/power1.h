// power1: the page of the transformation statistics of every series.
#pragma once

#include <string>

#include "state/yeartable.h"

namespace plots {

// power1: four bar charts, one bar per series, of rows 1..nser of the year
//   table t (crntab): skewness before (column 1) and after (4) the
//   transformation, spread-versus-level correlation before (2) and after (5),
//   each with the median (line colour) and hinges (curve colour) of its
//   values and the median written above it.  Every drawing pass recomputes
//   the limits and ticks from the data.  One series gets the x window 0 to 2.
//   Save name: datafile (trimmed) + "_TRN_DATA.PLTS".  Menu: 1-21 style options,
//   0 replot, 99 reset, s save; n returns like c.
// batch: a batch run (a page on the screen then never waits on its window).
void power1(driver::Tsi2& t, int nser, const std::string& datafile, bool batch);

}  // namespace plots
