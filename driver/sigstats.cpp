// signal_block, write_rbar_file: the signal statistics of one level.
#include "driver/sigstats.h"

#include <algorithm>
#include <string>

#include "driver/heading.h"
#include "driver/run.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "plots/crnplt3.h"
#include "signal/comper.h"
#include "signal/pca.h"
#include "signal/pcaplots.h"
#include "signal/rbar.h"
#include "signal/sigreport.h"
#include "signal/stc.h"
#include "state/commands.h"
#include "state/logunits.h"
#include "state/store.h"

namespace driver {

using kernel::Layout;

// A function-local static, so the whole run shares one Sigstats, built on the first call and kept
// across data files and levels.
Sigstats& sigstats() {
  static Sigstats s;
  return s;
}

namespace {

struct Levelinfo {
  const char* heading;  // before the common-period analysis
  const char* console;  // line before the running rbar
  const char* suffix;   // running rbar file
};

// Indexed by level - 1, so callers pass a level from 1 to 4.
constexpr Levelinfo levels[4] = {
    {"raw data common period analyses", "calculate raw data chronology running rbar", "_raw_rbar"},
    {"transformed raw data common period analyses", "calculate transformed data running rbar", "_trn_rbar"},
    {"detrended data common period analyses", "calculate standard chronology running rbar", "_ind_rbar"},
    {"prewhitened data common period analyses", "calculate residual chronology running rbar", "_res_rbar"},
};

// The tree numbers of the common period at levels 1-3 (level 4 keeps those
// of the last earlier level): from the site-tree-core mask, 0 for a series
// that does not cover the whole period.
void tree_numbers(series::Tsi1& s, signals::Period per) {
  Commands& c = commands();
  // Each call starts from the mask saved for the data file, not from whatever an earlier level
  // left in stcmask.
  c.stcmask = c.stcsave;
  signals::stc(s.idents, s.detail_data(), s.nseries, c.stcmask, kernel::maxser);
  for (int j = 1; j <= s.nseries; ++j) {
    // Overlap of the series' first and last years with the period; e.g. a series 1910-1980 in a
    // period 1900-1950 covers 1950 - 1910 + 1 = 41 years, fewer than the period's, so its tree
    // number becomes 0.
    const int covered = std::min(per.last, s.detail(j, series::ily)) - std::max(per.first, s.detail(j, series::ify)) + 1;
    if (covered < per.years()) s.detail(j, series::cpa) = 0;
  }
}

// The common period of the level: tree numbers, the level's heading, the
// analysis with its report and files, then its plots.
void common_period(int level) {
  Run& r = run();
  auto& s = series::store();
  const signals::Period per{options::table()[options::cpfirst], options::table()[options::cplast]};
  // Level 4 skips this, so the tree numbers set at the last earlier level stay in the detail
  // table.
  if (level <= 3) tree_numbers(s, per);
  heading(series::luout, levels[level - 1].heading, '=');
  // the files of pca carry the whole trimmed data file name
  const std::string& name = r.base;
  // All four pca file names of this level are checked before comper runs.
  for (int kind = 0; kind < 4; ++kind) check_output(signals::pcfile(name, kind, level));
  const signals::Seriesset set{{s.xser_data(), kernel::maxlen, kernel::maxser},
                               {s.detail_data(), series::detail_rows, series::detail_cols},
                               s.idents,
                               s.nseries};
  const signals::Comperinfo info =
      signals::comper(set, per, {r.serstats.data(), kernel::maxser, series::serstat_cols});
  signals::comper_report(series::luout, info, s.idents, per, options::table()[options::printout], name, level);
  // Plots are drawn only when comper finished; its report has already been written either way.
  if (info.status != signals::Cpstatus::done) return;
  int plotsw = options::table()[options::sumplots];  // pca's own copy: its "n" ends only its own pages
  signals::pca_plots(info.pcares, name, per.first, per.last, plotsw, level, commands().batch());
}

}  // namespace

void write_rbar_file(const std::string& name, int level) {
  // One header line with TAB separators, matching the seven columns written for each segment
  // below.
  static const Layout head("('year',a,'corrs',a,'rbar',a,'sdev',a,'serr',a,'eps ',a,'cores')");
  static const Layout rec("(f7.0,a,f7.0,a,f8.4,a,f8.4,a,f8.4,a,f8.4,a,f7.2)");
  const std::string tab = "\t";
  Sigstats& g = sigstats();
  make_output(series::luaux, name);
  kernel::uwrite(series::luaux, head, {tab, tab, tab, tab, tab, tab});
  // g.nseg is the count of the running rbar just computed, so the file holds exactly that run's
  // rows.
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
  // Only level 1 clears the segment counts; later levels of the same data file add to what earlier
  // ones left.
  if (level == 1) {
    g.nseg = 0;
    g.levelseg = {};
    // the raw series without a mean line, when no mean chronology follows
    if ((options::table()[options::sumplots] == 1 || options::table()[options::sumplots] == 3) && options::table()[options::meanchron] == 0) {
      s.xwork()[0] = kernel::missing;
      std::string title = "tree ring measurements";
      plots::crnplt3(title, "years", "measurements (y)", 1, series::store(), options::table()[options::det1], commands().datafile, commands().batch());
    }
  }
  // With one series or none there is no rbar; the level-1 reset and plot above still happen.
  if (s.nseries <= 1) return;
  const kernel::MatView<const float> xser{s.xser_data(), kernel::maxlen, kernel::maxser};
  const kernel::MatView<const int> detail{s.detail_data(), series::detail_rows, series::detail_cols};
  const signals::Rbarsum all = signals::rbarsum(xser, detail, s.nseries);
  // Overwritten at every level that gets here, so the chronology stages receive the rbar of the
  // latest level that computed one.
  g.allrbar = all.stats.mean;
  signals::rbar_report(series::luout, all, s.idents);
  // A zero at either end of the common period turns off the common-period analysis.
  if (options::table()[options::cpfirst] != 0 && options::table()[options::cplast] != 0) common_period(level);
  const int w = options::table()[options::rbarwin];
  // A window of 0 or less turns off running rbar for this level.
  if (w <= 0) return;
  const Levelinfo& li = levels[level - 1];
  // Running rbar needs more years than twice the window; e.g. with w = 50, 100 years are too few
  // and 101 are enough.
  if (r.nyrs > 2 * w) {
    kernel::uwrite(kernel::console_out, conline, {li.console});
    const signals::Window win{w, options::table()[options::rbarlap]};
    const kernel::MatView<float> seg = g.seg(level);
    // runrtab fills rows of this level's table and sets g.nseg; stepok is only passed on to the
    // report.
    const bool stepok = signals::runrtab(xser, detail, r.nyrs, s.nseries, win, seg, g.nseg);
    signals::runr_report(kernel::console_out, series::luout, win, stepok, seg, g.nseg);
    // Keeps this level's own count, since g.nseg is overwritten by the next level.
    g.segs(level) = g.nseg;
    write_rbar_file(r.out(li.suffix), level);
  } else {
    // The same notice goes to the report and to the console, each with its own indentation.
    kernel::uwrite(series::luout, rshort, {w});
    kernel::uwrite(kernel::console_out, cshort, {w});
  }
}

}  // namespace driver
