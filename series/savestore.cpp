// save_store: the store written through sis into a fresh save file.
#include "series/savestore.h"

#include <vector>

#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "series/outname.h"
#include "series/sis.h"
#include "state/logunits.h"
#include "state/store.h"

namespace series {

void save_store(Tsi1& s, const std::string& name, int savefmt, std::array<std::string, 3>& hdr, const std::string& label,
                const std::string& tag) {
  static const kernel::Layout line85("(a85)");
  // The output-name check runs before anything is written, so an input file is never opened fresh
  // here.
  make_output(luaux, name);
  if (savefmt >= 1 && savefmt <= 3) {
    for (auto& h : hdr) {
      h.resize(85, ' ');
      // The label is right-aligned in the 85-character line and overwrites the header text there;
      // a 10-character label fills columns 76-85.
      h.replace(85 - label.size(), label.size(), label);
      kernel::uwrite(luaux, line85, {h});
    }
  }
  // Scratch for sis: work and iw1 hold one series, and iw2 holds the list of series.
  std::vector<float> work(kernel::maxlen);
  std::vector<int> iw1(kernel::maxlen), iw2(kernel::maxser);
  sis(s.xser(), work.data(), s.nseries, s.detail(), s.idents, iw1.data(), iw2.data(), tag, savefmt);
  kernel::uclose(luaux);
}

}  // namespace series
