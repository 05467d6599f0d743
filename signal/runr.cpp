// rrbar, runrtab, runr, eps: running rbar and expressed population signal.
#include "signal/runr.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "signal/paircor.h"

namespace signals {

using kernel::Layout;

namespace {

// The window's values of one series as pearsn takes them apart: deviations
// from the single-precision mean and their sum of squares, formed in the
// same order, so that a pair's correlation is pearsn's to the last bit.
struct Devs {
  std::vector<float> d;    // w deviations per series, series after series
  std::vector<float> ss;   // sum of squared deviations
  std::vector<char> flat;  // one value only over the window: no correlation
};

Devs deviations(const float* x, const std::vector<int>& cols, std::size_t row, int w, int maxlen) {
  Devs v;
  const std::size_t uw = static_cast<std::size_t>(w);
  v.d.resize(cols.size() * uw);
  v.ss.resize(cols.size());
  v.flat.resize(cols.size());
  for (std::size_t k = 0; k < cols.size(); ++k) {
    const float* a = x + row + static_cast<std::size_t>(cols[k] - 1) * static_cast<std::size_t>(maxlen);
    float s = 0;
    bool flat = true;
    for (int t = 0; t < w; ++t) {
      s += a[t];
      flat = flat && a[t] == a[0];
    }
    const float mean = s / static_cast<float>(w);
    float ss = 0;
    float* d = v.d.data() + k * uw;
    for (int t = 0; t < w; ++t) {
      d[t] = a[t] - mean;
      ss += d[t] * d[t];
    }
    v.ss[k] = ss;
    v.flat[k] = flat;
  }
  return v;
}

// pearsn's r from the sums: 0 where a sum of squares (or their product) is 0.
float pairr(float sxy, float sxx, float syy) {
  if (!(sxx > 0) || !(syy > 0)) return 0;
  const float root = std::sqrt(syy * sxx);
  return root > 0 ? sxy / root : 0.0f;
}

}  // namespace

void rrbar(const kernel::MatView<const float>& xv, const kernel::MatView<const int>& iyrv, int nser, int wstart, int& ncorr, float& rbar, float& sd,
           float& se) {
  const float* x = xv.p;
  const int* iyr = iyrv.p;
  const int maxlen = xv.ld, maxser = xv.cols;
  const int w = options::table()[options::rbarwin];
  const int ld = maxser + 2;
  auto ify = [&](int i) { return iyr[i - 1]; };
  auto ily = [&](int i) { return iyr[(i - 1) + ld]; };
  const int y0 = ify(nser + 1);
  const int wend = wstart + w - 1;
  const std::size_t row = static_cast<std::size_t>(wstart - y0);
  ncorr = 0;
  double sum = 0, sumsq = 0;
  // the series that cover the window, each taken apart once for all its pairs
  std::vector<int> cols;
  for (int i = 1; i <= nser; ++i)
    if (ify(i) <= wstart && ily(i) >= wend) cols.push_back(i);
  const Devs v = w >= 2 ? deviations(x, cols, row, w, maxlen) : Devs{};
  const std::size_t n = w >= 2 ? cols.size() : 0, uw = static_cast<std::size_t>(std::max(w, 0));
  auto add = [&](float r) {
    ++ncorr;
    sum += r;
    sumsq += static_cast<double>(r) * r;
  };
  for (std::size_t a = 0; a + 1 < n; ++a) {
    if (v.flat[a]) continue;
    const float* da = v.d.data() + a * uw;
    std::size_t b = a + 1;
    // four pairs at a time, each sum in pearsn's own order
    for (; b + 4 <= n; b += 4) {
      const float* d0 = v.d.data() + b * uw;
      const float* d1 = d0 + uw;
      const float* d2 = d1 + uw;
      const float* d3 = d2 + uw;
      float s0 = 0, s1 = 0, s2 = 0, s3 = 0;
      for (std::size_t t = 0; t < uw; ++t) {
        s0 += da[t] * d0[t];
        s1 += da[t] * d1[t];
        s2 += da[t] * d2[t];
        s3 += da[t] * d3[t];
      }
      const float sxy[4] = {s0, s1, s2, s3};
      for (std::size_t k = 0; k < 4; ++k)
        if (!v.flat[b + k]) add(pairr(sxy[k], v.ss[a], v.ss[b + k]));
    }
    for (; b < n; ++b) {
      if (v.flat[b]) continue;
      const float* db = v.d.data() + b * uw;
      float s0 = 0;
      for (std::size_t t = 0; t < uw; ++t) s0 += da[t] * db[t];
      add(pairr(s0, v.ss[a], v.ss[b]));
    }
  }
  if (ncorr == 0) {
    rbar = sd = se = kernel::undefined_rbar;
    return;
  }
  if (ncorr == 1) {
    rbar = static_cast<float>(sum);
    sd = se = 0;
    return;
  }
  rbar = static_cast<float>(sum / ncorr);
  const double fr = rbar;
  // equal correlations can leave a tiny negative sum of squares by rounding
  sd = static_cast<float>(std::sqrt(std::fmax(sumsq - ncorr * fr * fr, 0.0) / (ncorr - 1)));
  se = sd / std::sqrt(static_cast<float>(ncorr));
}

float eps(float rbar, float nss) {
  const float den = (1.0f - rbar) / nss + rbar;
  if (den == 0.0f) return kernel::undefined;
  const float e = rbar / den;
  return std::isfinite(e) ? e : kernel::undefined;
}

bool runrtab(const kernel::MatView<const float>& xv, const kernel::MatView<const int>& iyrv, int nyrs, int nser, float* segtab, int& nseg) {
  const float* x = xv.p;
  const int* iyr = iyrv.p;
  const int maxlen = xv.ld, maxser = xv.cols;
  const int w = options::table()[options::rbarwin];
  const int o = options::table()[options::rbarlap];
  const int step = w - o;
  nseg = 0;
  if (step <= 0 || w <= 0) return false;
  const int ld = maxser + 2;
  const int y0 = iyr[nser], y1 = iyr[nser + ld];
  // the decade year above y0: the base of the second and later windows
  const int d = static_cast<int>(std::floor(y0 / 10.0)) * 10 + 10;
  const int nwin = (step + nyrs - 1) / step;
  auto seg = [&](int r, int c) -> float& { return segtab[(r - 1) + static_cast<std::size_t>(c - 1) * maxlen]; };
  for (int k = 1; k <= nwin; ++k) {
    const int s = (k == 1 ? y0 : d) + step * (k - 1);
    const int e = s + w - 1;
    if (e > y1) continue;
    int ncorr = 0;
    float rb = 0, sd = 0, se = 0;
    rrbar(xv, iyrv, nser, s, ncorr, rb, sd, se);
    if (rb == kernel::undefined_rbar) continue;
    int present = 0;
    for (int i = 1; i <= nser; ++i) {
      const float* col = x + static_cast<std::size_t>(i - 1) * maxlen;
      for (int r = s - y0; r <= e - y0; ++r)
        if (col[r] != kernel::missing) ++present;
    }
    const float nss = static_cast<float>(present) / static_cast<float>(w);
    ++nseg;
    seg(nseg, 1) = static_cast<float>(s + w / 2);
    seg(nseg, 2) = static_cast<float>(ncorr);
    seg(nseg, 3) = rb;
    seg(nseg, 4) = sd;
    seg(nseg, 5) = se;
    seg(nseg, 6) = eps(rb, nss);
    seg(nseg, 7) = nss;
  }
  return true;
}

void runr(const kernel::MatView<const float>& xv, const kernel::MatView<const int>& iyrv, int nyrs, int nser, float* segtab, int& nseg) {
  const int maxlen = xv.ld;
  static const Layout win("(1x,'window length: ',t22,i5, /1x,'window overlap: ',t22,i5)");
  static const Layout nostep("(/1x,'*** window overlap not smaller than the window length: ',"
                             "'no running rbar ***')");
  static const Layout done("(1x,'segments calculated: ',t22,i5)");
  static const Layout head("(/t2,'|--------------------------- running rbar ', 'statistics --------------------------|')");
  static const Layout many("(/10x,i6,' running rbar segments calculated and ', 'stored in file')");
  static const Layout rnostep("(/10x,'window overlap',i5,' not smaller than the window length',i5,"
                              "': no segments')");
  static const Layout rows[segcols] = {
      Layout("(/t5,'year',1x,10f7.0)"), Layout("(t5,'corr',1x,10f7.0)"), Layout("(t5,'rbar',10f7.3)"),
      Layout("(t5,'sdev',10f7.3)"),     Layout("(t5,'serr',10f7.3)"),     Layout("(t5,'eps ',10f7.3)"),
      Layout("(t5,'nss ',10f7.1)")};
  const int w = options::table()[options::rbarwin];
  const int o = options::table()[options::rbarlap];
  const int con = kernel::console_out, rep = series::luout;
  kernel::uwrite(con, win, {w, o});
  const bool stepok = runrtab(xv, iyrv, nyrs, nser, segtab, nseg);
  if (!stepok) kernel::uwrite(con, nostep);
  kernel::uwrite(con, done, {nseg});
  kernel::uwrite(rep, head);
  if (!stepok) {
    kernel::uwrite(rep, rnostep, {o, w});
    return;
  }
  if (nseg > segprint) {
    kernel::uwrite(rep, many, {nseg});
    return;
  }
  for (int b = 1; b <= nseg; b += 10) {
    const std::size_t count = static_cast<std::size_t>(std::min(10, nseg - b + 1));
    for (int c = 1; c <= segcols; ++c) {
      const float* p = segtab + (b - 1) + static_cast<std::size_t>(c - 1) * maxlen;
      kernel::uwrite(rep, rows[c - 1], {std::span<const float>(p, count)});
    }
  }
}

}  // namespace signals
