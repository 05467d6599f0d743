/*
 * Draws the gap-filling page of one series. prepare copies the series and its trend into double
 * vectors beside their years, folds the ascending list of missing years into runs of consecutive
 * years, builds the texts and sets the style's x and y ranges. panel then draws the whole series
 * and trend, and draws each run again in the highlight colours inside a bracket. crnplt5 hands
 * both to page_dialogue, which calls prepare at the start and on reset (99), and panel on every
 * screen or file pass. Both share the Page and Style captured by reference.
 */
#include "plots/crnplt5.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "state/commands.h"
#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "plots/frame.h"
#include "plots/style.h"
#include "plots/ticit.h"

namespace plots {

namespace {

using kernel::Layout;

// The prepared page: years, series, trend, runs of missing years, texts.
struct Page {
  std::vector<double> X, S, T;
  std::vector<std::array<int, 2>> runs;  // first and last year of each run
  std::string title, xlab, ylab, savename;
};

void prepare(Page& pg, Style& st, const float* x, const float* trend, int n, int first, const std::string& id,
             const std::string& cap, const std::string& xlab, const std::string& ylab, int ngap, const int* gaps) {
  // The style is reset to its defaults first, so a 99 from the menu rebuilds the page from the
  // same starting state.
  kvlpltstyle(st, 99);
  pg.X.resize(static_cast<std::size_t>(n));
  pg.S.resize(pg.X.size());
  pg.T.resize(pg.X.size());
  float smax = -999.0f;
  for (int j = 0; j < n; ++j) {
    pg.X[static_cast<std::size_t>(j)] = first + j;
    pg.S[static_cast<std::size_t>(j)] = x[j];
    pg.T[static_cast<std::size_t>(j)] = trend[j];
    smax = std::max(smax, x[j]);
  }
  // Runs of consecutive missing years; a list of any length is taken.
  pg.runs.clear();
  // A gap exactly one year after the last run's end extends that run. For example, gaps 1850,
  // 1851, 1853 give runs [1850,1851] and [1853,1853]. A repeated or out-of-order year starts a run
  // of its own.
  for (int g = 0; g < ngap; ++g) {
    if (!pg.runs.empty() && gaps[g] == pg.runs.back()[1] + 1)
      pg.runs.back()[1] = gaps[g];
    else
      pg.runs.push_back({gaps[g], gaps[g]});
  }
  pg.title = aligned(trimmed(id) + cap);
  pg.xlab = aligned(xlab);
  pg.ylab = aligned(ylab);
  pg.savename = file_safe(trimmed(id)) + "_FILL.PLTS";

  // For example, first 1852 and n 100 span 1852..1951, which round_out widens to 1850..1960.
  const float x1 = static_cast<float>(first), xn = static_cast<float>(first + n - 1);
  st.xmin = x1;
  st.xmax = xn;
  round_out(st.xmin, st.xmax);
  st.ymin = 0.0f;
  // Only the series' maximum sets the top of the window; the trend does not enter it.
  st.ymax = smax;
  st.zmin = 0.0f;
  st.zmax = 0.0f;
  ticit(st);
}

// The page of one drawing pass.
void panel(const Page& pg, const Style& st) {
  // The y window follows the style's ymin and ymax, so menu options 16 and 17 move it.
  panel_frame(st, {0.12, 0.95, 0.2, 0.8}, st.ymin, st.ymax, "abinst", pg.xlab, pg.ylab, pg.title);

  const int n = static_cast<int>(pg.X.size());
  pl::lsty(st.lsty[0]);
  pl::col0(st.col[0]);
  pl::line(pg.X, pg.S);
  pl::width(st.lsty[1]);
  pl::line(pg.X, pg.T);
  pl::width(st.lsty[0]);

  const int first = n > 0 ? static_cast<int>(pg.X[0]) : 0;
  std::vector<double> rx, rs, rt, top;
  for (const auto& r : pg.runs) {
    // the run with one year on each side, within the series' years
    const int a = std::max(r[0] - 1, first), b = std::min(r[1] + 1, first + n - 1);
    rx.clear(), rs.clear(), rt.clear();
    for (int y = a; y <= b; ++y) {
      const auto j = static_cast<std::size_t>(y - first);
      rx.push_back(y), rs.push_back(pg.S[j]), rt.push_back(pg.T[j]);
    }
    pl::width(st.lsty[1]);
    pl::col0(st.col[1]);
    pl::line(rx, rs);
    pl::col0(st.col[2]);
    pl::line(rx, rt);
    pl::col0(st.col[0]);
    pl::width(st.lsty[0]);
    // The bracket is not clamped. It is two verticals from 0 to ymax at the years before and after
    // the run, joined by a line at ymax.
    const double s1 = r[0] - 1, e1 = r[1] + 1;
    pl::line({s1, s1}, {0.0, st.ymax});
    pl::line({e1, e1}, {0.0, st.ymax});
    rx.clear(), top.clear();
    for (int y = r[0] - 1; y <= r[1] + 1; ++y) rx.push_back(y), top.push_back(st.ymax);
    pl::line(rx, top);
  }
}

const Layout& box() {
  static const Layout l = style17_box("            reset plot options  [99]          ");
  return l;
}

}  // namespace

void crnplt5(const float* x, const float* trend, int n, int first, const std::string& id, const std::string& cap,
             const std::string& xlab, const std::string& ylab, const std::string&, int ngap, const int* gaps,
             int& plotsw, bool batch) {
  static const Layout unknown("(/13x,'Unknown option re-enter a valid request')");
  Style st;
  st.batch = batch;
  Page pg;
  // The spec has 17 style options, no numbers of the routine's own and no echo; plotsw is passed
  // so that "n" clears it.
  MenuSpec spec{&box(), 17, &unknown, &plotsw, {}, false, {}};
  page_dialogue(
      st, [&] { prepare(pg, st, x, trend, n, first, id, cap, xlab, ylab, ngap, gaps); }, [&] { panel(pg, st); }, pg.savename, spec);
}

}  // namespace plots
