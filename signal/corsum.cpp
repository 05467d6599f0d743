// corsum_add, corstats: the correlation summary.
#include "signal/corsum.h"

#include <cmath>

#include "kernel/consts.h"

namespace signals {

void corsum_add(Corsum& c, float r, int i, int j, int yrs) {
  // the extremes start from the first pair: a set of correlations all at
  // exactly +1 (or -1) must still name a real pair at both ends
  const bool first = c.n == 0;
  if (first || r > c.rmax) {
    c.rmax = r;
    c.maxi = i;
    c.maxj = j;
    c.maxyrs = yrs;
  }
  if (first || r < c.rmin) {
    c.rmin = r;
    c.mini = i;
    c.minj = j;
    c.minyrs = yrs;
  }
  const double d = r;
  c.n += 1;
  c.s1 += d;
  c.s2 += d * d;
  c.s3 += d * d * d;
  c.s4 += d * d * d * d;
}

Corstats corstats(const Corsum& c) {
  const float u = kernel::undefined;
  Corstats s{u, u, u, u, u};
  if (c.n < 1) return s;
  const double n = c.n;
  const double mean = c.s1 / n;
  s.mean = static_cast<float>(mean);
  if (c.n < 2) return s;
  // equal correlations can leave a tiny negative sum of squares by rounding
  const double ss = std::fmax(c.s2 - n * mean * mean, 0.0);
  const double sd = std::sqrt(ss / (n - 1));
  s.sd = static_cast<float>(sd);
  s.se = static_cast<float>(sd / std::sqrt(n));
  if (!(sd > 0)) return s;
  if (c.n >= 3) {
    const double m3 = n * c.s3 - 3 * c.s1 * c.s2 + 2 * c.s1 * c.s1 * c.s1 / n;
    s.skew = static_cast<float>(m3 / ((n - 2) * (n - 1) * sd * sd * sd));
  }
  if (c.n >= 4) {
    const double m4 = n * c.s4 - 4 * c.s1 * c.s3 + 6 * c.s1 * c.s1 * c.s2 / n -
                      3 * c.s1 * c.s1 * c.s1 * c.s1 / (n * n);
    s.kurt = static_cast<float>(m4 * (n - 1) / ((n - 3) * (n - 2) * (n - 1) * sd * sd * sd * sd));
  }
  return s;
}

}  // namespace signals
