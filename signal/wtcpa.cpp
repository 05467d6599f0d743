// tree_add, tree_count, wtcpa, btcpa: within- and between-tree rbar.
#include "signal/wtcpa.h"

#include <map>

#include "kernel/layout.h"
#include "kernel/units.h"

namespace signals {

using kernel::Layout;

void tree_add(Treecors& t, int ti, int tj, float r, int i, int j, int yrs) {
  if (ti == 0 || tj == 0) return;
  corsum_add(ti == tj ? t.within : t.between, r, i, j, yrs);
}

void tree_count(Treecors& t, std::span<const int> cpa) {
  std::map<int, int> cores;
  for (int c : cpa)
    if (c != 0) ++cores[c];
  t.ntrees = static_cast<int>(cores.size());
  double inv = 0;
  for (const auto& [tree, count] : cores) inv += 1.0 / count;
  t.ceff = t.ntrees > 0 ? static_cast<float>(t.ntrees / inv) : 0.0f;
}

Corstats treestats(const Corsum& c) {
  Corstats s = corstats(c);
  if (c.n > 0 && s.mean == 1.0f) s.sd = s.se = 0;
  return s;
}

namespace {

// One class: its title, then its table or its "no ... found" line.
void classtab(int unit, const Corsum& c, const Layout& title, const Layout& none, int& npairs, float& rbar,
              float& sd) {
  npairs = c.n;
  kernel::uwrite(unit, title);
  if (c.n == 0) {
    kernel::uwrite(unit, none);
    rbar = sd = 0;
    return;
  }
  const Corstats s = treestats(c);
  cortab(unit, c, s);
  rbar = s.mean;
  sd = s.sd;
}

}  // namespace

void wtcpa(int unit, const Treecors& t, int& npairs, float& rbar, float& sd) {
  static const Layout title("(/t2, '|------------------ within-tree common period rbar ', 'statistics -----------------|')");
  static const Layout none("(/t30,'no within-tree series found')");
  classtab(unit, t.within, title, none, npairs, rbar, sd);
}

void btcpa(int unit, const Treecors& t, int& npairs, float& rbar, float& sd) {
  static const Layout title("(/t2, '|----------------- between-tree common period rbar ', 'statistics -----------------|')");
  static const Layout none("(/t29,'no between-tree series found')");
  classtab(unit, t.between, title, none, npairs, rbar, sd);
}

}  // namespace signals
