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
#include "plots/crnplt1.h"
#include "plots/crnplt3.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/store.h"
#include "state/yeartable.h"

namespace driver {

namespace {

constexpr float tuning = 7.5f;    // biweight tuning constant
constexpr float beyond = 3.5f;    // a year is an outlier beyond this many scale units
constexpr int plotroom = kernel::maxlen;
constexpr int panels = 2;         // the plots' panel variant

// Work of the stage: per-series vectors (the response needs room for the
// backcasts), per-year counts and fractions for the summary plot.
struct EndoWork {
  std::vector<float> res = std::vector<float>(kernel::maxlen), dev = res, work = res, wts = res, outs = res,
                     mean = res, spare = res;
  std::vector<float> response = std::vector<float>(autoregression::filter_room);
  std::vector<float> neg = res, pos = res, negfrac = res, posfrac = res;
  std::vector<int> depth = std::vector<int>(kernel::maxlen, 0);
};

EndoWork& endowork() {
  static EndoWork w;
  return w;
}

}  // namespace

void endogenous_outlier_stage() {
  Run& r = run();
  if (r.snap[options::armethod] <= 0 || r.snap[options::meanchron] == 0 || r.snap[options::standdyn] <= 0) return;
  auto& st = series::store();
  EndoWork& w = endowork();
  Commands& c = commands();
  const Pooled& m = pooled();
  const float* xwork = st.xwork();
  const int method = options::table()[options::meanchron];
  int plotsw = r.snap[options::standplot];
  for (int i = 1; i <= st.nseries; ++i) {
    const int f = st.detail(i, series::ify), n = st.detail(i, series::ily) - f + 1;
    const int o = f - r.first;
    const auto len = static_cast<std::size_t>(n);
    // deviations from the chronology, centred on 1
    for (int t = 1; t <= n; ++t) {
      const auto k = static_cast<std::size_t>(t - 1);
      float& x = st.xser(o + t, i);
      w.res[k] = x;
      x = 1.0f + (x - xwork[o + t - 1]);
      w.dev[k] = x;
    }
    float loc = 0.0f, scale = 0.0f, se = 0.0f, eff = 0.0f;
    int iter = 0;
    kernel::biwgt(method, w.dev, w.work, tuning, n, loc, scale, se, eff, iter, w.wts);
    // a series without spread (one year, equal deviations, a quantile mean
    // that has no scale) has no outlier
    for (int t = 1; t <= n; ++t) {
      float& x = st.xser(o + t, i);
      if (!(scale > 0.0f) || std::fabs((x - loc) / scale) <= beyond) x = 1.0f;
    }
    if (plotsw > 0) {
      std::copy_n(&st.xser(o + 1, i), len, w.outs.begin());
      std::copy_n(xwork + o, len, w.mean.begin());
      autoregression::commie2(std::span<const float>(w.outs.data(), len), w.response, n,
                              std::span<const float>(m.phi.data(), static_cast<std::size_t>(m.p)), m.p,
                              autoregression::filter_room);
      const std::array<float, 7> fit{};
      int curve = 0;
      plots::crnplt1(w.res.data(), w.mean.data(), w.spare.data(), w.outs.data(), w.response.data(), w.spare.data(),
                     w.depth.data(), n, f, panels, st.idents[static_cast<std::size_t>(i - 1)],
                     " residuals with mean", " endogenous outliers (>3.5 sd) with impulse response", "years",
                     "measurements (y)", "years", "indices (z)", 8, c.pltflag, plotsw, plotroom, fit.data(), curve, commands().datafile, commands().batch());
    }
  }
  if (r.snap[options::standplot] > 0) {
    for (int j = 1; j <= r.nyrs; ++j) {
      int below = 0, above = 0;
      for (int i = 1; i <= st.nseries; ++i) {
        const float v = st.xser(j, i);
        if (v == kernel::missing) continue;
        if (v < 1.0f) --below;
        else if (v > 1.0f) ++above;
      }
      const auto k = static_cast<std::size_t>(j - 1);
      const float num = tsi2().crntab(j, numcol);
      w.neg[k] = static_cast<float>(below);
      w.pos[k] = static_cast<float>(above);
      w.negfrac[k] = num > 0.0f ? w.neg[k] / num : 0.0f;
      w.posfrac[k] = num > 0.0f ? w.pos[k] / num : 0.0f;
    }
    st.xwork()[0] = kernel::missing;  // no mean line
    std::string title = "endogenous outliers (>3.5 sd)";
    plots::crnplt3(title, "years", "index units (y)", 13, series::store(), options::table()[options::det1], commands().datafile, commands().batch());
    const std::array<float, 7> fit{};
    int curve = 0;
    plots::crnplt1(w.neg.data(), w.pos.data(), w.spare.data(), w.negfrac.data(), w.posfrac.data(), w.spare.data(),
                   w.depth.data(), r.nyrs, r.first, panels, c.datafile, " number of endogenous outliers (>3.5 sd)",
                   " fraction of endogenous outliers (>3.5 sd)", "years", "number (y)", "years", "fraction (z)", 7,
                   c.pltflag, r.snap.plotsw, plotroom, fit.data(), curve, commands().datafile, commands().batch());
  }
  if (r.snap[options::savefmt] > 0) save_series("_endo_outs", " eout", "out");
}

}  // namespace driver
