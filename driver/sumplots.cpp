// summary_plots: the plots at the end of a data file: the chronologies with
// their smoothed courses and sample depth, mean segment length and age, and
// the running rbar and eps of every level that computed them.
#include <span>
#include <string>
#include <vector>

#include "driver/chronstage.h"
#include "driver/run.h"
#include "driver/sigstats.h"
#include "state/commands.h"
#include "state/yeartable.h"
#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/spline.h"
#include "kernel/units.h"
#include "plots/crnplt1.h"
#include "state/store.h"
#include "state/curvecodes.h"

namespace driver {

using kernel::Layout;

namespace {

constexpr float nocurve = -9998.0f;  // the spline's mark of no curve: not drawn

// The scratch columns of the pages of one call.
struct Work {
  std::vector<float> s1 = std::vector<float>(kernel::maxlen), s2 = s1, a3 = s1, a6 = s1;
  std::vector<float> x = s1, rb = s1, se = s1, eps = s1;
};

const float* column(int col) { return &tsi2().crntab(1, col); }

// A smoothing spline of the column over n years with 50% response at
// `period` years; a period of 0 leaves the mark of no curve.
void smooth(int col, int n, int period, std::vector<float>& out) {
  if (period <= 0 || n < 1) {
    out[0] = nocurve;
    return;
  }
  float p = 0;
  if (kernel::spline(n, std::span<const float>(column(col), static_cast<std::size_t>(n)), out, p, period) ==
      kernel::SplineStatus::singular) kernel::say(kernel::spline_singular_line);
}

void chronology_pair(const ChronWork& cw, Work& w, int col1, int col2, int which, const char* cap1, const char* cap2, const char* yl,
                     const char* zl, int kind, int period) {
  Run& r = run();
  const int n = r.nyrs;
  smooth(col1, n, period, w.s1);
  smooth(col2, n, period, w.s2);
  std::fill_n(w.a3.begin(), n, 0.0f);
  std::fill_n(w.a6.begin(), n, 0.0f);
  const float fit[7] = {};
  int method = 0;
  plots::crnplt1(column(col1), w.s1.data(), w.a3.data(), column(col2), w.s2.data(), w.a6.data(),
                 cw.depth.data(), n, r.first, which, commands().datafile, cap1, cap2, "years", yl, "years",
                 zl, kind, commands().pltflag, r.plotsw, kernel::maxlen, fit, method, commands().datafile, commands().batch());
}

}  // namespace

void summary_plots(const ChronWork& cw) {
  static const Layout none("(/' *** no running rbar plotted ***')");
  static const Layout one("(' *** only 1 series processed ***')");
  static const Layout segs("(' *** number of segments is 1 ***')");
  static const Layout capl("(a,1x,2i4)");
  Run& r = run();
  const options::Icommands& o = options::table();
  Sigstats& g = sigstats();
  Work w;
  const int ns = series::store().nseries;
  int& sw = r.plotsw;
  auto admits = [&] { return sw == 2 || sw == 3; };
  sw = o[options::sumplots];
  if (admits() && o[options::meanchron] != 0)
    chronology_pair(cw, w, rawcol, stdcol, 1, " raw ring width chronology", " standard chronology", "measurements (y)",
                    "indices (z)", 3, r.nyrs / 10);
  // the residual and kvl chronologies, once their stages have built them
  if (o[options::det1] != curves::nodetrend && o[options::meanchron] != 0 && o[options::armethod] != 0 && admits() && cw.residuals)
    chronology_pair(cw, w, rescol, kvlcol, 2, " residual chronology", " korvel chronology", "indices (y)", "indices (z)",
                    3, r.nyrs / 10);
  if (admits() && o[options::meanchron] != 0 && ns > 1 && g.nseg > 0)
    chronology_pair(cw, w, segcol, agecol, 1, " mean segment length", " mean tree age", "segment length (y)",
                    "tree age (z)", 4, r.nyrs / 3);

  if (sw < 2 && o[options::rbarplot] > 0) sw = 2;
  if (!admits()) return;
  if (ns == 1 || g.nseg < 2) {
    kernel::uwrite(kernel::console_out, none);
    kernel::uwrite(kernel::console_out, ns == 1 ? one : segs);
    return;
  }
  struct Level {
    bool on;
    const char *cap1, *cap2;
  };
  const Level levels[4] = {
      {true, " raw running rbar,", " raw running eps"},
      {o[options::transform] > 0, " transform running rbar,", " transform running eps"},
      {o[options::det1] != curves::nodetrend, " detrend running rbar,", " detrend running eps"},
      {o[options::det1] != curves::nodetrend && o[options::armethod] != 0, " residual running rbar,", " residual series running eps"}};
  for (int l = 1; l <= 4; ++l) {
    const Level& lv = levels[l - 1];
    const int nseg = g.segs(l);
    // a level without its own running rbar in this data file is passed over
    if (!lv.on || nseg < 1) continue;
    const auto x = kernel::vec(w.x), rb = kernel::vec(w.rb), se = kernel::vec(w.se), eps = kernel::vec(w.eps);
    const auto a3 = kernel::vec(w.a3), a6 = kernel::vec(w.a6);
    for (int s = 1; s <= nseg; ++s) {
      x(s) = g.tab(l, s, 1);
      rb(s) = g.tab(l, s, 3);
      se(s) = g.tab(l, s, 5);
      eps(s) = g.tab(l, s, 6);
      a3(s) = a6(s) = 0;
    }
    std::string cap1 = kernel::format(capl, {lv.cap1, o[options::rbarwin], o[options::rbarlap]});
    if (!cap1.empty() && cap1.back() == '\n') cap1.pop_back();
    cap1.resize(85, ' ');
    const float fit[7] = {};
    int method = 0;
    plots::crnplt1(w.rb.data(), w.x.data(), w.a3.data(), w.eps.data(), w.se.data(), w.a6.data(),
                   cw.depth.data(), nseg, static_cast<int>(w.x[0]), l + 2, commands().datafile, cap1,
                   lv.cap2, "years", "rbar (y)", "years", "eps (z)", 5, commands().pltflag, sw, kernel::maxlen, fit,
                   method, commands().datafile, commands().batch());
  }
}

}  // namespace driver
