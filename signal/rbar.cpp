// rbarsum, rbar: the all-series rbar and its report section.
#include "signal/rbar.h"

#include <algorithm>

#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "signal/paircor.h"

namespace signals {

using kernel::Layout;

Rbarsum rbarsum(const kernel::MatView<const float>& xv, const kernel::MatView<const int>& iyrv, int nser) {
  const float* x = xv.p;
  const int* iyr = iyrv.p;
  const int maxlen = xv.ld, maxser = xv.cols;
  const int ld = maxser + 2;
  auto ify = [&](int i) { return iyr[i - 1]; };
  auto ily = [&](int i) { return iyr[(i - 1) + ld]; };
  Rbarsum s;
  const int y0 = ify(nser + 1), y1 = ily(nser + 1);
  const long long span = y1 - y0 + 1;
  for (int i = 1; i <= nser - 1; ++i) {
    for (int j = i + 1; j <= nser; ++j) {
      const int a = std::max(ify(i), ify(j)), b = std::min(ily(i), ily(j));
      const int n = b - a + 1;
      if (n < rbar_minyrs) continue;
      const std::size_t row = static_cast<std::size_t>(a - y0);
      const float* xi = x + row + static_cast<std::size_t>(i - 1) * maxlen;
      const float* xj = x + row + static_cast<std::size_t>(j - 1) * maxlen;
      float r = 0;
      if (!paircor(xi, xj, n, r)) {
        ++s.skipped;
        continue;
      }
      s.years += n;
      corsum_add(s.sum, r, i, j, n);
    }
  }
  s.stats = corstats(s.sum);
  const long long pairs = (static_cast<long long>(nser) * nser - nser) / 2;
  s.pairyrs = (static_cast<long long>(nser) * nser - nser) * span / 2;
  if (pairs > 0) s.pc = static_cast<float>(s.sum.n) / static_cast<float>(pairs) * 100.0f;
  if (s.pairyrs > 0)
    s.py = static_cast<float>(static_cast<double>(s.years) / static_cast<double>(s.pairyrs) * 100.0);
  return s;
}

void rbar(const kernel::MatView<const float>& xv, const kernel::MatView<const int>& iyrv, const std::vector<std::string>& ids, int nser,
          int unit, float& rbar) {
  static const Layout con("(/1x,'all possible series rbar: ',f7.4,2x,'+/-', f9.4,' 1sd')");
  static const Layout con0("(/1x,'all possible series rbar: none, no pair of series shares more than 20 years')");
  static const Layout title(
      "(/t2, '|-------------------- all possible series rbar statistics ', '---------------------|')");
  static const Layout conpc("(1x,'percent of all possible cross-correlations:', t49,f6.2)");
  static const Layout conpy("(1x,'percent of all possible tree-ring years used:', t49,f6.2)");
  static const Layout lmin("(/t4,'minimum correlation: ',f6.3,'   series  ', a8,'   and  ',a8,i7,' years')");
  static const Layout lmax("(t4,'maximum correlation: ',f6.3,'   series  ', a8,'   and  ',a8,i7,' years')");
  static const Layout none("(/t4,'no pair of series shares more than 20 years: no minimum or maximum correlation')");
  static const Layout flat("(t4,i7,' pairs left out: a series is constant over their common years')");
  static const Layout rpc("(/t8,'percent of all possible correlations used ', '(n>20 years): ',t68,f6.2)");
  static const Layout rpy("(t8,'percent of all possible tree-ring years ', 'used in rbar: ',t68,f6.2)");
  const Rbarsum s = rbarsum(xv, iyrv, nser);
  const Corsum& c = s.sum;
  rbar = s.stats.mean;
  const int con_out = kernel::console_out;
  if (c.n > 0)
    kernel::uwrite(con_out, con, {s.stats.mean, s.stats.sd});
  else
    kernel::uwrite(con_out, con0);
  kernel::uwrite(unit, title);
  cortab(unit, c, s.stats);
  kernel::uwrite(con_out, conpc, {s.pc});
  kernel::uwrite(con_out, conpy, {s.py});
  if (c.n > 0) {
    kernel::uwrite(unit, lmin, {c.rmin, ids[c.mini - 1], ids[c.minj - 1], c.minyrs});
    kernel::uwrite(unit, lmax, {c.rmax, ids[c.maxi - 1], ids[c.maxj - 1], c.maxyrs});
  } else {
    kernel::uwrite(unit, none);
  }
  if (s.skipped > 0) kernel::uwrite(unit, flat, {s.skipped});
  kernel::uwrite(unit, rpc, {s.pc});
  kernel::uwrite(unit, rpy, {s.py});
}

}  // namespace signals
