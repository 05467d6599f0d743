// Plain double-precision oracles of the growth curves: the straight line and
// the exponential's least squares by their closed forms, the model family of
// the simplex fits with a dense scan of its least squares, the log-linear
// start values, and the three smoothers written from their definitions (every
// window formed afresh, no running sums).  Positions are t = 1..n.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace curveoracle {

using Vec = std::vector<double>;

inline Vec to_double(const std::vector<float>& v) { return Vec(v.begin(), v.end()); }

inline double mean(const Vec& y) {
  double s = 0;
  for (double v : y) s += v;
  return s / static_cast<double>(y.size());
}

// Sample standard deviation (divisor n - 1).
inline double sdev(const Vec& y) {
  const double m = mean(y);
  double s = 0;
  for (double v : y) s += (v - m) * (v - m);
  return std::sqrt(s / static_cast<double>(y.size() - 1));
}

// Least squares of y on the single basis g plus a constant: y ~ a*g + d.
struct Linear {
  double a = 0, d = 0, sse = 0;
};
inline Linear fit_basis(const Vec& g, const Vec& y) {
  const double mg = mean(g), my = mean(y);
  double sgg = 0, sgy = 0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    sgg += (g[i] - mg) * (g[i] - mg);
    sgy += (g[i] - mg) * (y[i] - my);
  }
  Linear l;
  l.a = sgg > 0 ? sgy / sgg : 0;
  l.d = my - l.a * mg;
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double r = y[i] - l.a * g[i] - l.d;
    l.sse += r * r;
  }
  return l;
}

// The least-squares straight line y ~ slope*t + intercept.
inline Linear line(const Vec& y) {
  Vec t(y.size());
  for (std::size_t i = 0; i < y.size(); ++i) t[i] = static_cast<double>(i + 1);
  return fit_basis(t, y);
}

// a*exp(-b*t) + d with a and d by least squares for the rate b.
inline Linear negexp(const Vec& y, double b) {
  Vec g(y.size());
  for (std::size_t i = 0; i < y.size(); ++i) g[i] = std::exp(-b * static_cast<double>(i + 1));
  return fit_basis(g, y);
}

// The model family A*(t+P)^B*exp(C*(t+P)) + D.
struct Model {
  double a = 0, b = 0, c = 0, p = 0, d = 0;
  double at(double t) const { return a * std::pow(t + p, b) * std::exp(c * (t + p)) + d; }
};

inline double sse(const Model& m, const Vec& y) {
  double s = 0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double r = y[i] - m.at(static_cast<double>(i + 1));
    s += r * r;
  }
  return s;
}

inline double sse(const std::vector<float>& fit, const Vec& y) {
  double s = 0;
  for (std::size_t i = 0; i < y.size(); ++i) s += (y[i] - fit[i]) * (y[i] - fit[i]);
  return s;
}

// The model with B, C, P given and A, D by least squares.
inline Model profile(const Vec& y, double b, double c, double p, double* out_sse) {
  Vec g(y.size());
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double s = static_cast<double>(i + 1) + p;
    g[i] = std::pow(s, b) * std::exp(c * s);
  }
  const Linear l = fit_basis(g, y);
  *out_sse = l.sse;
  return {l.a, b, c, p, l.d};
}

// A grid of one nonlinear parameter: `count` values from lo to hi.
struct Axis {
  double lo, hi;
  int count;
  double at(int k) const { return count > 1 ? lo + (hi - lo) * k / (count - 1) : lo; }
  double step() const { return count > 1 ? (hi - lo) / (count - 1) : 0; }
};

// Dense scan of the least squares over B x C x P (A and D solved for each
// point), then a second scan ten times finer around the best point.
inline Model scan(const Vec& y, Axis b, Axis c, Axis p, double* best_sse) {
  Model best;
  *best_sse = HUGE_VAL;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < b.count; ++i)
      for (int j = 0; j < c.count; ++j)
        for (int k = 0; k < p.count; ++k) {
          if (p.at(k) < 0) continue;
          double s;
          const Model m = profile(y, b.at(i), c.at(j), p.at(k), &s);
          if (s < *best_sse) {
            *best_sse = s;
            best = m;
          }
        }
    auto finer = [](Axis a, double centre) {
      if (a.count == 1) return a;
      const double h = a.step();
      return Axis{centre - 2 * h, centre + 2 * h, 41};
    };
    b = finer(b, best.b);
    c = finer(c, best.c);
    p = finer(p, best.p);
  }
  return best;
}

// Solves the 3 x 3 system m z = r by Cramer's rule.
inline std::vector<double> solve3(const double m[3][3], const double r[3]) {
  auto det = [](const double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double d = det(m);
  std::vector<double> z(3);
  for (int c = 0; c < 3; ++c) {
    double a[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) a[i][j] = j == c ? r[i] : m[i][j];
    z[c] = det(a) / d;
  }
  return z;
}

// Start curve of the Hugershoff fit: ln y = alpha + beta ln t + gamma t over
// the positive values, a = exp(alpha), then a and the curve scaled so the
// curve has the sum of the series.
inline Model hugershoff_start(const Vec& y) {
  double m[3][3] = {}, r[3] = {};
  for (std::size_t i = 0; i < y.size(); ++i) {
    if (!(y[i] > 0)) continue;
    const double t = static_cast<double>(i + 1);
    const double row[3] = {1, std::log(t), t};
    for (int u = 0; u < 3; ++u) {
      for (int v = 0; v < 3; ++v) m[u][v] += row[u] * row[v];
      r[u] += row[u] * std::log(y[i]);
    }
  }
  const std::vector<double> z = solve3(m, r);
  Model s{std::exp(z[0]), z[1], z[2], 0, 0};
  double sy = 0, sf = 0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    sy += y[i];
    sf += s.at(static_cast<double>(i + 1));
  }
  s.a *= sy / sf;
  return s;
}

// Start curve of the general exponential a*t*exp(k*t): the least-squares
// line of ln(y/t) on t over the positive values.
inline Model genexp_start(const Vec& y) {
  Vec t, v;
  for (std::size_t i = 0; i < y.size(); ++i)
    if (y[i] > 0) {
      t.push_back(static_cast<double>(i + 1));
      v.push_back(std::log(y[i] / static_cast<double>(i + 1)));
    }
  const Linear l = fit_basis(t, v);
  return {std::exp(l.d), 1, l.a, 0, 0};
}

// ---- lowess -------------------------------------------------------------

// The local weighted line at position i over the ns positions nearest it
// (the window with the smallest reach, the leftmost on a tie), tricube
// weights times rw; a point at 0.999 of the reach or beyond weighs nothing.
inline double lowess_point(const Vec& y, int i, int ns, const Vec& rw) {
  const int n = static_cast<int>(y.size());
  int left = 1;
  double reach = HUGE_VAL;
  for (int l = 1; l + ns - 1 <= n; ++l) {
    const double h = std::max(i - l, l + ns - 1 - i);
    if (h < reach) {
      reach = h;
      left = l;
    }
  }
  Vec w(n + 1, 0.0);
  double sw = 0;
  for (int j = left; j <= n; ++j) {
    const double r = std::fabs(static_cast<double>(j - i));
    if (r > 0.999 * reach) continue;
    const double q = r / reach;
    w[j] = (r <= 0.001 * reach ? 1.0 : std::pow(1 - q * q * q, 3)) * rw[j - 1];
    sw += w[j];
  }
  if (sw <= 0) return y[i - 1];
  double xm = 0, ym = 0;
  for (int j = 1; j <= n; ++j) {
    xm += w[j] * j / sw;
    ym += w[j] * y[j - 1] / sw;
  }
  double sxx = 0, sxy = 0;
  for (int j = 1; j <= n; ++j) {
    sxx += w[j] * (j - xm) * (j - xm);
    sxy += w[j] * (j - xm) * (y[j - 1] - ym);
  }
  // a local spread of positions too small for a slope gives the weighted mean
  if (std::sqrt(sxx / sw) <= 0.001 * (n - 1)) return ym;
  return ym + (i - xm) * sxy / sxx;
}

// Robust lowess with a window of ns values: a plain pass, then two passes
// with bisquare weights of the residuals over six times their median.
inline Vec lowess(const Vec& y, int ns) {
  const int n = static_cast<int>(y.size());
  Vec rw(n, 1.0), ys(n);
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 1; i <= n; ++i) ys[i - 1] = lowess_point(y, i, ns, rw);
    Vec r(n);
    for (int i = 0; i < n; ++i) r[i] = std::fabs(y[i] - ys[i]);
    Vec s = r;
    std::sort(s.begin(), s.end());
    const double median = (s[(n - 1) / 2] + s[n / 2]) / 2;
    const double cmad = 6 * median;
    for (int i = 0; i < n; ++i) {
      const double q = r[i] / cmad;
      rw[i] = r[i] <= 0.001 * cmad ? 1.0 : r[i] <= 0.999 * cmad ? (1 - q * q) * (1 - q * q) : 0.0;
    }
  }
  return ys;
}

// ---- repeated running median ---------------------------------------------

// One pass: the median of the w values centred on each point that has a full
// window; the first and last h points take the nearest such median.
inline Vec median_pass(const Vec& x, int w) {
  const int n = static_cast<int>(x.size()), h = (w - 1) / 2;
  Vec y(n);
  for (int i = h; i < n - h; ++i) {
    Vec win(x.begin() + (i - h), x.begin() + (i + h + 1));
    std::sort(win.begin(), win.end());
    y[i] = win[h];
  }
  for (int i = 0; i < h; ++i) {
    y[i] = y[h];
    y[n - 1 - i] = y[n - 1 - h];
  }
  return y;
}

// Passes until one changes the series by less than 1e-6 in all, at most 10.
inline Vec running_median(Vec x, int w, int* passes) {
  for (int k = 1; k <= 10; ++k) {
    const Vec y = median_pass(x, w);
    double change = 0;
    for (std::size_t i = 0; i < x.size(); ++i) change += std::fabs(x[i] - y[i]);
    *passes = k;
    if (change < 1e-6) return y;
    x = y;
  }
  return x;
}

// ---- super smoother (x = 1..n, all weights 1, not periodic) ---------------

constexpr float tweeter = 0.05f, midrange = 0.2f, woofer = 0.5f;

// Running lines of span s: at each point the least-squares line over its
// window of 2*ibw + 1 positions (ibw = trunc(s*n/2 + 1/2), at least 2),
// centred where it can be and held at the ends; cv, when given, receives the
// cross-validated absolute residuals.
inline Vec running_lines(const Vec& y, float s, double vsmlsq, Vec* cv) {
  const int n = static_cast<int>(y.size());
  const int ibw = std::max(2, static_cast<int>(0.5f * s * static_cast<float>(n) + 0.5f));
  Vec smo(n);
  if (cv) cv->assign(n, 0.0);
  for (int j = 1; j <= n; ++j) {
    const int lo = std::max(1, std::min(j - ibw, n - 2 * ibw));
    const int hi = std::min(n, lo + 2 * ibw);
    const double m = hi - lo + 1;
    double xm = 0, ym = 0;
    for (int k = lo; k <= hi; ++k) {
      xm += k / m;
      ym += y[k - 1] / m;
    }
    double sxx = 0, sxy = 0;
    for (int k = lo; k <= hi; ++k) {
      sxx += (k - xm) * (k - xm);
      sxy += (k - xm) * (y[k - 1] - ym);
    }
    const bool slope = sxx > vsmlsq;
    smo[j - 1] = (slope ? sxy / sxx : 0.0) * (j - xm) + ym;
    if (!cv) continue;
    const double lev = 1 / m + (slope ? (j - xm) * (j - xm) / sxx : 0.0);
    if (1 - lev > 0) {
      (*cv)[j - 1] = std::fabs(y[j - 1] - smo[j - 1]) / (1 - lev);
    } else if (j > 1) {
      (*cv)[j - 1] = (*cv)[j - 2];
    }
  }
  return smo;
}

// Friedman's super smoother: a fixed span (span > 0), or per point the span
// of the three whose smoothed cross-validated residual is smallest, moved
// towards the woofer by the bass alpha, smoothed, clipped, interpolated.
inline Vec supsmu(const Vec& y, float span, float alpha) {
  const int n = static_cast<int>(y.size());
  const double scale = 3 * (n / 4) - n / 4;
  const double vsmlsq = (1e-3 * scale) * (1e-3 * scale);
  if (span > 0) return running_lines(y, span, vsmlsq, nullptr);
  const float spans[3] = {tweeter, midrange, woofer};
  Vec smooth[3], resid[3];
  for (int k = 0; k < 3; ++k) {
    Vec cv;
    smooth[k] = running_lines(y, spans[k], vsmlsq, &cv);
    resid[k] = running_lines(cv, midrange, vsmlsq, nullptr);
  }
  Vec chosen(n);
  for (int j = 0; j < n; ++j) {
    int k = 0;
    for (int m = 1; m < 3; ++m)
      if (resid[m][j] < resid[k][j]) k = m;
    double s = spans[k];
    const double r = resid[k][j], rw = resid[2][j];
    if (alpha > 0 && alpha <= 10 && r < rw && r > 0) s += (woofer - s) * std::pow(std::max(1e-7, r / rw), 10 - alpha);
    chosen[j] = s;
  }
  const Vec spanline = running_lines(chosen, midrange, vsmlsq, nullptr);
  Vec mix(n);
  for (int j = 0; j < n; ++j) {
    const double s = std::clamp(spanline[j], static_cast<double>(tweeter), static_cast<double>(woofer));
    if (s < midrange) {
      const double f = (midrange - s) / (midrange - tweeter);
      mix[j] = (1 - f) * smooth[1][j] + f * smooth[0][j];
    } else {
      const double f = (s - midrange) / (woofer - midrange);
      mix[j] = (1 - f) * smooth[1][j] + f * smooth[2][j];
    }
  }
  return running_lines(mix, tweeter, vsmlsq, nullptr);
}

}  // namespace curveoracle
