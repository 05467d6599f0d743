// crnplt3: the spaghetti plot of every series of the store.
#pragma once

#include <string>

#include "state/store.h"

namespace plots {

// crnplt3: draws every series of the store s over its own span, and the
//   mean line of xwork when xwork(1) is not negative; then the plot-options
//   menu.  kind (1-7, 12, 13) names the save file (datafile trimmed,
//   "_RAW DATA" ..., ".PLTS"); kinds 12 and 13 colour the parts above and
//   below 1.0 apart; the caption line centres the first word of datafile.
//   With det1 (the first detrending option) -2 and kind 5 the x axis is
//   cambial age: the store then holds the series by age (row 1 = the age of
//   the span row's ify).
//   caption is left-justified in place; xlab and ylab are copied.
// Menu: 1-17 style options, 0 replot, 99 reset, s save; n as c.
// batch: a batch run (a page on the screen then never waits on its window).
void crnplt3(std::string& caption, const std::string& xlab, const std::string& ylab, int kind, series::Tsi1& s,
             int det1, const std::string& datafile, bool batch);

}  // namespace plots
