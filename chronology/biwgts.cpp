// wgtstart, wgtyear, wgtend: the biweight weights of a robust chronology,
// kept per year and series in a scratch file while the years are computed,
// then saved as series in the save format (and summarized by year).
#include <algorithm>
#include <string>
#include <vector>

#include "chronology/steps.h"
#include "state/commands.h"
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
#include "state/store.h"

namespace chronology {

using kernel::Layout;

namespace {

constexpr int maxwgt = 1000;            // series a scratch record carries
const char* const wgtsfile = "biwgts.dat";
const char* const robfile = "rob.tmp";

struct WgtState {
  bool on = false;       // the step runs in this call
  bool iterated = false; // some year had 6 or more series
  int first = 0, nyrs = 0;
  std::vector<float> row = std::vector<float>(kernel::maxser);  // one record's values
};
WgtState state;

// One year: the year, then the values of every series with nine significant
// digits, so that the series read back are the series parked: the weights
// (written when they are saved or plotted) must not change the chronologies.
const Layout& record() {
  static const Layout l("(i6,1000e17.9)");
  return l;
}

// Writes rows 1..nyrs of the store (nseries values each) to `unit`.
void write_rows(int unit) {
  auto& st = series::store();
  for (int i = 1; i <= state.nyrs; ++i) {
    for (int j = 1; j <= st.nseries; ++j) state.row[static_cast<std::size_t>(j - 1)] = st.xser(i, j);
    kernel::uwrite(unit, record(),
                   {state.first + i - 1, std::span<const float>(state.row.data(), static_cast<std::size_t>(st.nseries))});
  }
}

// Reads the records of `unit` (from its start) back into rows 1..nyrs.
void read_rows(int unit) {
  static const Layout in("(6x,1000e17.9)");
  auto& st = series::store();
  kernel::urewind(unit);
  for (int i = 1; i <= state.nyrs; ++i) {
    std::span<float> vals(state.row.data(), static_cast<std::size_t>(st.nseries));
    if (kernel::uread(unit, in, {vals}) != kernel::ReadStatus::ok)
      kernel::stop_after_pause(" *** robsum: cannot read back the scratch file " + kernel::uname(unit));
    for (int j = 1; j <= st.nseries; ++j) st.xser(i, j) = vals[static_cast<std::size_t>(j - 1)];
  }
}

using kernel::trimmed;

}  // namespace

void wgtstart(int first, int nyrs) {
  static const Layout refused("(/1x,'*** biweight weights not kept: ',a)");
  const auto& t = options::table();
  const int plots = t[options::sumplots];
  state.on = t[options::meanchron] == 2 && (plots == 2 || plots == 3 || t[options::savefmt] > 0);
  state.iterated = false;
  state.first = first;
  state.nyrs = nyrs;
  if (!state.on) return;
  // The scratch records carry at most 1000 series; a store beyond that keeps
  // its series untouched instead.
  auto& st = series::store();
  if (st.nseries > maxwgt) {
    kernel::uwrite(kernel::console_out, refused, {"more than 1000 series"});
    state.on = false;
    return;
  }
  if (state.on && !kernel::uopen(series::luaux, wgtsfile, kernel::Open::fresh))
    kernel::stop_after_pause(std::string(" *** cannot create ") + wgtsfile);
}

void wgtyear(int row, int n, int iter, std::span<const float> sorted, std::span<const float> w) {
  if (!state.on) return;
  auto& st = series::store();
  if (n >= 6) state.iterated = true;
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
    state.row[static_cast<std::size_t>(j - 1)] = wt;
  }
  kernel::uwrite(series::luaux, record(),
                 {state.first + row - 1, std::span<const float>(state.row.data(), static_cast<std::size_t>(st.nseries))});
}

void wgtend(char kind, int nyrs) {
  static const Layout line85("(a85)");
  if (!state.on) return;
  state.on = false;
  if (!state.iterated) {
    kernel::uclose(series::luaux, true);
    return;
  }
  auto& st = series::store();
  auto& cmd = driver::commands();
  const auto& t = options::table();
  // park the series, load the weights
  if (!kernel::uopen(series::lutmp, robfile, kernel::Open::fresh))
    kernel::stop_after_pause(std::string(" *** cannot create ") + robfile);
  write_rows(series::lutmp);
  read_rows(series::luaux);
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
    static std::vector<float> work(kernel::maxlen);
    static std::vector<int> iw1(kernel::maxlen), iw2(kernel::maxser);
    series::sis({st.xser_data(), series::maxlen, series::maxser}, work.data(), st.nseries,
                {st.detail_data(), series::detail_rows, 10}, st.idents, iw1.data(), iw2.data(), tag);
    kernel::uclose(series::luaux);
  }

  // median and hinges of the weights of each year: xwork and series 1 and 2
  float* xwork = st.xwork();
  for (int i = 1; i <= nyrs; ++i) {
    int m = 0;
    for (int j = 1; j <= st.nseries; ++j)
      if (st.xser(i, j) != kernel::missing) state.row[static_cast<std::size_t>(m++)] = st.xser(i, j);
    float med = kernel::missing, uh = kernel::missing, lh = kernel::missing, hs, lo, hi;
    if (m > 0) kernel::mfs(state.row, m, med, uh, lh, hs, lo, hi);
    xwork[i - 1] = med;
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
    plots::crnplt7(xwork, st.column(1), st.column(st.nseries >= 2 ? 2 : 1), nyrs, state.first, cmd.datafile, cap,
                   "years", "weights", cmd.pltflag, which, cmd.datafile, driver::commands().batch());
  }

  read_rows(series::lutmp);
  kernel::uclose(series::lutmp, true);
}

}  // namespace chronology
