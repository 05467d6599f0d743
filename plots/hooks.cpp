// hooks: the entries of the stage plots; nothing is drawn until a plot
// routine is installed in them.
#include "plots/hooks.h"

namespace plots {

namespace {
void nocrnplt3(const std::string&, const std::string&, const std::string&, int) {}
}  // namespace

Crnplt3 crnplt3_hook = &nocrnplt3;

}  // namespace plots
