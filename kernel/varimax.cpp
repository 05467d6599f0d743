// varimax: Kaiser's normalized varimax rotation.
#include "kernel/varimax.h"

#include <cmath>

#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/matview.h"

namespace kernel {

namespace {

constexpr float quarter = 0.25f;         // the pair angle is a quarter of the angle of its sums
constexpr float min_sums = 0.0001f;      // pair sums at most this (together) are not rotated
constexpr float min_angle = 0.25f * 0.0001f;  // nor is a pair whose angle is smaller
constexpr float gain_tol = 0.001f;       // converged: criterion gain at most this share of it
constexpr int max_cycle = 30;            // cycle counter limit (29 sweeps)
constexpr int err_cycles = 66;           // error code for no convergence

// The varimax criterion of the normalized loadings b, in double, stored single.
float criterion(const MatView<float>& b, int n, int m) {
  double crit = 0;
  for (int j = 1; j <= m; ++j) {
    double s2 = 0;
    double s4 = 0;
    for (int i = 1; i <= n; ++i) {
      const double x2 = static_cast<double>(b(i, j)) * b(i, j);
      s2 += x2;
      s4 += x2 * x2;
    }
    crit += (n * s4 - s2 * s2) / (static_cast<double>(n) * n);
  }
  return static_cast<float>(crit);
}

// Rotates columns j and k of x (rows 1..rows) by the angle with sine s and cosine c.
void rotate(const MatView<float>& x, int rows, int j, int k, float s, float c) {
  for (int i = 1; i <= rows; ++i) {
    const float xj = x(i, j);
    const float xk = x(i, k);
    x(i, j) = s * xk + c * xj;
    x(i, k) = c * xk - s * xj;
  }
}

}  // namespace

void varimax(const float* a, int n, int m, float* b, float* t, float* v, float* h, int ld, int* sweeps) {
  const MatView<const float> am{a, ld, m};
  const MatView<float> bm{b, ld, m};
  const MatView<float> tm{t, ld, m};
  const VecView<float> vv{v, m};
  const VecView<float> hv{h, n};

  for (int j = 1; j <= m; ++j)
    for (int i = 1; i <= m; ++i) tm(i, j) = i == j ? 1.0f : 0.0f;
  if (sweeps != nullptr) *sweeps = 0;
  if (n < 1) return;  // nothing to rotate (and no division by n)

  // Kaiser normalization.
  for (int i = 1; i <= n; ++i) {
    double s = 0;
    for (int j = 1; j <= m; ++j) s += static_cast<double>(am(i, j)) * am(i, j);
    hv(i) = static_cast<float>(std::sqrt(s));
    // A zero row has no direction: it stays zero instead of becoming 0/0.
    const float scale = hv(i) > 0 ? 1.0f / hv(i) : 1.0f;
    for (int j = 1; j <= m; ++j) bm(i, j) = am(i, j) * scale;
  }

  const int npairs = m * (m - 1) / 2;
  const float fn = static_cast<float>(n);
  int cycle = 1;
  int nconv = 0;
  int nskip = 0;
  int ierr = 0;
  float crit = 0;
  for (bool done = false; !done;) {
    ++cycle;
    const float old = crit;
    crit = criterion(bm, n, m);
    if (m < 2) break;
    if (cycle > max_cycle) {
      ierr = err_cycles;
      break;
    }
    if (crit - old <= gain_tol * old) {
      ++nconv;
      if (nconv >= 2) break;
    }
    if (sweeps != nullptr) ++*sweeps;
    for (int j = 1; j <= m - 1 && !done; ++j) {
      for (int k = j + 1; k <= m; ++k) {
        float sa = 0, sb = 0, suw = 0, sd = 0;
        for (int i = 1; i <= n; ++i) {
          const float x = bm(i, j);
          const float y = bm(i, k);
          const float u = (x - y) * (y + x);
          const float w = 2 * x * y;
          sa += u;
          sb += w;
          suw += u * w;
          sd += (u - w) * (w + u);
        }
        const float cc = 2 * suw - 2 * sa * sb / fn;
        const float dd = sd - (sa - sb) * (sb + sa) / fn;
        bool rotated = false;
        if (std::fabs(cc) + std::fabs(dd) > min_sums) {
          const float phi = quarter * std::atan2(cc, dd);
          if (std::fabs(phi) >= min_angle) {
            const float s = std::sin(phi);
            const float c = std::cos(phi);
            rotate(bm, n, j, k, s, c);
            rotate(tm, m, j, k, s, c);
            nskip = 0;
            rotated = true;
          }
        }
        if (!rotated && ++nskip >= npairs) {
          done = true;
          break;
        }
      }
    }
  }

  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= m; ++j) bm(i, j) = hv(i) * bm(i, j);
  for (int j = 1; j <= m; ++j) {
    double s = 0;
    for (int i = 1; i <= n; ++i) s += static_cast<double>(bm(i, j)) * bm(i, j);
    vv(j) = static_cast<float>(s / n);
  }

  if (ierr != 0) {
    static const Layout msg("(/' >> sbr varimax: error',i6)");
    stop_after_wait(message_text(msg, {ierr}), " ");
  }
}

}  // namespace kernel
