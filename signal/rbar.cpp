// rbarsum, rbar: the all-series rbar and its report section.
#include "signal/rbar.h"

#include <algorithm>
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

// The stretches of the series: series i from year a on.
class Stretches {
 public:
  Stretches(const float* x, int maxlen, int y0) : x_(x), maxlen_(maxlen), y0_(y0) {}
  const float* at(int i, int a) const {
    return x_ + static_cast<std::size_t>(a - y0_) + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(maxlen_);
  }

 private:
  const float* x_;
  int maxlen_, y0_;
};

// The block of every series covering the years a..b, kept while they stay.
// It serves series i when the later series covering a..b are exactly its
// group of partners; it is built for a group no smaller than a quarter of
// it, only up to cap values, and only when at least reusemin series
// from i on span exactly a..b (each of them is served by it in turn):
// otherwise the pairs side by side cost less than taking every series
// covering a..b apart.
class Cover {
 public:
  Cover(const Stretches& parts, const int* iyr, int ld, int nser, std::size_t cap)
      : parts_(parts), iyr_(iyr), ld_(ld), nser_(nser), cap_(cap) {}
  bool fill(int a, int b, int i, std::size_t group) {
    if (built_ && a == a_ && b == b_) return after(i) == group;
    std::size_t count = 0, later = 0, same = 0;
    for (int k = 1; k <= nser_; ++k)
      if (covers(k, a, b)) {
        ++count;
        later += k > i ? 1 : 0;
        same += k >= i && iyr_[k - 1] == a && iyr_[k - 1 + ld_] == b ? 1 : 0;
      }
    if (later != group || same < reusemin || group * 4 < count ||
        count * static_cast<std::size_t>(b - a + 1) > cap_)
      return false;
    std::vector<const float*> starts;
    pos.assign(static_cast<std::size_t>(nser_) + 1, -1);
    for (int k = 1; k <= nser_; ++k)
      if (covers(k, a, b)) {
        pos[static_cast<std::size_t>(k)] = static_cast<int>(starts.size());
        starts.push_back(parts_.at(k, a));
      }
    yearblock(yb, starts.data(), static_cast<int>(starts.size()), b - a + 1);
    sxy.resize(starts.size());
    built_ = true;
    a_ = a;
    b_ = b;
    return true;
  }
  // the series of the block after series i
  std::size_t after(int i) const { return static_cast<std::size_t>(yb.n - 1 - pos[static_cast<std::size_t>(i)]); }

  Yearblock yb;
  std::vector<int> pos;    // column of each series in the block, -1 if none
  std::vector<float> sxy;  // cross products of one series with the later ones

 private:
  static constexpr std::size_t reusemin = 4;
  bool covers(int k, int a, int b) const { return iyr_[k - 1] <= a && iyr_[k - 1 + ld_] >= b; }
  const Stretches& parts_;
  const int* iyr_;
  int ld_, nser_;
  std::size_t cap_;
  bool built_ = false;
  int a_ = 0, b_ = 0;
};

constexpr std::size_t blockmin = 16;  // partners that make a block worth its building
// Values of the blocks of all workers together (each worker has its own),
// and at least this many for each worker; at most maxworkers workers share
// the rows, so the blocks never pass maxworkers * workercap values (32 MB)
// however many cores the machine has.
constexpr std::size_t blockcap = std::size_t{4} << 20, workercap = std::size_t{1} << 20;
constexpr int maxworkers = 8;
constexpr int rowsper = 8;  // rows of pairs handed to a worker at a time

// A pair's outcome: too few common years, left out (a constant series), or r.
enum class Pairstate : char { few, flat, used };

}  // namespace

Rbarsum rbarsum(const kernel::MatView<const float>& xv, const kernel::MatView<const int>& iyrv, int nser) {
  const int* iyr = iyrv.p;
  const int maxser = xv.cols;
  const int ld = maxser + 2;
  auto ify = [&](int i) { return iyr[i - 1]; };
  auto ily = [&](int i) { return iyr[(i - 1) + ld]; };
  Rbarsum s;
  if (nser < 2) {
    s.stats = corstats(s.sum);
    return s;
  }
  const int y0 = ify(nser + 1), y1 = ily(nser + 1);
  const long long span = y1 - y0 + 1;
  Stretches parts(xv.p, xv.ld, y0);
  const std::size_t un = static_cast<std::size_t>(nser);
  struct Partner {
    int a, b, j;
  };
  // The outcome of every pair, row i's pairs (i, j > i) from first(i) on.
  std::vector<float> rs(un * (un - 1) / 2);
  std::vector<Pairstate> states(rs.size(), Pairstate::few);
  auto first = [&](int i) { return static_cast<std::size_t>(i - 1) * (2 * un - static_cast<std::size_t>(i)) / 2; };
  // What each worker keeps for itself.
  struct Worker {
    Cover block;
    std::vector<Partner> row;
    std::vector<Pairjob> jobs;
    std::vector<int> jobj;
    std::vector<float> lanework;
  };
  const int nw = std::min(kernel::workers(), maxworkers);
  const std::size_t cap = std::max(workercap, blockcap / static_cast<std::size_t>(nw));
  std::vector<Worker> workers;
  workers.reserve(static_cast<std::size_t>(nw));
  for (int w = 0; w < nw; ++w) workers.push_back({Cover(parts, iyr, ld, nser, cap), {}, {}, {}, {}});
  auto slot = [&](int i, int j) { return first(i) + static_cast<std::size_t>(j - i - 1); };
  // the pairs of row i
  auto pairs_of = [&](int i, Worker& wk) {
    auto r = [&](int j) -> float& { return rs[slot(i, j)]; };
    auto state = [&](int j) -> Pairstate& { return states[slot(i, j)]; };
    Cover& block = wk.block;
    std::vector<Partner>& row = wk.row;
    row.clear();
    for (int j = i + 1; j <= nser; ++j) {
      const int a = std::max(ify(i), ify(j)), b = std::min(ily(i), ily(j));
      if (b - a + 1 >= rbar_minyrs) row.push_back({a, b, j});
    }
    auto key = [](const Partner& p, const Partner& q) { return p.a != q.a ? p.a < q.a : p.b < q.b; };
    if (!std::is_sorted(row.begin(), row.end(), key)) std::stable_sort(row.begin(), row.end(), key);
    for (std::size_t g = 0; g < row.size();) {
      // the partners sharing the common years a..b
      const int a = row[g].a, b = row[g].b, n = b - a + 1;
      std::size_t e = g;
      while (e < row.size() && row[e].a == a && row[e].b == b) ++e;
      // series i spans exactly a..b: its partners here are all later series
      // covering a..b, side by side in the block of every series covering them
      if (e - g >= blockmin && ify(i) == a && ily(i) == b && block.fill(a, b, i, e - g)) {
        const Yearblock& yb = block.yb;
        const int at = block.pos[static_cast<std::size_t>(i)];
        const Devstat si = yb.st[static_cast<std::size_t>(at)];
        if (!si.flat) blockcross(yb, at, block.sxy.data());
        for (std::size_t p = g; p < e; ++p) {
          const int j = row[p].j;
          const std::size_t k = static_cast<std::size_t>(at) + 1 + (p - g);
          const Devstat& sj = yb.st[k];
          if (si.flat || sj.flat) {
            state(j) = Pairstate::flat;
            continue;
          }
          r(j) = pairr(block.sxy[k], si.ss, sj.ss);
          state(j) = Pairstate::used;
        }
        g = e;
        continue;
      }
      // the other pairs side by side, a lane each
      for (std::size_t p = g; p < e; ++p) {
        wk.jobs.push_back({parts.at(i, a), parts.at(row[p].j, a), n});
        wk.jobj.push_back(row[p].j);
      }
      g = e;
    }
    for (std::size_t q0 = 0; q0 < wk.jobs.size(); q0 += pairlanes) {
      const int k = static_cast<int>(std::min<std::size_t>(pairlanes, wk.jobs.size() - q0));
      float rr[pairlanes];
      bool flat[pairlanes];
      pairsr(wk.jobs.data() + q0, k, rr, flat, wk.lanework);
      for (int q = 0; q < k; ++q) {
        const int j = wk.jobj[q0 + static_cast<std::size_t>(q)];
        state(j) = flat[q] ? Pairstate::flat : Pairstate::used;
        if (!flat[q]) r(j) = rr[q];
      }
    }
    wk.jobs.clear();
    wk.jobj.clear();
  };
  // the rows on every worker, a few at a time
  const int chunks = (nser - 1 + rowsper - 1) / rowsper;
  kernel::parallel(chunks, nw, [&](int c, int w) {
    Worker& wk = workers[static_cast<std::size_t>(w)];
    for (int i = c * rowsper + 1; i <= std::min(nser - 1, (c + 1) * rowsper); ++i) pairs_of(i, wk);
  });
  // the pairs in the order i ascending, then j ascending
  for (int i = 1; i <= nser - 1; ++i) {
    for (int j = i + 1; j <= nser; ++j) {
      const Pairstate st = states[slot(i, j)];
      if (st == Pairstate::flat) ++s.skipped;
      if (st != Pairstate::used) continue;
      const int n = std::min(ily(i), ily(j)) - std::max(ify(i), ify(j)) + 1;
      s.years += n;
      corsum_add(s.sum, rs[slot(i, j)], i, j, n);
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
