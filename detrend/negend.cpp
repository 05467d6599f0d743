// negend: the end of the run at a negative growth curve.
#include "detrend/negend.h"

#include <string>

#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/logunits.h"

namespace detrend {

using kernel::Layout;

// The pause lets the user read the console before the negative curve is shown.
void negative_pause() { kernel::pause(" hit <ret> to display the dirty dog!"); }

// Only an answer starting with 'n' or 'N' returns to the caller. Any other answer, including an
// empty one, ends the run.
void negative_question(std::initializer_list<int> scratch) {
  static const Layout ask(
      "(/1x,'the program will terminate now if'/1x,'you do not change the curve fit'/"
      "1x,'option to avoid a negative fit.'/1x,'is that what you really want? y/n',t45,'==> ',$)");
  kernel::uwrite(kernel::console_out, ask);
  const std::string a = kernel::answer();
  if (!a.empty() && (a[0] == 'n' || a[0] == 'N')) return;
  negative_end(scratch);
}

// The three fixed output units are closed first, then each of the caller's scratch units, all with
// true passed to uclose. The stop line follows, and the run stops with kernel::exit_error.
void negative_end(std::initializer_list<int> scratch) {
  static const Layout bye("(/1x,'okay, hasta la vista, baby!'/)");
  static const Layout stopmsg("(1x,'*** negative growth curve value ***')");
  kernel::uwrite(kernel::console_out, bye);
  for (int unit : {series::lutabs, series::lucrns, series::luerrs}) kernel::uclose(unit, true);
  for (int unit : scratch) kernel::uclose(unit, true);
  kernel::uwrite(kernel::console_out, stopmsg);
  kernel::stop({}, kernel::exit_error);
}

}  // namespace detrend
