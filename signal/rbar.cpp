// rbarsum, rbar: the all-series rbar and its report section.
#include "signal/rbar.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "kernel/workers.h"
#include "signal/paircor.h"
#include "signal/sigreport.h"

namespace signals {

using kernel::Layout;

namespace {

// The years of the series 1..nser + 1 (the last: the span of all of them).
struct Spans {
  kernel::MatView<const int> iyr;
  int first(int i) const { return iyr(i, 1); }
  int last(int i) const { return iyr(i, 2); }
  // the common years a..b of series i and j
  int common_first(int i, int j) const { return std::max(first(i), first(j)); }
  int common_last(int i, int j) const { return std::min(last(i), last(j)); }
};

constexpr int maxworkers = 8;  // workers sharing the rows of pairs at most
constexpr int rowsper = 8;     // rows of pairs handed to a worker at a time
constexpr int waverows = 128;  // rows worked before their pairs are gathered

// A pair's outcome: too few common years, left out (a constant series), or r.
enum class Pairstate : char { few, flat, used };

// The outcome of the pairs (i, j), j > i, of the rows i of one wave.
class Wave {
 public:
  explicit Wave(int nser)
      : n_(nser), r_(static_cast<std::size_t>(waverows) * static_cast<std::size_t>(nser)),
        state_(r_.size(), Pairstate::few) {}
  void start(int i0) { i0_ = i0; }
  // pair (i, j) at column i - i0 + 1, row j
  float& r(int i, int j) { return kernel::MatView<float>{r_.data(), n_, waverows}(j, i - i0_ + 1); }
  Pairstate& state(int i, int j) { return kernel::MatView<Pairstate>{state_.data(), n_, waverows}(j, i - i0_ + 1); }

 private:
  int n_, i0_ = 1;
  std::vector<float> r_;
  std::vector<Pairstate> state_;
};

// What rbarsum works from: the values by the site's years (year 1 the first
// of all series), their spans, and the values sixteen series side by side.
struct Site {
  kernel::MatView<const float> x;
  Spans sp;
  int nser, y0;
  Sitelanes lanes;
};

// The outcome of the pairs (i, j > i) with the series j of groups g and
// g + 1, side by side, each pair over its own common years.
void lanepairs(int i, int g, const Site& site, Wave& wv) {
  const Spans& sp = site.sp;
  Lanespans span;
  bool any = false;
  for (int q = 0; q < rowlanes; ++q) {
    const int j = g * pairlanes + q + 1;
    span.lo[q] = 1;
    span.hi[q] = 0;
    if (j <= i || j > site.nser) continue;
    wv.state(i, j) = Pairstate::few;
    const int a = sp.common_first(i, j), b = sp.common_last(i, j);
    if (b - a + 1 < rbar_minyrs) continue;
    span.lo[q] = a - site.y0 + 1;
    span.hi[q] = b - site.y0 + 1;
    any = true;
  }
  if (!any) return;
  float r[rowlanes];
  bool flat[rowlanes];
  groupr(i, site.x, site.lanes, g, span, r, flat);
  for (int q = 0; q < rowlanes; ++q) {
    if (span.lo[q] > span.hi[q]) continue;
    const int j = g * pairlanes + q + 1;
    wv.state(i, j) = flat[q] ? Pairstate::flat : Pairstate::used;
    if (!flat[q]) wv.r(i, j) = r[q];
  }
}

// The outcome of every pair (i, j > i) of the rows i0..i1: the groups of
// partners in turn, each with every row (while its values stay in cache).
void rowpairs(int i0, int i1, const Site& site, Wave& wv) {
  for (int g = i0 / pairlanes; g * pairlanes < site.nser; g += rowlanes / pairlanes)
    for (int i = i0; i <= i1 && i < (g + rowlanes / pairlanes) * pairlanes; ++i) lanepairs(i, g, site, wv);
}

// The pairs of rows i0..i1 in the order i ascending, then j ascending, into s.
void gather(const Spans& sp, int nser, int i0, int i1, Wave& wv, Rbarsum& s) {
  for (int i = i0; i <= i1; ++i) {
    for (int j = i + 1; j <= nser; ++j) {
      const Pairstate st = wv.state(i, j);
      if (st == Pairstate::flat) ++s.skipped;
      if (st != Pairstate::used) continue;
      const int n = sp.common_last(i, j) - sp.common_first(i, j) + 1;
      s.years += n;
      corsum_add(s.sum, wv.r(i, j), i, j, n);
    }
  }
}

// Every pair into s: the rows wave after wave, those of a wave spread over
// the workers a few at a time, then gathered in order.
void allpairs(const Site& site, Rbarsum& s) {
  const int nw = std::min(kernel::workers(), maxworkers);
  Wave wv(site.nser);
  for (int i0 = 1; i0 <= site.nser - 1; i0 += waverows) {
    const int i1 = std::min(site.nser - 1, i0 + waverows - 1);
    wv.start(i0);
    const int chunks = (i1 - i0 + rowsper) / rowsper;
    kernel::parallel(chunks, nw, [&](int c, int) {
      rowpairs(i0 + c * rowsper, std::min(i1, i0 + (c + 1) * rowsper - 1), site, wv);
    });
    gather(site.sp, site.nser, i0, i1, wv, s);
  }
}

}  // namespace

Rbarsum rbarsum(const kernel::MatView<const float>& xv, const kernel::MatView<const int>& iyrv, int nser) {
  Rbarsum s;
  if (nser < 2) {
    s.stats = corstats(s.sum);
    return s;
  }
  Site site{xv, {iyrv}, nser, iyrv(nser + 1, 1), {}};
  const Spans& sp = site.sp;
  const int span = sp.last(nser + 1) - site.y0 + 1;
  std::vector<int> from(static_cast<std::size_t>(nser)), to(from.size());
  for (int k = 1; k <= nser; ++k) {
    kernel::vec(from)(k) = sp.first(k) - site.y0 + 1;
    kernel::vec(to)(k) = sp.last(k) - site.y0 + 1;
  }
  sitelanes(site.lanes, xv, kernel::vec(from), kernel::vec(to), nser, span);
  allpairs(site, s);
  s.stats = corstats(s.sum);
  const long long pairs = (static_cast<long long>(nser) * nser - nser) / 2;
  s.pairyrs = (static_cast<long long>(nser) * nser - nser) * span / 2;
  if (pairs > 0) s.pc = static_cast<float>(s.sum.n) / static_cast<float>(pairs) * 100.0f;
  if (s.pairyrs > 0)
    s.py = static_cast<float>(static_cast<double>(s.years) / static_cast<double>(s.pairyrs) * 100.0);
  return s;
}

}  // namespace signals
