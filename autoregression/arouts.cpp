// outstart, outseries, outrecord, outclose: the outlier books of the robust
// autoregressive models.
#include "autoregression/arouts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/units.h"
#include "kernel/strings.h"
#include "state/yeartable.h"
#include "plots/crnplt1.h"
#include "plots/crnplt3.h"
#include "series/outname.h"
#include "series/savestore.h"
#include "series/scratchrec.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "state/store.h"

namespace autoregression {

namespace {

using driver::nabs;  // year-table columns
using driver::npct;
using driver::numcol;
using driver::pabs;
using driver::ppct;
constexpr float has_outliers = 0.1f;  // an outlier series departs this far from 1.0 somewhere
constexpr float counted = 0.2f;       // a year departs this far from the series' mean of o
constexpr float no_curve = -999.0f;   // a6(1) of the series plot: no third curve
constexpr int plotroom = 5000;        // capacity handed to the plots
const char* const resfile = "res.tmp";

using kernel::trimmed;

int first_year(series::Tsi1& st) { return st.detail(st.nseries + 1, series::ify); }

int years(series::Tsi1& st) { return st.detail(st.nseries + 1, series::ily) - first_year(st) + 1; }

// Reads the scratch records of `unit` back into the store, then deletes the file.
void restore(series::Tsi1& st, int unit) {
  if (!series::get_series(st, unit)) {
    const std::string name = kernel::uname(unit);
    kernel::uclose(series::luaux, true);
    kernel::uclose(series::lutmp, true);
    kernel::stop_after_pause(" *** armod: cannot read back the scratch file " + name);
  }
  kernel::uclose(unit, true);
}

}  // namespace

void outstart(OutBooks& s, series::Tsi1& st, const options::Icommands& opt, const driver::Commands& cmd,
              kernel::MatView<float> crntab) {
  const int nyrs = years(st);
  for (int j = 1; j <= nyrs; ++j)
    for (int c = nabs; c <= ppct; ++c) crntab(j, c) = 0.0f;
  const int method = opt[options::armethod];
  s.robust = method == 2 || method == 3;
  if (!s.robust) return;
  s.plotsw = opt[options::arplot];
  // the whole name: cut to 40 characters it could be the data file's own
  s.outfile = trimmed(cmd.datafile) + "_auto_outs";
  series::make_output(series::luaux, s.outfile);
  series::make_output(series::lutmp, resfile);
}

void outseries(OutBooks& s, series::Tsi1& st, const driver::Commands& cmd, int i, kernel::MatView<float> crntab,
               std::span<float> w1, std::span<float> w2, std::span<float> o, std::span<float> w4, std::span<float> w5,
               std::span<float> w6) {
  const int f = st.detail(i, series::ify), n = st.detail(i, series::ily) - f + 1;
  const auto len = static_cast<std::size_t>(n);
  // 1. detection
  const bool any = std::any_of(o.begin(), o.begin() + n, [](float v) { return std::fabs(v - 1.0f) > has_outliers; });
  std::fill_n(w4.begin(), len, 1.0f);
  if (!any) std::fill_n(o.begin(), len, 1.0f);
  // 2. the series plot
  if (s.plotsw > 0) {
    std::string name = kernel::vec(st.idents)(i);
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    name.resize(8, ' ');
    w6[0] = no_curve;
    const std::array<float, 7> fit{};
    int method = 0;
    plots::crnplt1(w1.data(), w2.data(), w5.data(), o.data(), w4.data(), w6.data(), s.depth.data(), n, f, 1, name,
                   " with and without outliers", " autoregressive outliers", "years", "indices (y)", "years",
                   "outliers (z)", 1, cmd.pltflag, s.plotsw, plotroom, fit.data(), method, cmd.datafile, cmd.batch());
  }
  // 3. yearly counts, from the series' own mean of o
  float sum = 0.0f;
  for (std::size_t t = 0; t < len; ++t) sum += o[t];
  const float m = sum / static_cast<float>(n);
  const int d = f - first_year(st);
  const kernel::VecView<float> ov{o.data(), n};
  for (int t = 1; t <= n; ++t) {
    float& v = ov(t);
    const float e = v - m;
    if (e < -counted) crntab(d + t, nabs) -= 1.0f;
    else if (e > counted) crntab(d + t, pabs) += 1.0f;
    else v = 1.0f;
  }
}

void outrecord(series::Tsi1& st, int i, std::span<const float> o) {
  const int f = st.detail(i, series::ify), n = st.detail(i, series::ily) - f + 1;
  const std::string& id = kernel::vec(st.idents)(i);
  series::put_series(series::luaux, id, f, n, o);
  series::put_series(series::lutmp, id, f, n,
                     std::span<const float>(&st.xser(f - first_year(st) + 1, i), static_cast<std::size_t>(n)));
}

void outclose(OutBooks& s, series::Tsi1& st, const options::Icommands& opt, driver::Commands& c,
              kernel::MatView<float> crntab, std::span<float> w5, std::span<float> w6) {
  if (!s.robust) return;
  const bool plots = opt[options::arplot] > 0 || opt[options::sumplots] > 0;
  const int savefmt = opt[options::savefmt];
  // 1.-3. the outlier series into the store
  restore(st, series::luaux);
  // 4.-5. all outlier series, no mean line
  st.xwork()[0] = kernel::missing;
  if (plots) {
    std::string caption = "autoregressive outliers";
    plots::crnplt3(caption, "years", "index units", 12, st, opt[options::det1], c.datafile, c.batch());
  }
  // 6. the save file
  if (savefmt > 0) series::save_store(st, s.outfile, savefmt, c.hdrlines, " aout", "out");
  // 7. the residuals back
  restore(st, series::lutmp);
  // 8. yearly fractions; a year without sample depth keeps 0
  const int nyrs = years(st);
  for (int j = 1; j <= nyrs; ++j) {
    const float num = crntab(j, numcol);
    if (num <= 0.0f) continue;
    if (crntab(j, nabs) != 0.0f) crntab(j, npct) = crntab(j, nabs) / num;
    if (crntab(j, pabs) > 0.0f) crntab(j, ppct) = crntab(j, pabs) / num;
  }
  // 9. the yearly numbers and fractions
  if (plots) {
    int plotsw = opt[options::sumplots];  // a second copy: "n" ends only this plot
    const std::array<float, 7> fit{};
    int method = 0;
    plots::crnplt1(&crntab(1, nabs), &crntab(1, pabs), w5.data(), &crntab(1, npct), &crntab(1, ppct), w6.data(),
                   s.depth.data(), nyrs, first_year(st), 1, c.datafile, " number of autoregressive outliers",
                   " fraction of autoregressive outliers", "years", "number (y)", "years", "fraction (z)", 7,
                   c.pltflag, plotsw, plotroom, fit.data(), method, c.datafile, c.batch());
  }
}

}  // namespace autoregression
