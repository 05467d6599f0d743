// bootstrap_block: the bootstrap limits of a chronology stage smoothed by a
// spline, drawn (with the spline dialogue after the raw limits) and written,
// year by year with the sample depth, to the stage's limits file
// ("_raw_95%cl", "_std_95%cl", "_res_95%cl", "_kvl_95%cl").
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "driver/chronstage.h"
#include "driver/run.h"
#include "kernel/console.h"
#include "kernel/consts.h"
#include "state/commands.h"
#include "state/yeartable.h"
#include "kernel/layout.h"
#include "kernel/spline.h"
#include "kernel/units.h"
#include "options/rdfree.h"
#include "plots/crnplt1.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "state/store.h"
#include "state/yeartable.h"

namespace driver {

using kernel::Layout;

namespace {

constexpr int min_spline = 5;      // the shortest smoothing the dialogue accepts
constexpr int default_spline = 20; // the smoothing the option dialogue sets
constexpr int min_points = 4;      // the fewest values the spline smooths

// smooth: the spline of y(1..n) into f(1..n); when it cannot be formed (too
// few values, the failure marks) f gets the values unsmoothed, so that no
// failure mark reaches the file.
void smooth(std::span<const float> y, std::span<float> f, int n, int period) {
  if (n < 1) return;
  float p = 0;
  if (n >= min_points && kernel::spline(n, y, f, p, period) == kernel::SplineStatus::singular) kernel::say(kernel::spline_singular_line);
  if (n < min_points || f[0] == kernel::spline_short || f[0] == kernel::spline_singular)
    std::copy_n(y.begin(), n, f.begin());
}

}  // namespace

void bootstrap_plot(const ChronWork& w, int which, const float* chron, const std::vector<float>& sch, const std::vector<float>& slo,
                    const std::vector<float>& shi) {
  // captions and labels of the raw, std, res and kvl limits (which 1-4)
  struct Texts {
    const char *cap1, *cap2, *yl, *zl;
  };
  static const Texts texts[4] = {
      {" raw ring width bootstrap", " splined raw bootstrap", "measurements (y)", "measurements (z)"},
      {" std ring width bootstrap", " splined std bootstrap", "indices (y)", "indices (z)"},
      {" res ring width bootstrap", " splined res bootstrap", "indices (y)", "indices (z)"},
      {" kvl ring width bootstrap", " splined kvl bootstrap", "indices (y)", "indices (z)"}};
  Run& r = run();
  const Texts& t = texts[which - 1];
  // the span within this data set's years
  const int lead = std::max(w.spanfirst - r.first, 0);
  const int len = std::max(0, std::min(w.spanfirst + w.spanlen, r.first + r.nyrs) - r.first - lead);
  const auto off = static_cast<std::size_t>(lead);
  const float fit[7] = {};
  int method = 0;
  // the raw limits are drawn as variant 1 (reference at the mean), every index
  // chronology with its reference at 1.0 under its own save name
  const int variant = which == 1 ? 1 : which == 2 ? 2 : which == 3 ? 5 : 4;
  plots::crnplt1(chron + off, &w.lo[off], &w.hi[off], &sch[off], &slo[off], &shi[off], &w.depth[off], len,
                 r.first + lead, variant, commands().datafile, t.cap1, t.cap2, "years", t.yl, "years", t.zl, 9,
                 commands().pltflag, r.plotsw, kernel::maxlen, fit, method, commands().datafile, commands().batch());
}

namespace {

// new_smoothing: the spline dialogue after the raw limits plot: true when the
// user gave a new smoothing (in bootspl and the options table).
bool new_smoothing() {
  static const Layout change("(/' change the spline? y/<n>',t45,'==> ',$)");
  static const Layout years("(' enter the new spline smoothing in years',t45,'==> ',$)");
  static const Layout tooshort("(/' --> spline cutoff must be .ge. 5 years'/)");
  for (;;) {
    kernel::uwrite(kernel::console_out, change);
    const std::string a = kernel::answer();
    const char c = a.empty() ? 'n' : a[0];
    if (c == 'n' || c == 'N') return false;
    if (c == 'y' || c == 'Y') break;
  }
  for (;;) {
    kernel::uwrite(kernel::console_out, years);
    int v[1] = {0};
    if (options::rdfree(kernel::answer(), [](std::string&) { return false; }, v) != kernel::ReadStatus::ok) continue;
    if (v[0] < min_spline) {
      kernel::uwrite(kernel::console_out, tooshort);
      continue;
    }
    options::table()[options::bootspl] = v[0];
    return true;
  }
}

}  // namespace

void bootstrap_block(ChronWork& w, const ChronKind& k) {
  static const Layout header("(a36,i5,a)");
  static const Layout line("(2i6,6f8.3)");
  Run& r = run();
  // the age-aligned mean of regional curve standardization goes by age rows
  const bool ages = k.kind == Chron::rcs;
  const int n = ages ? w.agerows : r.nyrs;
  const int first = ages ? 1 : r.first;
  auto at = [](std::vector<float>& v, int i) -> float& { return v[static_cast<std::size_t>(i - 1)]; };
  const float* chron = series::store().xwork();

  // 1. the limit span (raw stage): without the leading and trailing years
  // whose lower limit is 0; kept by calendar years, so that it stays on its
  // years when a first-differences pass moves the data set's first year
  if (k.kind == Chron::raw) {
    int lead = 0;
    while (lead < n && at(w.lo, lead + 1) == 0) ++lead;
    w.spanlen = n - lead;
    for (int i = n; i > lead && at(w.lo, i) == 0; --i) --w.spanlen;
    w.spanfirst = r.first + lead;
  }
  // the span within this stage's years; the age-aligned mean's limits are
  // smoothed from its first to its last age row with more than 5 series
  int lead = 0, len = 0;
  if (ages) {
    constexpr int few = 5;
    int lo = 0, hi = 0;
    for (int i = 1; i <= n; ++i)
      if (w.depth[static_cast<std::size_t>(i - 1)] > few) {
        if (lo == 0) lo = i;
        hi = i;
      }
    lead = lo > 0 ? lo - 1 : 0;
    len = lo > 0 ? hi - lo + 1 : 0;
  } else {
    const int from = std::max(w.spanfirst, r.first), to = std::min(w.spanfirst + w.spanlen - 1, r.first + n - 1);
    lead = from - r.first;
    len = w.spanlen > 0 ? std::max(0, to - from + 1) : 0;
  }

  // A smoothing below 5 years (only from a hand-made log file) would give the
  // spline no sensible cutoff: the dialogue's default is taken instead.
  if (options::table()[options::bootspl] < min_spline) options::table()[options::bootspl] = default_spline;
  // 2.-6. smoothing, fill, plot and (raw stage) the spline dialogue.  The
  // years without limits are taken before the first fill, so that a new
  // smoothing fills the same years again with its own curve.
  std::vector<float>&sch = w.w5, &slo = w.w6, &shi = w.sd;
  std::vector<bool> nolimit(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) nolimit[static_cast<std::size_t>(i - 1)] = at(w.lo, i) == 0;
  for (;;) {
    const int spl = options::table()[options::bootspl];
    std::fill_n(slo.begin(), n, 0.0f);
    std::fill_n(shi.begin(), n, 0.0f);
    smooth(std::span<const float>(chron, static_cast<std::size_t>(n)), sch, n, spl);
    if (len > 0) {
      const auto off = static_cast<std::size_t>(lead), m = static_cast<std::size_t>(len);
      smooth(std::span<const float>(w.lo).subspan(off, m), std::span<float>(slo).subspan(off, m), len, spl);
      smooth(std::span<const float>(w.hi).subspan(off, m), std::span<float>(shi).subspan(off, m), len, spl);
    }
    // a year without limits shows the chronology and its smoothed value as
    // limits (kvl: a year whose smoothed lower limit is 0)
    for (int i = 1; i <= n; ++i)
      if (k.kind == Chron::kvl ? at(slo, i) == 0 : nolimit[static_cast<std::size_t>(i - 1)]) {
        at(w.lo, i) = at(w.hi, i) = chron[i - 1];
        at(slo, i) = at(shi, i) = at(sch, i);
      }
    if (options::table()[options::bootplot] <= 0 || len <= 0) break;
    if (ages) {
      // every age row, from age row 1; the switch is a copy that nothing reads
      int sw = options::table()[options::sumplots], method = options::table()[options::det2];
      const float fit[7] = {};
      plots::crnplt1(chron, w.lo.data(), w.hi.data(), sch.data(), slo.data(), shi.data(), w.depth.data(), n, 1,
                     k.boot_variant, commands().datafile, k.boot_cap1, k.boot_cap2, "years", k.boot_ylab1, "years",
                     k.boot_ylab2, 9, commands().pltflag, sw, kernel::maxlen, fit, method, commands().datafile, commands().batch());
      break;
    }
    bootstrap_plot(w, static_cast<int>(k.kind) + 1, chron, sch, slo, shi);
    if (k.kind != Chron::raw || !new_smoothing()) break;
  }
  const int spl = options::table()[options::bootspl];

  // 7. the file
  make_output(series::luaux, r.out(k.boot_suffix));
  const std::string t(k.boot_text);
  kernel::uwrite(series::luaux, header, {t.substr(0, 36), spl, t.substr(41)});
  for (int i = 1; i <= n; ++i) {
    const int nc = ages ? w.depth[static_cast<std::size_t>(i - 1)] : static_cast<int>(tsi2().crntab(i, numcol));
    kernel::uwrite(series::luaux, line,
                   {first + i - 1, nc, chron[i - 1], at(w.lo, i), at(w.hi, i), at(sch, i), at(slo, i), at(shi, i)});
  }
  kernel::uclose(series::luaux);
}

}  // namespace driver
