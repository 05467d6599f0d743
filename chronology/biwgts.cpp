// wgtstart, wgtyear, wgtend: the biweight weights of a robust chronology.
#include "chronology/steps.h"

namespace chronology {

// TEMPORARY: the weights file and plot are not built yet; the step does
// nothing (it runs only for a biweight mean with plots or saved series).
void wgtstart(char kind, int first, int nyrs) {}
void wgtyear(int row, int n, int iter, std::span<const float> sorted, std::span<const float> w) {}
void wgtend(char kind, int first, int nyrs) {}

}  // namespace chronology
