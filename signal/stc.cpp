// stc: tree numbers from the site-tree-core mask.
#include "signal/stc.h"

#include <algorithm>

#include "kernel/matview.h"
#include "state/store.h"

namespace signals {

void stc(const std::vector<std::string>& ids, int* iyr, int nser, const std::string& mask, int maxser) {
  using series::cpa;
  const kernel::MatView<int> d{iyr, maxser + 2, series::detail_cols};
  std::size_t ns = 0, nt = 0;
  // Only the first 8 characters of mask are scanned, and the letters may stand anywhere: "SSSTTCC
  // " gives ns = 3 and nt = 2, so series are grouped by their first 5 characters.
  for (std::size_t k = 0; k < 8 && k < mask.size(); ++k) {
    const char ch = mask[k];
    if (ch == 's' || ch == 'S') ++ns;
    if (ch == 't' || ch == 'T') ++nt;
  }
  const std::size_t key = ns + nt;  // site and tree part together
  std::vector<std::string> parts(static_cast<std::size_t>(std::max(nser, 0)));
  const auto part = kernel::vec(parts);
  const auto id = kernel::vec(ids);
  for (int i = 1; i <= nser; ++i) {
    std::string s = id(i);
    // Identifiers shorter than key are blank padded, so the substr below always yields key
    // characters and a short identifier compares as if it had trailing blanks.
    s.resize(std::max(s.size(), key), ' ');
    part(i) = s.substr(0, key);
    d(i, cpa) = 0;
  }
  int t = 0;
  // Each still unnumbered series opens the next tree number and claims every later unnumbered
  // series with the same key: keys A, B, A give 1, 2, 1.
  for (int first = 1; first <= nser; ++first) {
    if (d(first, cpa) != 0) continue;
    ++t;
    const std::string& k = part(first);
    for (int i = first; i <= nser; ++i)
      if (d(i, cpa) == 0 && part(i) == k) d(i, cpa) = t;
  }
}

}  // namespace signals
