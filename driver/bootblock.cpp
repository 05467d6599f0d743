// bootstrap_block: the bootstrap limits of a chronology stage smoothed by a
// spline and written, year by year with the sample depth, to the stage's
// limits file ("_raw_95%cl", "_std_95%cl", "_res_95%cl", "_kvl_95%cl").
#include <algorithm>
#include <span>

#include "driver/chronstage.h"
#include "driver/run.h"
#include "kernel/consts.h"
#include "state/commands.h"
#include "state/yeartable.h"
#include "kernel/layout.h"
#include "kernel/spline.h"
#include "kernel/units.h"
#include "state/logunits.h"
#include "state/store.h"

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
  if (n >= min_points) kernel::spline(n, y, f, p, period);
  if (n < min_points || f[0] == kernel::spline_short || f[0] == kernel::spline_singular)
    std::copy_n(y.begin(), n, f.begin());
}

}  // namespace

void bootstrap_block(const ChronKind& k) {
  static const Layout header("(a36,i5,a)");
  static const Layout line("(2i6,6f8.3)");
  Run& r = run();
  ChronWork& w = chronwork();
  const int n = r.nyrs;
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
  // the span within this stage's years
  const int from = std::max(w.spanfirst, r.first), to = std::min(w.spanfirst + w.spanlen - 1, r.first + n - 1);
  const int lead = from - r.first, len = w.spanlen > 0 ? std::max(0, to - from + 1) : 0;

  // A smoothing below 5 years (only from a hand-made log file) would give the
  // spline no sensible cutoff: the dialogue's default is taken instead.
  if (r.snap.bootspl < min_spline) r.snap.bootspl = default_spline;
  const int spl = r.snap.bootspl;
  std::vector<float>&sch = w.w5, &slo = w.w6, &shi = w.sd;
  // 2.-3. smoothing
  std::fill_n(slo.begin(), n, 0.0f);
  std::fill_n(shi.begin(), n, 0.0f);
  smooth(std::span<const float>(chron, static_cast<std::size_t>(n)), sch, n, spl);
  if (len > 0) {
    const auto off = static_cast<std::size_t>(lead), m = static_cast<std::size_t>(len);
    smooth(std::span<const float>(w.lo).subspan(off, m), std::span<float>(slo).subspan(off, m), len, spl);
    smooth(std::span<const float>(w.hi).subspan(off, m), std::span<float>(shi).subspan(off, m), len, spl);
  }
  // 4. a year without limits shows the chronology and its smoothed value as
  // limits (kvl: a year whose smoothed lower limit is 0)
  for (int i = 1; i <= n; ++i)
    if ((k.kind == Chron::kvl ? at(slo, i) : at(w.lo, i)) == 0) {
      at(w.lo, i) = at(w.hi, i) = chron[i - 1];
      at(slo, i) = at(shi, i) = at(sch, i);
    }
  // 5.-6. (the plot of the limits and the spline dialogue follow here once plotting is in place)

  // 7. the file
  make_output(series::luaux, r.out(k.boot_suffix));
  const std::string t(k.boot_text);
  kernel::uwrite(series::luaux, header, {t.substr(0, 36), spl, t.substr(41)});
  for (int i = 1; i <= n; ++i)
    kernel::uwrite(series::luaux, line,
                   {r.first + i - 1, static_cast<int>(tsi2().crntab(i, 1)), chron[i - 1], at(w.lo, i), at(w.hi, i),
                    at(sch, i), at(slo, i), at(shi, i)});
  kernel::uclose(series::luaux);
}

}  // namespace driver
