// hooks: the entries of the stage plots, set to the plot routines; a test may
// put a recorder in their place.
#include "plots/hooks.h"

#include "plots/crnplt3.h"
#include "plots/pltdec1.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/store.h"

namespace plots {

namespace {
// crnplt3 left-justifies its caption in place: the stage's title is copied.
void drawcrnplt3(const std::string& title, const std::string& xlab, const std::string& ylab, int variant) {
  std::string caption = title;
  crnplt3(caption, xlab, ylab, variant, series::store(), options::table()[options::det1], driver::commands().datafile,
          driver::commands().batch());
}
}  // namespace

Crnplt3 crnplt3_hook = &drawcrnplt3;
Pltdec1 pltdec1_hook = &pltdec1;

}  // namespace plots
