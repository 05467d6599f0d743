// lowess, lowest: Cleveland's robust locally weighted regression, every point
//   fitted, two robustness passes.
// msmoor, msmoo: the repeated running median.
// supsmu, smooth: Friedman's variable-span super smoother.
#include "detrend/smoothers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kernel/consts.h"
#include "kernel/xmean.h"

namespace detrend {

namespace {

// Private work area of lowess, one entry per value (maxlen values): the
// positions, the residuals, the robustness weights and the local weights.
std::array<float, kernel::maxlen> lx, lres, lrw, lw;

// Pass 0 uses local weights alone; passes 1 and 2 add the robustness weights of the pass before.
constexpr int robustness_passes = 2;

// Super smoother constants: the tweeter, midrange and woofer spans as
// fractions of n; the start value of the smallest residual; the floor of the
// residual ratio of the bass adjustment; the relative variance threshold.
constexpr std::array<float, 3> spans{0.05f, 0.2f, 0.5f};
constexpr float big = 1e20f;
constexpr float sml = 1e-7f;
constexpr float vareps = 1e-3f;

constexpr int median_passes = 10;
constexpr double median_fixed = 1e-6;  // sum of absolute changes of a pass that ends the repetition

// Input checks of the running median: the code, the width lowered when even.
int median_checks(int n, int& w, int maxlen) {
  int ier = 0;
  if (n < w || n > maxlen) ier = 1;
  if (w < 1 || w > maxlen) ier = 2;
  if (w % 2 != 1) --w;
  if (w % 2 != 1) ier = 3;
  return ier;
}

}  // namespace

void lowest(std::span<const float> x, std::span<const float> y, int n, float xs, float& ys, int nleft, int nright,
            std::span<float> w, bool userw, std::span<const float> rw, bool& ok) {
  const auto xv = kernel::vec(x), yv = kernel::vec(y), rwv = kernel::vec(rw);
  const auto wv = kernel::vec(w);
  const float range = xv(n) - xv(1);
  // h is the larger distance from xs to a window end: xs 5 with x(nleft) 3 and x(nright) 9 gives
  // 4. A point at r 2 then has weight (1 - 0.125)^3, about 0.67.
  const float h = std::max(xs - xv(nleft), xv(nright) - xs);
  const float h9 = 0.999f * h, h1 = 0.001f * h;
  float a = 0;
  int j = nleft;
  // The scan runs past nright, so points tied with the far end still count. It stops at the first
  // point right of xs beyond 0.999 h, so x must ascend.
  for (; j <= n; ++j) {
    wv(j) = 0;
    const float r = std::fabs(xv(j) - xs);
    if (r <= h9) {
      if (r <= h1) {
        wv(j) = 1;
      } else {
        const float q = r / h;
        const float u = 1.0f - q * q * q;
        wv(j) = u * u * u;
      }
      if (userw) wv(j) *= rwv(j);
      a += wv(j);
    } else if (xv(j) > xs) {
      break;
    }
  }
  const int nrt = j - 1;
  // With no positive weight, ys is left as it was and lowess takes y(i) instead.
  if (a <= 0) {
    ok = false;
    return;
  }
  ok = true;
  for (j = nleft; j <= nrt; ++j) wv(j) /= a;
  if (h > 0) {
    a = 0;
    // Here a is the weighted mean of x and c its weighted sum of squares. Scaling each weight by 1
    // + (xs - a)(x - a)/c turns the sum of w*y below into the weighted least-squares line at xs.
    for (j = nleft; j <= nrt; ++j) a += wv(j) * xv(j);
    float b = xs - a;
    float c = 0;
    for (j = nleft; j <= nrt; ++j) c += wv(j) * (xv(j) - a) * (xv(j) - a);
    // A weighted x spread within 0.1% of x(n) - x(1) drops the slope, leaving the weighted mean.
    if (std::sqrt(c) > 0.001f * range) {
      b /= c;
      for (j = nleft; j <= nrt; ++j) wv(j) *= b * (xv(j) - a) + 1.0f;
    }
  }
  float s = 0;
  for (j = nleft; j <= nrt; ++j) s += wv(j) * yv(j);
  ys = s;
}

void lowess(std::span<const float> y, std::span<float> ys, int n, float f) {
  const auto yv = kernel::vec(y);
  const auto ysv = kernel::vec(ys);
  const auto lxv = kernel::vec(lx), lwv = kernel::vec(lw);
  if (n < 2) {
    if (n == 1) ys[0] = y[0];
    return;
  }
  // n 100 with f 0.3 gives 30; f 0.01 is raised to 2, and f above 1 is held at n.
  const int ns = std::max(2, std::min(n, static_cast<int>(f * static_cast<float>(n))));
  for (int i = 1; i <= n; ++i) lxv(i) = static_cast<float>(i);
  const std::span<const float> x(lx.data(), n);
  const auto xv = kernel::vec(x);
  for (int pass = 0; pass <= robustness_passes; ++pass) {
    int nleft = 1, nright = ns;
    for (int i = 1; i <= n; ++i) {
      // The window slides while the next point to the right is nearer x(i) than its leftmost
      // point: ns 5 at i 4 moves 1..5 to 2..6.
      while (nright < n && xv(i) - xv(nleft) > xv(nright + 1) - xv(i)) {
        ++nleft;
        ++nright;
      }
      bool ok = false;
      lowest(x, y, n, xv(i), ysv(i), nleft, nright, lw, pass > 0, lrw, ok);
      if (!ok) ysv(i) = yv(i);
    }
    if (pass == robustness_passes) break;
    for (int i = 0; i < n; ++i) lres[i] = std::fabs(y[i] - ys[i]);
    // the sorted absolute residuals give six times their median
    std::copy(lres.begin(), lres.begin() + n, lw.begin());
    kernel::sort(n, std::span<float>(lw.data(), n));
    const int m1 = n / 2 + 1;
    // m1 and n - m1 + 1 are the middle ranks (3 and 3 for n 5, 4 and 3 for n 6).
    const float cmad = 3.0f * (lwv(m1) + lwv(n - m1 + 1));
    // Bisquare weights: r of half cmad gives 0.5625. A cmad of 0 gives every nonzero residual
    // weight 0.
    const float c9 = 0.999f * cmad, c1 = 0.001f * cmad;
    for (int i = 0; i < n; ++i) {
      const float r = lres[i];
      if (r <= c1) {
        lrw[i] = 1;
      } else if (r <= c9) {
        const float q = r / cmad;
        lrw[i] = (1.0f - q * q) * (1.0f - q * q);
      } else {
        lrw[i] = 0;
      }
    }
  }
}

void msmoo(std::span<const float> x, std::span<float> y, std::span<float> work, int n, int& w, int& ier, int maxlen) {
  const auto yv = kernel::vec(y);
  ier = median_checks(n, w, maxlen);
  if (ier != 0) return;
  if (w == 1) {
    std::copy(x.begin(), x.begin() + n, y.begin());
    return;
  }
  const int h = (w - 1) / 2;
  for (int i = h + 1; i <= n - h; ++i) {
    // the median is an order statistic: any exact selection gives it
    std::copy(x.begin() + (i - h - 1), x.begin() + (i + h), work.begin());
    // w 5 at i 3 copies x(1..5) into work[0..4], and the median lands in work[2].
    std::nth_element(work.begin(), work.begin() + h, work.begin() + w);
    yv(i) = work[h];
  }
  // The ends repeat the nearest median: n 10 with w 5 copies y(3) to y(1..2) and y(8) to y(9..10).
  for (int i = 1; i <= h; ++i) yv(i) = yv(h + 1);
  for (int i = n - h + 1; i <= n; ++i) yv(i) = yv(n - h);
}

void msmoor(std::span<float> x, std::span<float> y, std::span<float> work, int n, int& w, int& ier, int& iter,
            int maxlen) {
  iter = 0;
  ier = median_checks(n, w, maxlen);
  if (ier != 0) return;
  for (iter = 1; iter <= median_passes; ++iter) {
    int ierp = 0;
    msmoo(x, y, work, n, w, ierp, maxlen);
    double change = 0;
    for (int i = 0; i < n; ++i) change += std::fabs(x[i] - y[i]);
    if (change < median_fixed) return;
    // The next pass smooths this output, so x returns holding the last pass's input.
    std::copy(y.begin(), y.begin() + n, x.begin());
  }
  iter = median_passes;
  ier = 20;
}

void smooth(int n, std::span<const float> x, std::span<const float> y, std::span<const float> w, float span,
            int iper, float vsmlsq, std::span<float> smo, std::span<float> acvr) {
  const auto xv = kernel::vec(x), yv = kernel::vec(y), wv = kernel::vec(w);
  const auto smov = kernel::vec(smo), acvrv = kernel::vec(acvr);
  double xm = 0, ym = 0, var = 0, cvar = 0, fbw = 0;
  const int jper = std::abs(iper);
  // n 100: span 0.05 gives half width 3 (window 7), span 0.2 gives 10; the half width is at least
  // 2.
  const int ibw = std::max(2, static_cast<int>(0.5f * span * static_cast<float>(n) + 0.5f));
  // A series shorter than the window is smoothed by one window over all of it.
  const int it = std::min(2 * ibw + 1, n);
  auto enter = [&](double xt, double wt, double yt) {
    const double fbo = fbw;
    fbw += wt;
    xm = (fbo * xm + wt * xt) / fbw;
    ym = (fbo * ym + wt * yt) / fbw;
    const double tmp = fbo > 0 ? fbw * wt * (xt - xm) / fbo : 0.0;
    var += tmp * (xt - xm);
    cvar += tmp * (yt - ym);
  };
  auto leave = [&](double xt, double wt, double yt) {
    const double fbo = fbw;
    fbw -= wt;
    const double tmp = fbw > 0 ? fbo * wt * (xt - xm) / fbw : 0.0;
    var -= tmp * (xt - xm);
    cvar -= tmp * (yt - ym);
    xm = (fbo * xm - wt * xt) / fbw;
    ym = (fbo * ym - wt * yt) / fbw;
  };
  // Periodic start: n 100 with ibw 3 enters 97..100 with x - 1, then 1..3, so the slide at j 1
  // centres the window on point 1.
  for (int i = 1; i <= it; ++i) {
    int j = jper == 2 ? i - ibw - 1 : i;
    double xt;
    if (j >= 1) {
      xt = xv(j);
    } else {
      j += n;
      xt = xv(j) - 1.0;
    }
    enter(xt, wv(j), yv(j));
  }
  for (int j = 1; j <= n; ++j) {
    int out = j - ibw - 1, in = j + ibw;
    // Non-periodic windows move only when wholly inside 1..n: with ibw 3, points 1..4 share the
    // window 1..7.
    const bool slide = jper == 2 || (out >= 1 && in <= n);
    if (slide) {
      double xto, xti;
      if (out < 1) {
        out += n;
        xto = xv(out) - 1.0;
        xti = xv(in);
      } else if (in > n) {
        in -= n;
        xti = xv(in) + 1.0;
        xto = xv(out);
      } else {
        xto = xv(out);
        xti = xv(in);
      }
      leave(xto, wv(out), yv(out));
      enter(xti, wv(in), yv(in));
    }
    const double a = var > vsmlsq ? cvar / var : 0.0;
    smov(j) = static_cast<float>(a * (xv(j) - xm) + ym);
    if (iper <= 0) continue;
    // h is the leverage of point j, and residual / (1 - w(j)h) is its leave-one-out size. When
    // that divisor is not positive the previous residual is kept, or 0 at j 1.
    double h = 1.0 / fbw;
    if (var > vsmlsq) h += (xv(j) - xm) * (xv(j) - xm) / var;
    acvrv(j) = 0;
    const double d = 1.0 - wv(j) * h;
    if (d > 0) {
      acvrv(j) = static_cast<float>(std::fabs(yv(j) - smov(j)) / d);
    } else if (j > 1) {
      acvrv(j) = acvrv(j - 1);
    }
  }
  // Points with equal x share the mean of their smooth values.
  for (int j = 1; j <= n;) {
    const int j0 = j;
    double sy = static_cast<double>(smov(j)) * wv(j), sw = wv(j);
    // A run of non-rising x (ties in sorted x) takes the weighted mean of its smooth values, or 0
    // when the run has no weight.
    while (j < n && xv(j + 1) <= xv(j)) {
      ++j;
      sy += static_cast<double>(wv(j)) * smov(j);
      sw += wv(j);
    }
    if (j > j0) {
      const float a = sw > 0 ? static_cast<float>(sy / sw) : 0.0f;
      for (int i = j0; i <= j; ++i) smov(i) = a;
    }
    ++j;
  }
}

void supsmu(int n, std::span<const float> x, std::span<const float> y, std::span<const float> w, int iper,
            float span, float alpha, std::span<float> smo, kernel::MatView<float> sc) {
  const auto xv = kernel::vec(x);
  const auto spanv = kernel::vec(spans);
  if (n < 1) return;
  // With no spread of x, every output is the weighted mean of y, or 0 when the weights sum to 0.
  if (xv(n) <= xv(1)) {
    double sy = 0, sw = 0;
    for (int j = 0; j < n; ++j) {
      sy += static_cast<double>(w[j]) * y[j];
      sw += w[j];
    }
    const float a = sw > 0 ? static_cast<float>(sy / sw) : 0.0f;
    for (int j = 0; j < n; ++j) smo[j] = a;
    return;
  }
  // scale positions n/4 and 3(n/4), kept within the series when n < 4
  int i = std::max(1, n / 4), j = std::clamp(3 * (n / 4), 1, n);
  float scale = xv(j) - xv(i);
  // Widens one step at each end until the spread is positive, which x(n) > x(1) ensures: n 3
  // starts at 1 and 1, then j becomes 2.
  while (scale <= 0) {
    if (j < n) ++j;
    if (i > 1) --i;
    scale = xv(j) - xv(i);
  }
  const float vsmlsq = (vareps * scale) * (vareps * scale);
  int jper = iper;
  if (iper == 2 && (xv(1) < 0 || xv(n) > 1)) jper = 1;
  if (jper < 1 || jper > 2) jper = 1;
  if (span > 0) {
    smooth(n, x, y, w, span, jper, vsmlsq, smo, std::span<float>(&sc(1, 7), n));
    return;
  }
  auto col = [&](int c) { return std::span<float>(&sc(1, c), static_cast<std::size_t>(n)); };
  const std::span<float> none;
  // Columns 1, 3 and 5 get the tweeter, midrange and woofer smooths. Columns 2, 4 and 6 get their
  // cross-validated residuals smoothed by the midrange span, with column 7 as scratch.
  for (int k = 1; k <= 3; ++k) {
    smooth(n, x, y, w, spanv(k), jper, vsmlsq, col(2 * k - 1), col(7));
    smooth(n, x, col(7), w, spans[1], -jper, vsmlsq, col(2 * k), none);
  }
  for (int jj = 1; jj <= n; ++jj) {
    float resmin = big;
    // The least smoothed residual picks the span; a tie keeps the smaller span because the test is
    // strict.
    for (int k = 1; k <= 3; ++k) {
      if (sc(jj, 2 * k) < resmin) {
        resmin = sc(jj, 2 * k);
        sc(jj, 7) = spanv(k);
      }
    }
    // Pulls the span toward the woofer by the residual ratio to the power 10 - alpha: span 0.05,
    // ratio 0.5 and alpha 5 give about 0.064.
    if (alpha > 0 && alpha <= 10 && resmin < sc(jj, 6) && resmin > 0)
      sc(jj, 7) += (spans[2] - sc(jj, 7)) * std::pow(std::max(sml, resmin / sc(jj, 6)), 10.0f - alpha);
  }
  smooth(n, x, col(7), w, spans[1], -jper, vsmlsq, col(2), none);
  for (int jj = 1; jj <= n; ++jj) {
    sc(jj, 2) = std::clamp(sc(jj, 2), spans[0], spans[2]);
    // Blends column 3 with column 1 below the midrange and with column 5 above it: span 0.125
    // gives f 0.5, half of columns 3 and 1.
    float f = sc(jj, 2) - spans[1];
    if (f < 0) {
      f = -f / (spans[1] - spans[0]);
      sc(jj, 4) = (1.0f - f) * sc(jj, 3) + f * sc(jj, 1);
    } else {
      f = f / (spans[2] - spans[1]);
      sc(jj, 4) = (1.0f - f) * sc(jj, 3) + f * sc(jj, 5);
    }
  }
  // A final tweeter-span smooth of the blend gives smo.
  smooth(n, x, col(4), w, spans[0], -jper, vsmlsq, smo, none);
}

}  // namespace detrend
