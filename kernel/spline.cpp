#include "kernel/spline.h"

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

constexpr int band_rows = maxlen - 2;  // a series of maxlen values gives maxlen - 2 equations
constexpr int band_cols = 3;           // second and first subdiagonal, diagonal

// Private work area: the band matrix and right-hand side of the system.
std::array<double, band_rows * band_cols> band;
std::array<double, band_rows> rhs;

// The system matrix is C1 + p C2 in each band column.
constexpr double c1[band_cols] = {1.0, -4.0, 6.0};
constexpr double c2[band_cols] = {0.0, 0.33333333333333, 1.33333333333333};
constexpr double pi = 3.1415926535897936;

}  // namespace

void spline(int n, std::span<const float> y, std::span<float> f, float& p, int period) {
  if (n < 4) {
    f[0] = spline_short;
    return;
  }
  if (n > maxlen) {
    static const Layout l("(/t2,'*** series too long for spline subroutine ***'/ t2,' *** enlarge mxy parameter in subroutine ***'/)");
    uwrite(console_out, l);
    stop();
  }
  assert(y.size() >= static_cast<std::size_t>(n) && f.size() >= static_cast<std::size_t>(n));

  const int m = n - 2;
  const double theta = 2.0 * pi / period;
  const double c = std::cos(theta);
  const double pd = 6.0 * (c - 1.0) * (c - 1.0) / (c + 2.0);
  p = static_cast<float>(pd);

  // (Q Q' + p R) z = Q y, Q the second-difference matrix.
  for (int j = 0; j < band_cols; ++j) {
    const double v = c1[j] + pd * c2[j];
    for (int i = 0; i < m; ++i) band[i + j * band_rows] = v;
  }
  for (int i = 0; i < m; ++i)
    rhs[i] = static_cast<double>(y[i]) - 2.0 * static_cast<double>(y[i + 1]) + static_cast<double>(y[i + 2]);

  int ier = 0;
  leq1pb(band, band_rows, m, 2, rhs, ier);
  if (ier != 0) {
    f[0] = spline_singular;
    static const Layout l("(a)");
    uwrite(console_out, l, {">> sbr spline: matrix not positive definite"});
    return;
  }

  // f = y - Q' z, with z taken as 0 outside 1..m.
  auto z = [m](int k) { return (k >= 1 && k <= m) ? rhs[k - 1] : 0.0; };
  for (int i = 1; i <= n; ++i) {
    const double d = z(i - 2) - 2.0 * z(i - 1) + z(i);
    f[i - 1] = static_cast<float>(static_cast<double>(y[i - 1]) - d);
  }
}

}  // namespace kernel
