// autoregressive_stages, residual_chronology_stage, kvl_chronology_stage: the
// autoregressive road of one data file.
#include "driver/arstages.h"
#include "driver/symstep.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "autoregression/armod.h"
#include "autoregression/filters.h"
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
#include "plots/crnplt3.h"
#include "state/commands.h"
#include "state/logunits.h"
#include "state/store.h"
#include "state/yeartable.h"

namespace driver {

using kernel::Layout;

namespace {

constexpr int nlagfit = 11;                         // the AICc model looks one order beyond 10

// Work of the autoregressive stages: armod's six vectors (the first is the
// filters' working array), its model table, and the filters' working array of
// the chronology stages.
struct ArWork {
  std::array<std::vector<float>, 6> w{std::vector<float>(autoregression::filter_room),
                                      std::vector<float>(autoregression::filter_room),
                                      std::vector<float>(autoregression::filter_room),
                                      std::vector<float>(autoregression::filter_room),
                                      std::vector<float>(autoregression::filter_room),
                                      std::vector<float>(autoregression::filter_room)};
  std::vector<float> arcoef = std::vector<float>(static_cast<std::size_t>(12) * kernel::maxser, 0.0f);
  std::vector<int> sel = std::vector<int>(kernel::maxser, 1);
};

ArWork& arwork() {
  static ArWork a;
  return a;
}

float* column(int col) { return &tsi2().crntab(1, col); }

std::span<float> span_of(float* p, int n) { return {p, static_cast<std::size_t>(n)}; }

}  // namespace

Pooled& pooled() {
  static Pooled p;
  return p;
}

bool autoregressive_stages() {
  static const Layout poolhead("(/1x,'|======================= pooled autoregression analysis =======================|')");
  static const Layout serhead("(/1x,'|================== individual series autoregression analyses =================|')");
  Run& r = run();
  if (r.snap[options::armethod] <= 0) return false;
  auto& st = series::store();
  ArWork& a = arwork();
  Pooled& m = pooled();
  kernel::uwrite(series::luout, poolhead);
  std::fill_n(a.sel.begin(), st.nseries, 1);
  commands().pooldiag.assign(1, 'n');
  m.phi.fill(0.0f);
  autoregression::pool(st.xser_data(), st.nseries, r.nyrs, m.p, m.phi, m.rsq, kernel::maxlen, kernel::maxser,
                       st.detail_data(), std::span<const int>(a.sel.data(), static_cast<std::size_t>(st.nseries)),
                       m.vinfl);
  kernel::uwrite(series::luout, serhead);
  autoregression::armod(tsi2().view(), a.w[0], a.w[1],
                        a.w[2], a.w[3], a.w[4], a.w[5], kernel::MatView<float>{a.arcoef.data(), 12, kernel::maxser},
                        m.p, kernel::MatView<float>{r.serstats.data(), kernel::maxser, series::serstat_cols});
  if (r.snap[options::savefmt] > 0) save_series("_res", "  res", "res");
  if ((r.snap[options::sumplots] == 1 || r.snap[options::sumplots] == 3) && r.snap[options::meanchron] == 0) {
    st.xwork()[0] = kernel::missing;  // no mean line
    std::string title = "tree ring residuals";
    plots::crnplt3(title, "years", "indices (y)", 4, series::store(), options::table()[options::det1], commands().datafile, commands().batch());
  }
  signal_block(4);
  return true;
}

void residual_chronology_stage(float rbar) {
  StageSteps steps;
  steps.frameboot = false;  // the limits belong to the chronology as built: the block runs before the re-whitening
  steps.own = [] {
    Run& r = run();
    ChronWork& w = chronwork();
    Pooled& m = pooled();
    const int n = r.nyrs;
    float* res = column(rescol);
    float* xwork = series::store().xwork();
    symmetry_step(rescol, true);  // the adaptive power transformation only
    std::copy_n(xwork, n, m.built.begin());
    if (r.snap[options::bootstrap] == 1) bootstrap_block(chronkind(Chron::res));
    // Re-whitening by a model of the pooled order, fitted to a copy (the fit
    // restores its input only up to rounding).
    std::array<float, nlagfit> phi{}, kept{};
    int q = 0;
    float rsq = 0.0f;
    std::copy_n(res, n, w.w8.begin());
    kernel::memcof1(w.w8, w.depth, n, m.p + 1, q, rsq, phi, 1, w.w5, w.w6, kept);
    if (q == 0) return;
    auto& work = arwork().w[5];
    autoregression::albino1(span_of(res, n), w.depth, work, n, q, phi, autoregression::filter_room);
    for (int i = 1; i <= n; ++i) {
      if (w.depth[static_cast<std::size_t>(i - 1)] == 0) res[i - 1] = 1.0f;
      xwork[i - 1] = res[i - 1];
    }
    if (r.snap[options::sumplots] == 1 || r.snap[options::sumplots] == 3) {
      std::string title = "tree ring residuals with mean";
      plots::crnplt3(title, "years", "indices (y)", 4, series::store(), options::table()[options::det1], commands().datafile, commands().batch());
    }
    chronology::acf_table("|---------- rewhitened chronology auto and partial autocorrelations -----------|",
                          span_of(res, n), w.depth, n, w.w8);
    chronology::armodel_table("|----------------- rewhitened chronology autoregressive model -----------------|",
                              span_of(res, n), w.depth, n, m.p + 1, 1, w.w8, w.w5, w.w6);
  };
  chronology_stage(Chron::res, rbar, steps);
}

void kvl_chronology_stage() {
  StageSteps steps;
  steps.build = [] {
    Run& r = run();
    ChronWork& w = chronwork();
    Pooled& m = pooled();
    const int n = r.nyrs;
    float* kvl = column(kvlcol);
    std::copy_n(column(rescol), n, kvl);
    autoregression::commie1(span_of(kvl, n), w.depth, arwork().w[5], n, m.phi, m.p, autoregression::filter_room);
  };
  steps.own = [] {
    static const Layout gauss("(/1x,'|---------------- gaussian mean korvel chronology statistics ------------------|')");
    static const Layout robust("(/1x,'|----------------- robust mean korvel chronology statistics -------------------|')");
    static const Layout head(
        "(//2x,'first    last    total    mean    stdrd    skew    kurtosis    mean    serial'"
        "/3x,'year    year    years   index     dev     coeff     coeff     sens     corr')");
    static const Layout line("(i7,i8,i9,2f8.3,f9.3,f11.3,2f9.3)");
    Run& r = run();
    ChronWork& w = chronwork();
    Pooled& m = pooled();
    const int n = r.nyrs;
    float* kvl = column(kvlcol);
    const float* xwork = series::store().xwork();
    symmetry_step(kvlcol, false);  // the adaptive power transformation only
    // The residual limits widened by 1 + sqrt(v - 1) about the kvl values; the
    // distances are taken from the chronology the limits were formed about.
    const float v = std::max(m.vinfl, 1.0f);
    if (r.snap[options::bootstrap] == 1) {
      const float f = 1.0f + std::sqrt(v - 1.0f);
      const int from = std::max(w.spanfirst - r.first + 1, 1);
      for (int i = from; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const float built = m.built[k];
        w.lo[k] = xwork[i - 1] - (built - w.lo[k]) * f;
        w.hi[k] = xwork[i - 1] + (w.hi[k] - built) * f;
      }
    }
    float ave, adev, sdev, var, skew, kurt, sens, ac1;
    kernel::moment1(span_of(kvl, n), w.depth, n, ave, adev, sdev, var, skew, kurt, sens, ac1);
    kernel::uwrite(series::luout, r.snap[options::meanchron] == 1 ? gauss : robust);
    kernel::uwrite(series::luout, head);
    kernel::uwrite(series::luout, line, {r.first, r.first + n - 1, n, ave, sdev, skew, kurt, sens, ac1});
    chronology::acf_table("|------------ korvel chronology auto and partial autocorrelations -------------|",
                          span_of(kvl, n), w.depth, n, w.w8);
    chronology::armodel_table("|------------------- korvel chronology autoregressive model -------------------|",
                              span_of(kvl, n), w.depth, n, nlagfit, 0, w.w8, w.w9, w.sd);
    chronwork().residuals = true;
    // (the bootstrap block that follows reads neither the depth nor the errors)
    // counts of the records: the sample depth of the year table; errors: a
    // chronology whose variance grew by v has errors sqrt(v) times as large
    const float s = std::sqrt(v);
    for (int i = 1; i <= r.nyrs; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      w.depth[k] = static_cast<int>(tsi2().crntab(i, numcol));
      w.se[k] *= s;
    }
  };
  chronology_stage(Chron::kvl, 0.0f, steps);
}

}  // namespace driver
