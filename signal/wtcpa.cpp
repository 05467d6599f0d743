// tree_add, tree_count, treestats, classrbar: within- and between-tree rbar.
#include "signal/wtcpa.h"

#include <map>

namespace signals {

void tree_add(Treecors& t, int ti, int tj, float r, int i, int j, int yrs) {
  if (ti == 0 || tj == 0) return;
  corsum_add(ti == tj ? t.within : t.between, r, i, j, yrs);
}

void tree_count(Treecors& t, std::span<const int> cpa) {
  std::map<int, int> cores;
  // Tree number 0 is left out of the count; the map holds the number of cores of each tree.
  for (int c : cpa)
    if (c != 0) ++cores[c];
  t.ntrees = static_cast<int>(cores.size());
  double inv = 0;
  for (const auto& [tree, count] : cores) inv += 1.0 / count;
  // Trees of 1 and 3 cores give inv = 1 + 1/3 = 4/3 and ceff = 2 / (4/3) = 1.5; with no tree, ceff
  // is 0 and no division happens.
  t.ceff = t.ntrees > 0 ? static_cast<float>(t.ntrees / inv) : 0.0f;
}

Corstats treestats(const Corsum& c) {
  Corstats s = corstats(c);
  // The zeroing is applied only when the class has pairs.
  if (c.n > 0 && s.mean == 1.0f) s.sd = s.se = 0;
  return s;
}

Classrbar classrbar(const Corsum& c) {
  if (c.n == 0) return {};
  const Corstats s = treestats(c);
  return {c.n, s.mean, s.sd};
}

}  // namespace signals
