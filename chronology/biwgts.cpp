// wgtstart, wgtyear, wgtend: the biweight weights of a robust chronology,
// kept per year and series in a scratch file while the years are computed,
// then saved as series in the save format (and summarized by year).
#include <algorithm>
#include <string>
#include <vector>

#include "chronology/steps.h"
#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/mfs.h"
#include "kernel/units.h"
#include "kernel/strings.h"
#include "plots/crnplt7.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "series/outname.h"
#include "series/sis.h"
#include "state/commands.h"
#include "state/store.h"

namespace chronology {

using kernel::Layout;

namespace {

constexpr int maxwgt = 1000;            // series a scratch record carries
const char* const wgtsfile = "biwgts.dat";
const char* const robfile = "rob.tmp";

// One year: the year, then the values of every series with nine significant
// digits, so that the series read back are the series parked: the weights
// (written when they are saved or plotted) must not change the chronologies.
const Layout& record() {
  static const Layout l("(i6,1000e17.9)");
  return l;
}

// The first nseries values of the record row.
std::span<const float> values(const Weights& state, const series::Tsi1& st) {
  return {state.row.data(), static_cast<std::size_t>(st.nseries)};
}

// Writes rows 1..nyrs of the store (nseries values each) to `unit`.
void write_rows(Weights& state, series::Tsi1& st, int unit) {
  const auto row = kernel::vec(state.row);
  for (int i = 1; i <= state.nyrs; ++i) {
    for (int j = 1; j <= st.nseries; ++j) row(j) = st.xser(i, j);
    kernel::uwrite(unit, record(), {state.first + i - 1, values(state, st)});
  }
}

// Reads the records of `unit` (from its start) back into rows 1..nyrs.
void read_rows(Weights& state, series::Tsi1& st, int unit) {
  static const Layout in("(6x,1000e17.9)");
  kernel::urewind(unit);
  const auto row = kernel::vec(state.row);
  for (int i = 1; i <= state.nyrs; ++i) {
    std::span<float> vals(state.row.data(), static_cast<std::size_t>(st.nseries));
    if (kernel::uread(unit, in, {vals}) != kernel::ReadStatus::ok)
      kernel::stop_after_pause(" *** robsum: cannot read back the scratch file " + kernel::uname(unit));
    for (int j = 1; j <= st.nseries; ++j) st.xser(i, j) = row(j);
  }
}

using kernel::trimmed;

}  // namespace

bool wgtstart(Weights& state, const series::Tsi1& st, const options::Icommands& t, int first, int nyrs) {
  const int plots = t[options::sumplots];
  state.on = t[options::meanchron] == 2 && (plots == 2 || plots == 3 || t[options::savefmt] > 0);
  state.iterated = false;
  state.first = first;
  state.nyrs = nyrs;
  if (!state.on) return true;
  // The scratch records carry at most 1000 series; a store beyond that keeps
  // its series untouched instead.
  if (st.nseries > maxwgt) {
    state.on = false;
    return false;
  }
  if (!kernel::uopen(series::luaux, wgtsfile, kernel::Open::fresh))
    kernel::stop_after_pause(std::string(" *** cannot create ") + wgtsfile);
  return true;
}

void wgtyear(Weights& state, series::Tsi1& st, int row, int n, int iter, std::span<const float> sorted,
             std::span<const float> w) {
  if (!state.on) return;
  if (n >= 6) state.iterated = true;
  const auto rec = kernel::vec(state.row);
  for (int j = 1; j <= st.nseries; ++j) {
    const float v = st.xser(row, j);
    float wt = kernel::missing;
    if (v != kernel::missing) {
      wt = 1.0f;
      if (iter > 0) {
        // each series the weight of its own value (the weights are in sorted order)
        const auto at = std::find(sorted.begin(), sorted.begin() + n, v);
        wt = w[static_cast<std::size_t>(at - sorted.begin())];
      }
    }
    rec(j) = wt;
  }
  kernel::uwrite(series::luaux, record(), {state.first + row - 1, values(state, st)});
}

void wgtend(Weights& state, series::Tsi1& st, const options::Icommands& t, driver::Commands& cmd, char kind,
            int nyrs) {
  static const Layout line85("(a85)");
  if (!state.on) return;
  state.on = false;
  if (!state.iterated) {
    kernel::uclose(series::luaux, true);
    return;
  }
  // park the series, load the weights
  if (!kernel::uopen(series::lutmp, robfile, kernel::Open::fresh))
    kernel::stop_after_pause(std::string(" *** cannot create ") + robfile);
  write_rows(state, st, series::lutmp);
  read_rows(state, st, series::luaux);
  kernel::uclose(series::luaux, true);

  if (t[options::savefmt] > 0) {
    const char* suffix = kind == 's' ? "_ind_wgts" : kind == 'r' ? "_res_wgts" : kind == 'b' ? "_rcs_wgts" : "_raw_wgts";
    const char* tag = kind == 's' ? "ind" : kind == 'r' ? "res" : kind == 'b' ? "rcs" : "raw";
    // the whole name: cut to 40 characters it could be the data file's own
    const std::string name = trimmed(cmd.datafile) + suffix;
    series::check_output(name);
    if (!kernel::uopen(series::luaux, name, kernel::Open::fresh))
      kernel::stop_after_pause(" *** cannot create " + name);
    if (t[options::savefmt] <= 3) {
      for (auto& h : cmd.hdrlines) {
        h.resize(85, ' ');
        h.replace(80, 5, " wgts");
        kernel::uwrite(series::luaux, line85, {h});
      }
    }
    std::vector<float> work(kernel::maxlen);
    std::vector<int> iw1(kernel::maxlen), iw2(kernel::maxser);
    series::sis({st.xser_data(), series::maxlen, series::maxser}, work.data(), st.nseries,
                {st.detail_data(), series::detail_rows, series::detail_cols}, st.idents, iw1.data(), iw2.data(), tag,
                t[options::savefmt]);
    kernel::uclose(series::luaux);
  }

  // median and hinges of the weights of each year: xwork and series 1 and 2
  const kernel::VecView<float> xwork{st.xwork(), nyrs};
  for (int i = 1; i <= nyrs; ++i) {
    int m = 0;
    for (int j = 1; j <= st.nseries; ++j)
      if (st.xser(i, j) != kernel::missing) state.row[static_cast<std::size_t>(m++)] = st.xser(i, j);  // packed
    float med = kernel::missing, uh = kernel::missing, lh = kernel::missing, hs, lo, hi;
    if (m > 0) kernel::mfs(state.row, m, med, uh, lh, hs, lo, hi);
    xwork(i) = med;
    st.xser(i, 1) = lh;
    if (st.nseries >= 2) st.xser(i, 2) = uh;
  }
  const int plots = t[options::sumplots];
  if (plots == 2 || plots == 3) {
    const int which = kind == 's' ? 2 : kind == 'r' ? 3 : kind == 'b' ? 4 : 1;
    const char* cap = kind == 's'   ? " index data biweights (median & hinges)"
                      : kind == 'r' ? " residual data biweights (median & hinges)"
                      : kind == 'b' ? " rcs data biweights (median & hinges)"
                                    : " raw data biweights (median & hinges)";
    plots::crnplt7(xwork.data(), st.column(1), st.column(st.nseries >= 2 ? 2 : 1), nyrs, state.first, cmd.datafile, cap,
                   "years", "weights", cmd.pltflag, which, cmd.datafile, cmd.batch());
  }

  read_rows(state, st, series::lutmp);
  kernel::uclose(series::lutmp, true);
}

}  // namespace chronology
