// raw_chronology_stage and write_chronology: the raw mean chronology of a
// data file and the files every chronology stage writes.
#include "driver/chronstage.h"

#include <span>

#include "chronology/robsum.h"
#include "driver/run.h"
#include "state/commands.h"
#include "state/yeartable.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/logunits.h"
#include "state/store.h"
#include "plots/crnplt3.h"
#include "series/trrw.h"

namespace driver {

using kernel::Layout;

namespace {

// Year-table columns.
constexpr int numcol = 1, segcol = 2, agecol = 3, rawcol = 4;

std::span<float> column(int col) { return {&tsi2().crntab(1, col), static_cast<std::size_t>(Tsi2::rows)}; }

}  // namespace

ChronWork& chronwork() {
  static ChronWork w;
  return w;
}

void write_chronology(const std::string& label, const std::string& tag, int column_no, int runfile, int runerr) {
  static const Layout line("(a)");
  Run& r = run();
  Commands& c = commands();
  ChronWork& w = chronwork();
  if (c.wrcode != "cr") {
    for (auto& h : c.hdrlines) {
      h.resize(85, ' ');
      h.replace(80, 5, label);
      for (int u : {series::lucrns, series::luerrs, runfile, runerr}) kernel::uwrite(u, line, {h});
    }
  }
  std::string title(85, ' ');
  int ncall = 0;
  auto records = [&](float* values, const std::string& kind, int unit) {
    int first = r.first, n = r.nyrs;
    series::trrw(r.chronid, first, n, values, w.depth.data(), ncall, unit, 0, c.wrcode, title, kind,
                 kernel::maxlen, c.hdrlines);
  };
  for (int u : {series::lucrns, runfile}) records(&tsi2().crntab(1, column_no), tag, u);
  for (int u : {series::luerrs, runerr}) records(w.se.data(), "err", u);
}

void raw_chronology_stage(float rbar) {
  static const Layout raw_heading("(/1x,'|======================== raw data chronology statistics ======================|')");
  Run& r = run();
  if (r.snap.meanchron == 0) return;
  Commands& c = commands();
  ChronWork& w = chronwork();
  c.rdcode = "n ";
  c.hdrlines = r.hdrcopy;
  kernel::uwrite(series::luout, raw_heading);
  chronology::robsum(w.depth, column(segcol), column(agecol), column(rawcol), w.w5, w.w6, w.sd, w.w8, w.w9,
                     r.maxmean, rbar, 'n', w.se, w.lo, w.hi);
  float* xwork = series::store().xwork();
  for (int i = 1; i <= r.nyrs; ++i) {
    tsi2().crntab(i, numcol) = static_cast<float>(w.depth[static_cast<std::size_t>(i - 1)]);
    xwork[i - 1] = tsi2().crntab(i, rawcol);
  }
  if (r.snap.bootstrap == 1) bootstrap_block();
  if (r.snap.sumplots == 1 || r.snap.sumplots == 3) {
    std::string title = r.snap.transform == 0 ? "tree ring measurements with mean" : "transformed measurements with mean";
    plots::crnplt3(title, "years", "measurements (y)", r.snap.transform == 0 ? 1 : 2);
  }
  // the identifier of the records: the base name as it last stood
  r.chronid = r.chronology_id();
  write_chronology("  raw", r.snap.transform != 0 ? "trn" : "raw", rawcol, series::lukind[0], series::lukind[5]);
}

}  // namespace driver
