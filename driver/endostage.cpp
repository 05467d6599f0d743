// endogenous_outlier_stage: the years in which a residual series departs by
// more than 3.5 scale units from the residual chronology.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "autoregression/filters.h"
#include "driver/arstages.h"
#include "driver/run.h"
#include "kernel/biwgt.h"
#include "kernel/consts.h"
#include "kernel/matview.h"
#include "plots/crnplt1.h"
#include "plots/crnplt3.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/store.h"
#include "state/yeartable.h"

namespace driver {

namespace {

// The value passed to kernel::biwgt with the deviations; its meaning is set by biwgt.
constexpr float tuning = 7.5f;    // biweight tuning constant
constexpr float beyond = 3.5f;    // a year is an outlier beyond this many scale units
constexpr int plotroom = kernel::maxlen;
constexpr int panels = 2;         // the plots' panel variant

}  // namespace

// Runs only when armethod and standdyn are above 0 and meanchron is not 0. The store's series are
// overwritten in place: each year ends as 1.0 or as its outlying deviation, and that is what the
// final save writes.
void endogenous_outlier_stage(ArRoad& ar) {
  Run& r = run();
  if (options::table()[options::armethod] <= 0 || options::table()[options::meanchron] == 0 || options::table()[options::standdyn] <= 0) return;
  auto& st = series::store();
  EndoWork& w = ar.endo;
  Commands& c = commands();
  const Pooled& m = ar.pooled;
  const float* xwork = st.xwork();
  // Row r of the chronology in xwork is year r.first+r-1, matching the store's aligned rows.
  const kernel::VecView<const float> chron{xwork, r.nyrs};
  const auto res = kernel::vec(w.res), dev = kernel::vec(w.dev);
  const auto ids = kernel::vec(st.idents);
  const int method = options::table()[options::meanchron];
  int plotsw = options::table()[options::standplot];
  for (int i = 1; i <= st.nseries; ++i) {
    const int f = st.detail(i, series::ify), n = st.detail(i, series::ily) - f + 1;
    // Offset from the store's first row. Example: r.first 1900, f 1905, n 3 gives o 5, so t 1..3
    // reads rows 6..8, the years 1905..1907.
    const int o = f - r.first;
    const auto len = static_cast<std::size_t>(n);
    // deviations from the chronology, centred on 1
    for (int t = 1; t <= n; ++t) {
      float& x = st.xser(o + t, i);
      res(t) = x;
      // Example: a residual of 0.8 against a chronology of 0.9 becomes 1.0 + (0.8 - 0.9) = 0.9.
      // The residual itself is kept in res for the plot.
      x = 1.0f + (x - chron(o + t));
      dev(t) = x;
    }
    float loc = 0.0f, scale = 0.0f, se = 0.0f, eff = 0.0f;
    int iter = 0;
    // loc and scale of this series' deviations come from biwgt over w.dev, using meanchron as its
    // method.
    kernel::biwgt(method, w.dev, w.work, tuning, n, loc, scale, se, eff, iter, w.wts);
    // a series without spread (one year, equal deviations, a quantile mean
    // that has no scale) has no outlier
    for (int t = 1; t <= n; ++t) {
      float& x = st.xser(o + t, i);
      // Example: loc 1.0 and scale 0.05. A deviation of 1.2 gives |0.2/0.05| = 4 > 3.5, so it
      // stays 1.2; a deviation of 1.1 gives 2, so it becomes 1.0. The negated test also sends a
      // NaN scale to 1.0.
      if (!(scale > 0.0f) || std::fabs((x - loc) / scale) <= beyond) x = 1.0f;
    }
    if (plotsw > 0) {
      // The flagged years, with the mean from xwork, feed commie2 and the first plot. commie2 uses
      // the pooled model's m.p coefficients and writes into w.response.
      std::copy_n(&st.xser(o + 1, i), len, w.outs.begin());
      std::copy_n(xwork + o, len, w.mean.begin());
      autoregression::commie2(std::span<const float>(w.outs.data(), len), w.response, n,
                              std::span<const float>(m.phi.data(), static_cast<std::size_t>(m.p)), m.p,
                              autoregression::filter_room);
      const std::array<float, 7> fit{};
      int curve = 0;
      plots::crnplt1(w.res.data(), w.mean.data(), w.spare.data(), w.outs.data(), w.response.data(), w.spare.data(),
                     w.depth.data(), n, f, panels, ids(i),
                     " residuals with mean", " endogenous outliers (>3.5 sd) with impulse response", "years",
                     "measurements (y)", "years", "indices (z)", 8, c.pltflag, plotsw, plotroom, fit.data(), curve, commands().datafile, commands().batch());
    }
  }
  // This tests the option itself, not the local plotsw that the per-series plots receive.
  if (options::table()[options::standplot] > 0) {
    const auto neg = kernel::vec(w.neg), pos = kernel::vec(w.pos), negfrac = kernel::vec(w.negfrac),
               posfrac = kernel::vec(w.posfrac);
    for (int j = 1; j <= r.nyrs; ++j) {
      int below = 0, above = 0;
      for (int i = 1; i <= st.nseries; ++i) {
        const float v = st.xser(j, i);
        // Missing cells do not count towards either tally.
        if (v == kernel::missing) continue;
        if (v < 1.0f) --below;
        else if (v > 1.0f) ++above;
      }
      const float num = tsi2().crntab(j, numcol);
      neg(j) = static_cast<float>(below);
      pos(j) = static_cast<float>(above);
      // The fractions are taken against the year's count in the year table's numcol column. A
      // count of 0 gives a fraction of 0 instead of a division by zero. Example: 3 above and a
      // count of 12 give 0.25.
      negfrac(j) = num > 0.0f ? neg(j) / num : 0.0f;
      posfrac(j) = num > 0.0f ? pos(j) / num : 0.0f;
    }
    st.xwork()[0] = kernel::missing;  // no mean line
    std::string title = "endogenous outliers (>3.5 sd)";
    plots::crnplt3(title, "years", "index units (y)", 13, series::store(), options::table()[options::det1], commands().datafile, commands().batch());
    const std::array<float, 7> fit{};
    int curve = 0;
    plots::crnplt1(w.neg.data(), w.pos.data(), w.spare.data(), w.negfrac.data(), w.posfrac.data(), w.spare.data(),
                   w.depth.data(), r.nyrs, r.first, panels, c.datafile, " number of endogenous outliers (>3.5 sd)",
                   " fraction of endogenous outliers (>3.5 sd)", "years", "number (y)", "years", "fraction (z)", 7,
                   c.pltflag, r.plotsw, plotroom, fit.data(), curve, commands().datafile, commands().batch());
  }
  // The saved series are the flagged values, not the residuals.
  if (options::table()[options::savefmt] > 0) save_series("_endo_outs", " eout", "out");
}

}  // namespace driver
