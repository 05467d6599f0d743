// raw_data_stage: reads the series of the data file into the store, lines
// them up on the calendar rows, completes the title and header lines, and
// fills the gaps when the reader found any.
#include "driver/rawstage.h"

#include <algorithm>
#include <span>
#include <vector>

#include "driver/heading.h"
#include "driver/rawreport.h"
#include "driver/run.h"
#include "state/commands.h"
#include "driver/prepare.h"
#include "kernel/consts.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "series/readfail.h"
#include "series/sersum.h"
#include "state/logunits.h"
#include "state/store.h"

namespace driver {

int read_data(series::Tsi1& st, kernel::VecView<float> work, kernel::VecView<int> mask, const series::ReadMode& mode,
              int printout, std::array<std::string, 3>& hdr, std::string& datatitle, float& maxmean,
              const kernel::MatView<float>& stat, int& ngaps, std::vector<series::Unusable>* unusable) {
  static const kernel::Layout spanlong(
      "(/t2,'*** total series length exceeds maximum ','allowable length: ',i6,' > ',i6,' max ***')");
  read_heading();
  RawReport out;
  const int nread = series::trread(st, work, mask, mode, hdr, datatitle, stat, ngaps, out, unusable);
  const int nser = st.nseries;
  read_closing(st.idents, st.detail(), stat, nser, ngaps, printout);
  if (nser == 1) {
    maxmean = stat(1, 2);
    return nread;
  }
  const int span = st.detail(nser + 1, series::ily) - st.detail(nser + 1, series::ify) + 1;
  if (span > series::maxlen) {
    kernel::uwrite(kernel::console_out, spanlong, {span, series::maxlen});
    series::halt("");
  }
  series::summarize(stat, nser, std::span<float>(work.data(), static_cast<std::size_t>(nser)));
  series::write_summary(stat, series::luout);
  maxmean = stat(8, 2);
  return nread;
}

void raw_data_stage() {
  Run& r = run();
  Commands& c = commands();
  auto& s = series::store();
  heading(series::luout, "raw data statistical analyses");
  for (auto& h : c.hdrlines) h.assign(85, ' ');
  std::vector<series::Unusable> unusable;
  {
    // work space of the reader
    std::vector<float> work(kernel::maxlen);
    std::vector<int> mask(kernel::maxlen);
    const series::ReadMode mode{c.rdcode, c.batch(), options::table()[options::transform]};
    const int nread = read_data(s, kernel::vec(work), kernel::vec(mask), mode, options::table()[options::printout], c.hdrlines,
                                r.datatitle, r.maxmean, {r.serstats.data(), series::maxser, series::serstat_cols},
                                r.ngaps, &unusable);
    // records beyond the series of the data file have no series to keep
    std::erase_if(r.off, [nread](const Run::OffRecord& o) { return o.place > nread; });
  }
  // the series without a usable value keep their places in the detail file
  for (const auto& u : unusable) r.off.push_back({u.place, u.ident, u.cells});
  std::ranges::sort(r.off, {}, &Run::OffRecord::place);
  r.first = s.detail(s.nseries + 1, series::ify);
  r.last = s.detail(s.nseries + 1, series::ily);
  r.nyrs = r.last - r.first + 1;
  align_store(s, tsi2());
  r.chronid = r.chronology_id();
  complete_title(r.datatitle, c.datafile);
  complete_headers(c.hdrlines, r.datatitle);
  r.hdrcopy = c.hdrlines;
  if (options::table()[options::savefmt] > 0) save_series("_raw", "  raw", "raw");
  if (r.ngaps > 0) {
    kernel::say("");
    kernel::say(" fill in missing data gaps now");
    fill_gaps(s, {options::table()[options::transform], options::table()[options::interact], options::table()[options::gapplot], c.pltflag, c.batch()});
    if (options::table()[options::savefmt] > 0) save_series("_gap", "  gap", "gap");
  }
}

}  // namespace driver
