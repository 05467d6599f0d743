// save_series and fill_gaps: the raw data stage's calls into the series
// writer and gap filling.
#include <vector>

#include "driver/run.h"
#include "state/commands.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "series/fillin.h"
#include "state/logunits.h"
#include "series/savestore.h"
#include "state/store.h"

namespace driver {

void save_series(const std::string& suffix, const std::string& label, const std::string& tag) {
  Run& r = run();
  series::save_store(r.out(suffix), r.snap[options::savefmt], r.hdrcopy, label, tag);
}

void fill_gaps() {
  auto& s = series::store();
  static std::vector<int> iw(kernel::maxlen);
  static std::vector<float> w1(kernel::maxlen), w2(kernel::maxlen), w3(kernel::maxlen);
  series::fillin(s.xser_data(), iw.data(), w1.data(), w2.data(), w3.data(), s.nseries, s.detail_data(), s.idents,
                 series::maxlen, series::maxser);
}

}  // namespace driver
