// detrending_stage: the series of the store turned into indices by one or two
// detrending passes.
#include "driver/detstage.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "chronology/robsum.h"
#include "detrend/detrend.h"
#include "detrend/pithoff.h"
#include "detrend/rcs.h"
#include "detrend/sstat.h"
#include "driver/chronstage.h"
#include "driver/run.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/matview.h"
#include "kernel/units.h"
#include "plots/crnplt3.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "state/store.h"
#include "state/yeartable.h"
#include "state/curvecodes.h"

namespace driver {

using kernel::Layout;

namespace {

constexpr int regional = -2;  // regional curve standardization

using DetWork = detrend::PassWork;

// The column of the year table, all its rows.
std::span<float> column(int col) { return {&tsi2().crntab(1, col), static_cast<std::size_t>(Tsi2::rows)}; }


// rcs: regional curve standardization of every series: pith offsets, the
// series by cambial age, their age-aligned mean with its limits and files,
// the regional curve, the indices by cambial age and back on their calendar
// years, and their statistics.
void rcs(DetWork& dw, ChronWork& w) {
  const auto& t = options::table();
  Run& r = run();
  auto& s = series::store();
  std::vector<int> po(kernel::maxser, 0);
  std::vector<float> means(kernel::maxser), sds(kernel::maxser);
  // 1. the curve option and its width
  detrend::RcsFit f;
  f.option = t[options::det2];
  f.width = f.option == curves::medianflt || f.option == curves::lowessflt ? t[options::det2par] : 0;
  f.plotsw = t[options::det1plot];
  detrend::RcsOptions o;
  o.printout = t[options::printout];
  o.interact = t[options::interact];
  o.sumplots = t[options::sumplots];
  o.indexcalc = t[options::indexcalc];
  o.robdet = t[options::robdet];
  o.batch = commands().batch();
  o.pltflag = commands().pltflag;
  o.datafile = commands().datafile;
  // 2. the offsets, checked before anything moves
  detrend::pith_offsets(s, po, o.batch, o.printout, [](const std::string& n) { return is_input_name(n); });
  detrend::check_offsets(s, kernel::vec(po));
  // 3.-6. the series by cambial age
  detrend::RcsLayout a;
  detrend::rcs_align(s, kernel::vec(po), kernel::vec(w.w5), a);
  w.agerows = a.l0;
  // 7. the age-aligned series
  if (t[options::savefmt] > 0) save_series("_rcs_raw", "  rcs", "raw");
  // 8. their mean, never stabilized
  // the stage letter: the raw chronology's when it was built, else the read code's
  const char stage = chronkind(Chron::raw).gate(options::table()) ? chronkind(Chron::raw).stage : commands().rdcode[0];
  mean_chronology(w, rcscol, r.maxmean, 0.0f, 'b', stage);
  // 9.-11. xwork, the series with their mean, the year-table columns
  float* xwork = s.xwork();
  for (int k = 1; k <= a.l0; ++k) xwork[k - 1] = tsi2().crntab(k, rcscol);
  const int sumplots = t[options::sumplots];
  if (sumplots == 1 || sumplots == 3) {
    std::string caption = "rcs-aligned data with mean";
    plots::crnplt3(caption, "years", "measurements", 5, series::store(), options::table()[options::det1], commands().datafile, commands().batch());
  }
  for (int k = 1; k <= a.l0; ++k) {
    tsi2().crntab(k, rcsyr) = static_cast<float>(k);
    tsi2().crntab(k, rcsnum) = static_cast<float>(w.depth[static_cast<std::size_t>(k - 1)]);
    tsi2().crntab(k, sigcol) = w.sd[static_cast<std::size_t>(k - 1)];
  }
  // 12. bootstrap limits, 13. the chronology files (identifier: the data file's name)
  if (t[options::bootstrap] == 1) bootstrap_block(w, chronkind(Chron::rcs));
  r.chronid = (commands().datafile + "      ").substr(0, 6) + "  ";
  write_chronology(w, chronkind(Chron::rcs), "rcs");
  // 14.-15. the regional curve
  std::fill(dw.coef.begin(), dw.coef.end(), 0.0f);
  detrend::rcs_curve(s, o, column(rcscol), a.l0, detrend::rcs_shortest(s, a), dw.curve, w.w5, w.w6, w.sd, w.w8,
                     w.depth, dw.coef, f);
  for (int k = 1; k <= f.len; ++k) tsi2().crntab(k, crvcol) = dw.curve[static_cast<std::size_t>(k - 1)];
  // 16.-18. the indices by cambial age
  f.plotsw = t[options::det1plot];
  detrend::rcs_indices(s, dw.curve, f.len, o.indexcalc, kernel::vec(means), kernel::vec(sds));
  if (t[options::savefmt] > 0) save_series("_rcs_ind1", " rcs ", "ind");
  // 19. back on their calendar years, with their plots
  detrend::rcs_calendar(s, a, kernel::vec(w.w5));
  w.agerows = 0;
  detrend::rcs_series_plots(s, o, a, kernel::vec(dw.curve), kernel::vec(means), kernel::vec(sds), kernel::vec(w.w5),
                            w.w6, w.sd, w.w8, w.depth, dw.coef, f);
  // 20. the statistics of the indices
  detrend::sstat(std::span<const float>(s.xser_data(), static_cast<std::size_t>(kernel::maxlen) * kernel::maxser),
                 r.serstats,
                 std::span<const int>(s.detail_data(), static_cast<std::size_t>(series::detail_rows) * series::detail_cols),
                 s.idents, s.nseries, kernel::maxlen, kernel::maxser, series::luout, t[options::printout]);
}

}  // namespace

bool detrending_stage(ChronWork& cw) {
  static const Layout stage("(/1x,'|================== detrended data curve fits and statistics ==================|')");
  static const Layout first("(/1x,'|------------------------ results of first detrending -------------------------|')");
  static const Layout second("(/1x,'|------------------------ results of second detrending ------------------------|')");
  Run& r = run();
  Commands& c = commands();
  auto& s = series::store();
  if (options::table()[options::det1] == curves::nodetrend) return false;
  kernel::uwrite(series::luout, stage);
  DetWork w;
  if (options::table()[options::det1] == regional) {
    c.hdrlines = r.hdrcopy;
    rcs(w, cw);
    // the calendar sample depth again
    for (int i = 1; i <= r.nyrs; ++i) cw.depth[static_cast<std::size_t>(i - 1)] = static_cast<int>(tsi2().crntab(i, numcol));
    if (options::table()[options::savefmt] > 0) save_series("_rcs_ind2", " rcs ", "ind");
    return true;
  }
  detrend::PassRun pr;
  pr.batch = commands().batch();
  pr.datafile = c.datafile;
  pr.pltflag = c.pltflag;
  pr.left_out = keep_left_out;  // a series left out keeps its detail record
  for (int pass = 1;; ++pass) {
    kernel::uwrite(series::luout, pass == 1 ? first : second);
    c.hdrlines = r.hdrcopy;
    pr.ipass = pass;
    detrend::detrend(s, options::table(), pr, c.hdrlines, w, r.serstats);
    // first differences: the data set lost its first year when the pass
    // re-based the store (or a series left out took the first or last years
    // with it); the raw chronology column moves with it
    if (const int moved = s.detail(s.nseries + 1, series::ify) - r.first; moved > 0) {
      r.first += moved;
      r.nyrs -= moved;
      for (int i = 1; i <= r.nyrs; ++i) tsi2().crntab(i, rawcol) = tsi2().crntab(i + moved, rawcol);
    }
    r.last = s.detail(s.nseries + 1, series::ily);
    r.nyrs = r.last - r.first + 1;
    if ((options::table()[options::sumplots] == 1 || options::table()[options::sumplots] == 3) && options::table()[options::meanchron] == 0) {
      s.xwork()[0] = kernel::missing;  // no mean line
      std::string caption = "tree ring indices";
      plots::crnplt3(caption, "years", "indices (y)", 3, s, options::table()[options::det1], c.datafile, c.batch());
    }
    if (options::table()[options::savefmt] > 0) save_series(pass == 1 ? "_ind1" : "_ind2", pass == 1 ? " ind1 " : " ind2 ", "ind");
    if (pass != 1 || options::table()[options::det2] == curves::nodetrend) break;
  }
  return true;
}

}  // namespace driver
