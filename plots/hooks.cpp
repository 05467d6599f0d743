// hooks: the entries of the stage plots; nothing is drawn until a plot
// routine is installed in them.
#include "plots/hooks.h"

namespace plots {

namespace {
void nocrnplt3(const std::string&, const std::string&, const std::string&, int) {}
void nopltdec1(const float*, const float*, const float*, int, int, int, int, int, int) {}
}  // namespace

Crnplt3 crnplt3_hook = &nocrnplt3;
Pltdec1 pltdec1_hook = &nopltdec1;

}  // namespace plots
