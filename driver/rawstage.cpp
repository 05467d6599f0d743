// raw_data_stage: reads the series of the data file into the store, lines
// them up on the calendar rows, completes the title and header lines, and
// fills the gaps when the reader found any.
#include "driver/rawstage.h"

#include <algorithm>
#include <vector>

#include "driver/heading.h"
#include "driver/run.h"
#include "state/commands.h"
#include "driver/prepare.h"
#include "kernel/consts.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/logunits.h"
#include "state/store.h"
#include "series/trread.h"

namespace driver {

namespace {
// Work space handed to the reader, the writer and gap filling.
struct RawWork {
  std::vector<float> work = std::vector<float>(kernel::maxlen);
  std::vector<int> mask = std::vector<int>(kernel::maxlen);
};
RawWork& raw_work() {
  static RawWork w;
  return w;
}
}  // namespace

void raw_data_stage() {
  Run& r = run();
  Commands& c = commands();
  auto& s = series::store();
  heading(series::luout, "raw data statistical analyses");
  for (auto& h : c.hdrlines) h.assign(85, ' ');
  RawWork& w = raw_work();
  std::vector<series::Unusable> unusable;
  const int nread = series::trread(s, w.work.data(), w.mask.data(), r.datatitle, r.maxmean,
                                   {r.serstats.data(), series::maxser, series::serstat_cols}, r.ngaps, &unusable);
  // records beyond the series of the data file have no series to keep
  std::erase_if(r.off, [nread](const Run::OffRecord& o) { return o.place > nread; });
  // the series without a usable value keep their places in the detail file
  for (const auto& u : unusable) r.off.push_back({u.place, u.ident, u.cells});
  std::ranges::sort(r.off, {}, &Run::OffRecord::place);
  r.first = s.detail(s.nseries + 1, series::ify);
  r.last = s.detail(s.nseries + 1, series::ily);
  r.nyrs = r.last - r.first + 1;
  align_store();
  r.chronid = r.chronology_id();
  complete_title(r.datatitle);
  complete_headers(r.datatitle);
  r.hdrcopy = c.hdrlines;
  if (r.snap[options::savefmt] > 0) save_series("_raw", "  raw", "raw");
  if (r.ngaps > 0) {
    kernel::say("");
    kernel::say(" fill in missing data gaps now");
    fill_gaps();
    if (r.snap[options::savefmt] > 0) save_series("_gap", "  gap", "gap");
  }
}

}  // namespace driver
