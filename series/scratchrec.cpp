// put_series, get_series: series parked in scratch records.
#include "series/scratchrec.h"

#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/store.h"

namespace series {

namespace {

const kernel::Layout& head() {
  static const kernel::Layout l("(a8,3i6)");
  return l;
}
const kernel::Layout& vals(Digits digits) {
  static const kernel::Layout four("(10f9.4)");
  static const kernel::Layout exact("(5e17.9)");
  return digits == Digits::exact ? exact : four;
}

}  // namespace

void put_series(int unit, const std::string& id, int first, int n, std::span<const float> v, Digits digits) {
  // The head line holds first, last and n; with n 0 the last year is written as first-1 and no
  // value line follows.
  kernel::uwrite(unit, head(), {id, first, first + n - 1, n});
  if (n > 0) kernel::uwrite(unit, vals(digits), {v.first(static_cast<std::size_t>(n))});
}

bool get_series(Tsi1& s, int unit, Digits digits) {
  // Row nseries+1 of the detail table holds the first year of all series, which fixes row 1 of the
  // store.
  const int first_all = s.detail(s.nseries + 1, ify);
  kernel::urewind(unit);
  for (int i = 1; i <= s.nseries; ++i) {
    std::string id(8, ' ');
    int first = 0, last = 0, n = 0;
    bool ok = kernel::uread(unit, head(), {id, first, last, n}) == kernel::ReadStatus::ok;
    // Example: first_all 1900 and a record starting in 1905 give r0 6, so the values go to rows
    // 6..5+n.
    const int r0 = first - first_all + 1;
    // A record that starts before the store's first year or runs past maxlen rows is rejected
    // before any value is read into the store.
    ok = ok && n >= 0 && r0 >= 1 && r0 - 1 + n <= kernel::maxlen;
    if (ok && n > 0)
      ok = kernel::uread(unit, vals(digits), {std::span<float>(s.column(i) + (r0 - 1), static_cast<std::size_t>(n))}) ==
           kernel::ReadStatus::ok;
    if (!ok) return false;
    // Rows above the series' first year are set to missing; rows after its last year keep what
    // they held.
    for (int r = 1; r < r0; ++r) s.xser(r, i) = kernel::missing;
  }
  return true;
}

}  // namespace series
