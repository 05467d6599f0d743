// crnplt3: the spaghetti plot of every series of the store.
#pragma once

#include <string>

namespace plots {

// crnplt3: draws every series of the store over its own span, and the mean
//   line of xwork when xwork(1) is not negative; then the plot-options menu.
//   kind (1-7, 12, 13) names the save file (data file, "_RAW DATA" ...,
//   ".PLTS"); kinds 12 and 13 colour the parts above and below 1.0 apart.
//   With det1 -2 and kind 5 the x axis is cambial age: the store then holds
//   the series by age (row 1 = the age of the span row's ify).
//   caption is left-justified in place; xlab and ylab are copied.
// Menu: 1-17 style options, 0 replot, 99 reset, s save; n as c.
void crnplt3(std::string& caption, const std::string& xlab, const std::string& ylab, int kind);

}  // namespace plots
