#include "kernel/spline.h"

#include <array>
#include <cassert>
#include <cmath>

#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/leq1pb.h"
#include "kernel/matview.h"

namespace kernel {

namespace {

constexpr int band_rows = maxlen - 2;  // a series of maxlen values gives maxlen - 2 equations
constexpr int band_cols = 3;           // second and first subdiagonal, diagonal
constexpr int pad = 2;                 // zeros on each side of the solution z

// Private work area: the band matrix, and the right-hand side of the system
// between two zeros on each side (z(k) is taken as 0 outside 1..m).
std::array<double, band_rows * band_cols> band;
std::array<double, band_rows + 2 * pad> padded;

// The system matrix is C1 + p C2 in each band column.
constexpr std::array<double, band_cols> c1_values = {1.0, -4.0, 6.0};
constexpr std::array<double, band_cols> c2_values = {0.0, 0.33333333333333, 1.33333333333333};
constexpr VecView<const double> c1{c1_values.data(), band_cols};
constexpr VecView<const double> c2{c2_values.data(), band_cols};
constexpr double pi = 3.1415926535897936;

}  // namespace

SplineStatus spline(int n, std::span<const float> y, std::span<float> f, float& p, int period) {
  if (n < spline_min_values) {
    f[0] = spline_short;
    return SplineStatus::too_short;
  }
  if (n > maxlen) {
    static const Layout l("(/t2,'*** series too long for spline subroutine ***'/ t2,' *** enlarge mxy parameter in subroutine ***'/)");
    stop(message_text(l));
  }
  assert(y.size() >= static_cast<std::size_t>(n) && f.size() >= static_cast<std::size_t>(n));
  const VecView<const float> yv{y.data(), n};
  const VecView<float> fv{f.data(), n};

  const int m = n - 2;
  const double theta = 2.0 * pi / period;
  const double c = std::cos(theta);
  const double pd = 6.0 * (c - 1.0) * (c - 1.0) / (c + 2.0);
  p = static_cast<float>(pd);

  // (Q Q' + p R) z = Q y, Q the second-difference matrix.
  const MatView<double> a{band.data(), band_rows, band_cols};
  for (int j = 1; j <= band_cols; ++j) {
    const double v = c1(j) + pd * c2(j);
    for (int i = 1; i <= m; ++i) a(i, j) = v;
  }
  // zp(k + pad) is z(k); zp(1..pad) and zp(m+pad+1..m+2pad) are 0.
  const VecView<double> zp{padded.data(), m + 2 * pad};
  const VecView<double> z = zp.from(pad + 1).first(m);
  for (int i = 1; i <= m; ++i)
    z(i) = static_cast<double>(yv(i)) - 2.0 * static_cast<double>(yv(i + 1)) + static_cast<double>(yv(i + 2));
  for (int k = 1; k <= pad; ++k) zp(k) = zp(m + pad + k) = 0.0;

  int ier = 0;
  leq1pb(band, band_rows, m, 2, std::span<double>(z.data(), static_cast<std::size_t>(m)), ier);
  if (ier != 0) {
    fv(1) = spline_singular;
    return SplineStatus::singular;
  }

  // f = y - Q' z.
  for (int i = 1; i <= n; ++i) {
    const double d = zp(i) - 2.0 * zp(i + 1) + zp(i + 2);
    fv(i) = static_cast<float>(static_cast<double>(yv(i)) - d);
  }
  return SplineStatus::ok;
}

}  // namespace kernel
