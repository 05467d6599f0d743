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
#include "series/sis.h"
#include "state/store.h"

namespace driver {

void save_series(const std::string& suffix, const std::string& label, const std::string& tag) {
  static const kernel::Layout line85("(a85)");
  Run& r = run();
  auto& s = series::store();
  make_output(series::luaux, r.out(suffix));
  if (r.snap.savefmt >= 1 && r.snap.savefmt <= 3) {
    for (auto& h : r.hdrcopy) {
      h.resize(85, ' ');
      h.replace(85 - label.size(), label.size(), label);
      kernel::uwrite(series::luaux, line85, {h});
    }
  }
  static std::vector<float> work(kernel::maxlen);
  static std::vector<int> iw1(kernel::maxlen), iw2(kernel::maxser);
  series::sis({s.xser_data(), series::maxlen, series::maxser}, work.data(), s.nseries, {s.detail_data(), series::detail_rows, 10},
              s.idents, iw1.data(), iw2.data(), tag);
  kernel::uclose(series::luaux);
}

void fill_gaps() {
  auto& s = series::store();
  static std::vector<int> iw(kernel::maxlen);
  static std::vector<float> w1(kernel::maxlen), w2(kernel::maxlen), w3(kernel::maxlen);
  series::fillin(s.xser_data(), iw.data(), w1.data(), w2.data(), w3.data(), s.nseries, s.detail_data(), s.idents,
                 series::maxlen, series::maxser);
}

}  // namespace driver
