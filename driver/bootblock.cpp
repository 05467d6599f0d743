// bootstrap_block: the bootstrap limits of the raw chronology smoothed by a
// spline and written, year by year with the sample depth, to "_raw_95%cl".
#include <span>

#include "driver/chronstage.h"
#include "driver/run.h"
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

}  // namespace

void bootstrap_block() {
  static const Layout header("(a36,i5,a)");
  static const Layout line("(2i6,6f8.3)");
  static const char text[] = "  year    nc     raw    2.5%   97.5%     spl    2.5%   97.5%";
  Run& r = run();
  ChronWork& w = chronwork();
  const int n = r.nyrs;
  auto at = [](std::vector<float>& v, int i) -> float& { return v[static_cast<std::size_t>(i - 1)]; };
  const float* chron = series::store().xwork();

  // the limit span: without the leading and trailing years whose lower limit is 0
  w.lead = 0;
  while (w.lead < n && at(w.lo, w.lead + 1) == 0) ++w.lead;
  w.spanlen = n - w.lead;
  for (int i = n; i > w.lead && at(w.lo, i) == 0; --i) --w.spanlen;

  // A smoothing below 5 years (only from a hand-made log file) would give the
  // spline no sensible cutoff: the dialogue's default is taken instead.
  if (r.snap.bootspl < min_spline) r.snap.bootspl = default_spline;
  const int spl = r.snap.bootspl;
  std::vector<float>&sch = w.w5, &slo = w.w6, &shi = w.sd;
  std::fill_n(slo.begin(), n, 0.0f);
  std::fill_n(shi.begin(), n, 0.0f);
  float p = 0;
  kernel::spline(n, std::span<const float>(chron, static_cast<std::size_t>(n)), sch, p, spl);
  if (w.spanlen > 0) {
    const auto off = static_cast<std::size_t>(w.lead), len = static_cast<std::size_t>(w.spanlen);
    kernel::spline(w.spanlen, std::span<const float>(w.lo).subspan(off, len), std::span<float>(slo).subspan(off, len),
                   p, spl);
    kernel::spline(w.spanlen, std::span<const float>(w.hi).subspan(off, len), std::span<float>(shi).subspan(off, len),
                   p, spl);
  }
  // a year without limits shows the chronology and its smoothed value as limits
  for (int i = 1; i <= n; ++i)
    if (at(w.lo, i) == 0) {
      at(w.lo, i) = at(w.hi, i) = chron[i - 1];
      at(slo, i) = at(shi, i) = at(sch, i);
    }
  // (the plot of the limits and the spline dialogue follow here once plotting is in place)

  make_output(series::luaux, r.out("_raw_95%cl"));
  const std::string t(text);
  kernel::uwrite(series::luaux, header, {t.substr(0, 36), spl, t.substr(41)});
  for (int i = 1; i <= n; ++i)
    kernel::uwrite(series::luaux, line,
                   {r.first + i - 1, static_cast<int>(tsi2().crntab(i, 1)), chron[i - 1], at(w.lo, i), at(w.hi, i),
                    at(sch, i), at(slo, i), at(shi, i)});
  kernel::uclose(series::luaux);
}

}  // namespace driver
