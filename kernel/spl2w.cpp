#include "kernel/spl2w.h"

#include <array>
#include <cassert>
#include <cmath>

#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/leq1pb.h"
#include "kernel/units.h"

namespace kernel {

namespace {

// Private work area sized to the longest series the store holds (maxlen
// values give maxlen - 2 equations), so full-length series and spans fit.
constexpr int band_rows = maxlen - 2;
constexpr int band_cols = 3;
std::array<double, band_rows * band_cols> band;
std::array<double, band_rows> rhs;

constexpr double two_pi = 6.2831853076;
constexpr double third = 0.3333333333;
constexpr double four_thirds = 1.3333333333;

}  // namespace

void spl2w(int declared, int n, std::span<const float> y, std::span<float> w, float& p,
           std::span<float> f, int period) {
  if (n > declared || n > maxlen) {
    static const Layout l("(/t2,'*** series too long for spl2w subroutine:',i6,' values ***'/)");
    uwrite(console_out, l, {n});
    stop();
  }
  assert(n <= 0 || (y.size() >= static_cast<std::size_t>(n) && w.size() >= static_cast<std::size_t>(n) &&
                    f.size() >= static_cast<std::size_t>(n)));

  const double c = std::cos(two_pi / period);
  const double pd = 6.0 * (c - 1.0) * (c - 1.0) / (c + 2.0);
  p = static_cast<float>(pd);

  const int m = n - 2;
  for (int i = 0; i < n; ++i) w[i] = w[i] * w[i];

  // (Q S Q' + p R) z = Q y, S the squared standard deviations.
  double* a1 = band.data();
  double* a2 = a1 + band_rows;
  double* a3 = a2 + band_rows;
  for (int i = 0; i < m; ++i) {
    const double s0 = w[i], s1 = w[i + 1], s2 = w[i + 2];
    a1[i] = s0;
    a2[i] = -2.0 * (s0 + s1) + pd * third;
    a3[i] = s0 + 4.0 * s1 + s2 + pd * four_thirds;
    rhs[i] = static_cast<double>(y[i]) - 2.0 * static_cast<double>(y[i + 1]) + static_cast<double>(y[i + 2]);
  }

  int ier = 0;
  if (m > 0) leq1pb(band, band_rows, m, 2, rhs, ier);
  if (ier != 0) {
    static const Layout l("(/1x,'in spl2w ier from leq1pb =',i5,'.')");
    uwrite(console_out, l, {ier});
    pause("");
    return;
  }

  // f = y - S Q' z, with z taken as 0 outside 1..m.
  auto z = [m](int k) { return (k >= 1 && k <= m) ? rhs[k - 1] : 0.0; };
  for (int i = 1; i <= n; ++i) {
    const double d = z(i - 2) - 2.0 * z(i - 1) + z(i);
    f[i - 1] = static_cast<float>(static_cast<double>(y[i - 1]) - static_cast<double>(w[i - 1]) * d);
  }
}

}  // namespace kernel
