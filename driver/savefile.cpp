// save_series and fill_gaps: the raw data stage's calls into the series
// writer, and its gap filling, which draws each series it fills.
#include <string>

#include "driver/run.h"
#include "kernel/consts.h"
#include "series/fillin.h"
#include "series/savestore.h"
#include "state/commands.h"
#include "state/store.h"

namespace driver {

namespace {

const std::string plot_cap = " in-filled growth trend";
const std::string plot_xlab = "years";
const std::string plot_ylab = "measurements (y)";

bool interactive(const GapOptions& o) { return o.interact == 1 || o.interact == 3; }

// The curves of every series into the scratch file; an interactive run draws
// each series with gaps and may refit its curve with another cutoff.
void series_curves(series::GapFill& f, const GapOptions& o, GapDraw draw, int& plotsw) {
  for (int k = 1; k <= f.nser; ++k) {
    const series::GapSeries g = series::gap_curve(f, k);
    if (g.n <= 0) continue;
    if (interactive(o) && g.nmiss > 0) {
      const std::string pid = series::plot_ident(f.ids(k));
      int cutoff = series::gap_cutoff;
      for (;;) {
        draw(f.w.w1.data(), f.w.w2.data(), g.n, g.first, pid, plot_cap, plot_xlab, plot_ylab, o.pltflag, g.nmiss,
             f.w.missyr.data(), plotsw, o.batch);
        if (!series::ask_cutoff(cutoff)) break;
        series::gap_refit(f, g, cutoff);
      }
    }
    series::gap_save_curve(f, k, g);
  }
}

// The fill of every series, each drawn filled while the plot switch is on
// (an interactive run turns it on again for every series).
void fill_series(series::GapFill& f, const GapOptions& o, GapDraw draw, int& plotsw) {
  int ncall = 0;
  for (int k = 1; k <= f.nser; ++k) {
    const series::GapSeries g = series::gap_fill(f, k, ncall);
    if (g.n <= 0 || g.nmiss == 0) continue;
    if (interactive(o) && plotsw == 0) plotsw = 1;
    if (plotsw == 1)
      draw(&f.X(g.first - f.fy + 1, k), f.w.w2.data(), g.n, g.first, series::plot_ident(f.ids(k)), plot_cap,
           plot_xlab, plot_ylab, o.pltflag, g.nmiss, f.w.missyr.data(), plotsw, o.batch);
  }
}

}  // namespace

void save_series(const std::string& suffix, const std::string& label, const std::string& tag) {
  Run& r = run();
  series::save_store(series::store(), r.out(suffix), options::table()[options::savefmt], r.hdrcopy, label, tag);
}

void fill_gaps(series::Tsi1& s, const GapOptions& o, GapDraw draw) {
  if (s.nseries < 1) return;
  series::GapWork w;
  series::GapFill f = series::gap_begin(s, w, o.transform);
  int plotsw = o.gapplot;
  series::open_curves(true);
  series_curves(f, o, draw, plotsw);
  series::close_curves(false);
  series::gap_site_chronology(f);
  series::open_curves(false);
  fill_series(f, o, draw, plotsw);
  series::close_curves(true);
}

}  // namespace driver
