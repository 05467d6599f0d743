// signal_block, write_rbar_file: the signal statistics of one level.
#include "driver/sigstats.h"

#include <string>

#include "driver/run.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/logunits.h"
#include "state/store.h"
#include "signal/rbar.h"

namespace driver {

using kernel::Layout;

Sigstats& sigstats() {
  static Sigstats s;
  return s;
}

namespace {

struct Levelinfo {
  const char* console;  // line before the running rbar
  const char* suffix;   // running rbar file
};

constexpr Levelinfo levels[4] = {
    {"calculate raw data chronology running rbar", "_raw_rbar"},
    {"calculate transformed data running rbar", "_trn_rbar"},
    {"calculate standard chronology running rbar", "_ind_rbar"},
    {"calculate residual chronology running rbar", "_res_rbar"},
};

}  // namespace

void write_rbar_file(const std::string& name, int level) {
  static const Layout head("('year',a,'corrs',a,'rbar',a,'sdev',a,'serr',a,'eps ',a,'cores')");
  static const Layout rec("(f7.0,a,f7.0,a,f8.4,a,f8.4,a,f8.4,a,f8.4,a,f7.2)");
  const std::string tab = "\t";
  Sigstats& g = sigstats();
  make_output(series::luaux, name);
  kernel::uwrite(series::luaux, head, {tab, tab, tab, tab, tab, tab});
  for (int s = 1; s <= g.nseg; ++s)
    kernel::uwrite(series::luaux, rec,
                   {g.tab(level, s, 1), tab, g.tab(level, s, 2), tab, g.tab(level, s, 3), tab, g.tab(level, s, 4),
                    tab, g.tab(level, s, 5), tab, g.tab(level, s, 6), tab, g.tab(level, s, 7)});
  kernel::uclose(series::luaux);
}

void signal_block(int level) {
  static const Layout conline("(/1x,a)");
  static const Layout rshort("(/14x,'no running rbar segments calculated: total chronology'/"
                             "15x,'length less then 2x the running window width: ',i4)");
  static const Layout cshort("(/1x,'no running rbar segments calculated: total chronology'/"
                             "2x,'length less then 2x the running window width: ',i4)");
  Run& r = run();
  Sigstats& g = sigstats();
  auto& s = series::store();
  if (level == 1) g.nseg = 0;
  // The spaghetti plot of the raw series and the common-period analysis
  // (cpfirst, cplast) are not part of this block yet.
  if (s.nseries <= 1) return;
  signals::rbar(s.xser_data(), s.detail_data(), s.idents, s.nseries, kernel::maxlen, kernel::maxser, series::luout,
                g.allrbar);
  const int w = r.snap.rbarwin;
  if (w <= 0) return;
  const Levelinfo& li = levels[level - 1];
  if (r.nyrs > 2 * w) {
    kernel::uwrite(kernel::console_out, conline, {li.console});
    signals::runr(s.xser_data(), s.detail_data(), r.nyrs, s.nseries, g.tabs[static_cast<std::size_t>(level - 1)].data(),
                  g.nseg, kernel::maxlen, kernel::maxser);
    write_rbar_file(r.out(li.suffix), level);
  } else {
    kernel::uwrite(series::luout, rshort, {w});
    kernel::uwrite(kernel::console_out, cshort, {w});
  }
}

}  // namespace driver
