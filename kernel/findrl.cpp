// findrl: the growth-release criterion (plain and modified).
#include "kernel/findrl.h"

#include <algorithm>

#include "kernel/layout.h"
#include "kernel/matview.h"
#include "kernel/strings.h"

namespace kernel {

void findrl(std::span<const float> rm, std::span<const float> se, std::span<const float> rmw,
            std::span<const float> sew, std::span<const float> pgc, int n, int first, int w, int pct, int k,
            int method, std::vector<std::string>& years, std::vector<int>& iyears, int& nrel) {
  // The layout is parsed once, on the first call, and is then kept for every later call.
  static const Layout i4("(i4)");
  years.clear();
  iyears.clear();
  nrel = 0;
  // Any other method returns here with both lists empty and nrel 0.
  if (method != 2 && method != 3) return;
  // never read past the shortest vector
  for (const std::size_t s : {rm.size(), se.size(), rmw.size(), sew.size(), pgc.size()})
    n = std::min(n, static_cast<int>(s));
  const float t = static_cast<float>(pct) / 100.0f;
  const float fk = static_cast<float>(k);
  const VecView<const float> p = vec(pgc), r = vec(rm), e = vec(se), rw = vec(rmw), ew = vec(sew);
  int last = 0;
  // i runs from 3 to n-2 so that i-2 and i+1 stay inside 1..n.
  for (int i = 3; i <= n - 2; ++i) {
    if (method == 3 && !(r(i) + fk * e(i) < rw(i) - fk * ew(i))) continue;
    // a growth change over a running mean of 0 is undefined: no run through it
    if (r(i - 2) == 0.0f || r(i - 1) == 0.0f || r(i) == 0.0f || r(i + 1) == 0.0f) continue;
    // The test is written as a negation, so a NaN in any of the compared growth changes makes the
    // index fail.
    if (!(p(i) > t && p(i - 2) < p(i - 1) && p(i - 1) < p(i) && p(i + 1) <= p(i))) continue;
    const int year = first + i - 1;
    // The distance is counted from the last accepted release, not from the last candidate. With w
    // = 10 and a release in 1900, 1910 is skipped and 1911 is accepted.
    if (nrel > 0 && year - last <= w) continue;
    ++nrel;
    last = year;
    std::string text(4, ' ');
    setstr(text, format(i4, {year}).substr(0, 4));
    years.push_back(text);
    iyears.push_back(year);
  }
}

}  // namespace kernel
