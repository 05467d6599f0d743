// rrbar, runrtab, eps: running rbar and expressed population signal.
#include "signal/runr.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/consts.h"
#include "signal/paircor.h"

namespace signals {

// The window's series go through yearblock once, so each series' deviations are ready for all of
// its pairs. For each usable series a, blockcross gives its cross sums with the later series, and
// pairr turns each sum into r. Any pair that includes a flat series is left out of ncorr and of
// both sums.
Winstats rrbar(const kernel::MatView<const float>& xv, const kernel::MatView<const int>& iyrv, int nser, int w,
               int wstart) {
  const int y0 = iyrv(nser + 1, 1);
  const int wend = wstart + w - 1;
  // The window's first year as a row of x, where row 1 is year y0. For example, y0 = 1901 and
  // wstart = 1921 give row 21.
  const int row = wstart - y0 + 1;
  Winstats ws;
  double sum = 0, sumsq = 0;
  // the series that cover the window, each taken apart once for all its pairs
  std::vector<const float*> starts;
  // When w < 2, starts stays empty, so ncorr stays 0 and the window is marked undefined.
  if (w >= 2)
    for (int i = 1; i <= nser; ++i)
      if (iyrv(i, 1) <= wstart && iyrv(i, 2) >= wend) starts.push_back(&xv(row, i));
  const std::size_t n = starts.size();
  Yearblock blk;
  yearblock(blk, starts.data(), static_cast<int>(n), std::max(w, 0));
  const std::vector<Devstat>& st = blk.st;
  std::vector<float> sxy(n);
  for (std::size_t a = 0; a + 1 < n; ++a) {
    if (st[a].flat) continue;
    blockcross(blk, static_cast<int>(a), sxy.data());
    for (std::size_t b = a + 1; b < n; ++b) {
      if (st[b].flat) continue;
      const float r = pairr(sxy[b], st[a].ss, st[b].ss);
      ++ws.ncorr;
      sum += r;
      sumsq += static_cast<double>(r) * r;
    }
  }
  const int ncorr = ws.ncorr;
  if (ncorr == 0) {
    ws.rbar = ws.sd = ws.se = kernel::undefined_rbar;
    return ws;
  }
  // With a single pair, the mean is that one r. sd and se stay 0 because n - 1 would be zero.
  if (ncorr == 1) {
    ws.rbar = static_cast<float>(sum);
    return ws;
  }
  ws.rbar = static_cast<float>(sum / ncorr);
  const double fr = ws.rbar;
  // equal correlations can leave a tiny negative sum of squares by rounding
  ws.sd = static_cast<float>(std::sqrt(std::fmax(sumsq - ncorr * fr * fr, 0.0) / (ncorr - 1)));
  ws.se = ws.sd / std::sqrt(static_cast<float>(ncorr));
  return ws;
}

// Dividing numerator and denominator of nss rbar / (1 + (nss - 1) rbar) by nss gives rbar / den.
// For rbar = 0.5 and nss = 4: den = 0.125 + 0.5 = 0.625, so eps = 0.8. A non-finite quotient also
// returns undefined.
float eps(float rbar, float nss) {
  const float den = (1.0f - rbar) / nss + rbar;
  if (den == 0.0f) return kernel::undefined;
  const float e = rbar / den;
  return std::isfinite(e) ? e : kernel::undefined;
}

bool runrtab(const kernel::MatView<const float>& xv, const kernel::MatView<const int>& iyrv, int nyrs, int nser,
             Window win, const kernel::MatView<float>& seg, int& nseg) {
  const int w = win.width;
  const int step = w - win.overlap;
  nseg = 0;
  if (step <= 0 || w <= 0) return false;
  const int y0 = iyrv(nser + 1, 1), y1 = iyrv(nser + 1, 2);
  // the decade year above y0: the base of the second and later windows
  const int d = static_cast<int>(std::floor(y0 / 10.0)) * 10 + 10;
  // nwin = ceil(nyrs / step). For example, nyrs = 100 and step = 25 give 4 windows.
  const int nwin = (step + nyrs - 1) / step;
  for (int k = 1; k <= nwin; ++k) {
    // Window 1 starts at y0, and window k starts at d + step (k - 1). For y0 = 1903, step 25,
    // width 50: 1903-1952, then 1935-1984, and so on. Once a window ends past y1, every later one
    // does too.
    const int s = (k == 1 ? y0 : d) + step * (k - 1);
    const int e = s + w - 1;
    if (e > y1) continue;
    const Winstats ws = rrbar(xv, iyrv, nser, w, s);
    // A window with no usable pair gets no row, and nseg does not count it.
    if (ws.rbar == kernel::undefined_rbar) continue;
    // This counts the non-missing values of every series in the window's years, not only the
    // series that cover the window. For example, 150 values over 50 years give nss = 3.
    int present = 0;
    for (int i = 1; i <= nser; ++i)
      for (int r = s - y0 + 1; r <= e - y0 + 1; ++r)
        if (xv(r, i) != kernel::missing) ++present;
    const float nss = static_cast<float>(present) / static_cast<float>(w);
    ++nseg;
    // The mid-year uses integer halving: a window starting in 1903 with width 50 gives 1928.
    seg(nseg, 1) = static_cast<float>(s + w / 2);
    seg(nseg, 2) = static_cast<float>(ws.ncorr);
    seg(nseg, 3) = ws.rbar;
    seg(nseg, 4) = ws.sd;
    seg(nseg, 5) = ws.se;
    seg(nseg, 6) = eps(ws.rbar, nss);
    seg(nseg, 7) = nss;
  }
  return true;
}

}  // namespace signals
