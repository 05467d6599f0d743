// autoregressive_stages, residual_chronology_stage, kvl_chronology_stage: the
// autoregressive road of one data file.
#include "driver/arstages.h"
#include "driver/symstep.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "autoregression/armod.h"
#include "autoregression/filters.h"
#include "autoregression/arreport.h"
#include "autoregression/pool.h"
#include "chronology/crnreport.h"
#include "driver/chronstage.h"
#include "driver/run.h"
#include "driver/sigstats.h"
#include "kernel/layout.h"
#include "kernel/matview.h"
#include "kernel/memcof.h"
#include "kernel/moment.h"
#include "kernel/units.h"
#include "plots/arhist1.h"
#include "plots/crnplt3.h"
#include "kernel/console.h"
#include "state/icommands.h"
#include "state/commands.h"
#include "state/logunits.h"
#include "state/store.h"
#include "state/yeartable.h"

namespace driver {

using kernel::Layout;

namespace {

constexpr int nlagfit = 11;                         // the AICc model looks one order beyond 10

float* column(int col) { return &tsi2().crntab(1, col); }

std::span<float> span_of(float* p, int n) { return {p, static_cast<std::size_t>(n)}; }

}  // namespace

namespace {

// The pooled model of every series (all selected) into m, with its console
// lines, report section and plot.
void pooled_model(series::Tsi1& st, ArWork& a, Pooled& m, int nyrs) {
  const auto& opt = options::table();
  const int order = opt[options::poolorder];
  autoregression::pool_start();
  const autoregression::PoolResult res =
      autoregression::pool(st.xser_data(), st.nseries, nyrs, kernel::maxlen, kernel::maxser, st.detail_data(),
                           std::span<const int>(a.sel.data(), static_cast<std::size_t>(st.nseries)), order);
  for (const int off : res.left_out) {
    autoregression::pool_left_out(off);
    kernel::pause("");
  }
  const autoregression::PoolFit& f = res.fit;
  m.phi.fill(0.0f);
  m.p = f.p;
  std::copy_n(f.phi.begin(), f.p, m.phi.begin());
  m.rsq = f.rsq;
  m.vinfl = f.vinfl;
  autoregression::poolreport(f, order);
  // the model's page, also for order 0
  if (opt[options::sumplots] == 2 || opt[options::sumplots] == 3 || opt[options::poolplot] == 1)
    plots::arhist1(f.plot.data(), autoregression::poolmax + 1, commands().datafile, nyrs, commands().batch());
}

}  // namespace

bool autoregressive_stages(ArRoad& ar) {
  static const Layout poolhead("(/1x,'|======================= pooled autoregression analysis =======================|')");
  static const Layout serhead("(/1x,'|================== individual series autoregression analyses =================|')");
  Run& r = run();
  if (options::table()[options::armethod] <= 0) return false;
  auto& st = series::store();
  ArWork& a = ar.work;
  Pooled& m = ar.pooled;
  kernel::uwrite(series::luout, poolhead);
  std::fill_n(a.sel.begin(), st.nseries, 1);
  pooled_model(st, a, m, r.nyrs);
  kernel::uwrite(series::luout, serhead);
  Commands& c = commands();
  const bool batch = c.batch();
  autoregression::armod(st, options::table(), c, batch, a.books, tsi2().view(),
                        {a.w[0], a.w[1], a.w[2], a.w[3], a.w[4], a.w[5]},
                        kernel::MatView<float>{a.arcoef.data(), 12, kernel::maxser}, m.p,
                        kernel::MatView<float>{r.serstats.data(), kernel::maxser, series::serstat_cols});
  if (options::table()[options::savefmt] > 0) save_series("_res", "  res", "res");
  if ((options::table()[options::sumplots] == 1 || options::table()[options::sumplots] == 3) && options::table()[options::meanchron] == 0) {
    st.xwork()[0] = kernel::missing;  // no mean line
    std::string title = "tree ring residuals";
    plots::crnplt3(title, "years", "indices (y)", 4, series::store(), options::table()[options::det1], commands().datafile, commands().batch());
  }
  signal_block(4);
  return true;
}

void residual_chronology_stage(ChronWork& w, float rbar, ArRoad& ar) {
  StageSteps steps;
  steps.frameboot = false;  // the limits belong to the chronology as built: the block runs before the re-whitening
  steps.own = [&w, &ar] {
    Run& r = run();
    Pooled& m = ar.pooled;
    const int n = r.nyrs;
    float* res = column(rescol);
    float* xwork = series::store().xwork();
    symmetry_step(w, rescol, true);  // the adaptive power transformation only
    std::copy_n(xwork, n, m.built.begin());
    if (options::table()[options::bootstrap] == 1) bootstrap_block(w, chronkind(Chron::res));
    // Re-whitening by a model of the pooled order, fitted to a copy (the fit
    // restores its input only up to rounding).
    std::array<float, nlagfit> phi{}, kept{};
    int q = 0;
    float rsq = 0.0f;
    std::copy_n(res, n, w.w8.begin());
    kernel::memcof1(w.w8, w.depth, n, m.p + 1, q, rsq, phi, 1, w.w5, w.w6, kept);
    if (q == 0) return;
    auto& work = ar.work.w[5];
    autoregression::albino1(span_of(res, n), w.depth, work, n, q, phi, autoregression::filter_room);
    const kernel::VecView<float> chron{res, n}, mean{xwork, n};
    const auto depth = kernel::vec(w.depth);
    for (int i = 1; i <= n; ++i) {
      if (depth(i) == 0) chron(i) = 1.0f;
      mean(i) = chron(i);
    }
    if (options::table()[options::sumplots] == 1 || options::table()[options::sumplots] == 3) {
      std::string title = "tree ring residuals with mean";
      plots::crnplt3(title, "years", "indices (y)", 4, series::store(), options::table()[options::det1], commands().datafile, commands().batch());
    }
    const chronology::Acf acf = chronology::chron_acf(span_of(res, n), w.depth, n, w.w8);
    const chronology::ArModel model = chronology::chron_armodel(span_of(res, n), w.depth, n, m.p + 1, 1, w.w8, w.w5, w.w6);
    chronology::acf_table("|---------- rewhitened chronology auto and partial autocorrelations -----------|", acf);
    chronology::armodel_table("|----------------- rewhitened chronology autoregressive model -----------------|", model);
  };
  chronology_stage(w, Chron::res, rbar, steps);
}

void kvl_chronology_stage(ChronWork& w, ArRoad& ar) {
  StageSteps steps;
  steps.build = [&w, &ar] {
    Run& r = run();
    Pooled& m = ar.pooled;
    const int n = r.nyrs;
    float* kvl = column(kvlcol);
    std::copy_n(column(rescol), n, kvl);
    autoregression::commie1(span_of(kvl, n), w.depth, ar.work.w[5], n, m.phi, m.p, autoregression::filter_room);
  };
  steps.own = [&w, &ar] {
    Run& r = run();
    const Pooled& m = ar.pooled;
    const int n = r.nyrs;
    float* kvl = column(kvlcol);
    const float* xwork = series::store().xwork();
    symmetry_step(w, kvlcol, false);  // the adaptive power transformation only
    // The residual limits widened by 1 + sqrt(v - 1) about the kvl values; the
    // distances are taken from the chronology the limits were formed about.
    const float v = std::max(m.vinfl, 1.0f);
    if (options::table()[options::bootstrap] == 1) {
      const float f = 1.0f + std::sqrt(v - 1.0f);
      const int from = std::max(w.spanfirst - r.first + 1, 1);
      const kernel::VecView<const float> mean{xwork, n}, built{m.built.data(), n};
      const auto lo = kernel::vec(w.lo), hi = kernel::vec(w.hi);
      for (int i = from; i <= n; ++i) {
        lo(i) = mean(i) - (built(i) - lo(i)) * f;
        hi(i) = mean(i) + (hi(i) - built(i)) * f;
      }
    }
    const chronology::Moments mom = chronology::chron_moments(span_of(kvl, n), w.depth, n);
    const chronology::Acf acf = chronology::chron_acf(span_of(kvl, n), w.depth, n, w.w8);
    const chronology::ArModel model = chronology::chron_armodel(span_of(kvl, n), w.depth, n, nlagfit, 0, w.w8, w.w9, w.sd);
    chronology::kvl_moments_table(options::table()[options::meanchron], mom, r.first, n);
    chronology::acf_table("|------------ korvel chronology auto and partial autocorrelations -------------|", acf);
    chronology::armodel_table("|------------------- korvel chronology autoregressive model -------------------|", model);
    w.residuals = true;
    // (the bootstrap block that follows reads neither the depth nor the errors)
    // counts of the records: the sample depth of the year table; errors: a
    // chronology whose variance grew by v has errors sqrt(v) times as large
    const float s = std::sqrt(v);
    const auto depth = kernel::vec(w.depth);
    const auto se = kernel::vec(w.se);
    for (int i = 1; i <= r.nyrs; ++i) {
      depth(i) = static_cast<int>(tsi2().crntab(i, numcol));
      se(i) *= s;
    }
  };
  chronology_stage(w, Chron::kvl, 0.0f, steps);
}

}  // namespace driver
