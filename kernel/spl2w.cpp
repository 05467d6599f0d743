#include "kernel/spl2w.h"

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

// Private work area sized to the longest series the store holds (maxlen
// values give maxlen - 2 equations), so full-length series and spans fit.
// The right-hand side lies between two zeros on each side (z(k) is taken
// as 0 outside 1..m).
constexpr int band_rows = maxlen - 2;
constexpr int band_cols = 3;
constexpr int pad = 2;
std::array<double, band_rows * band_cols> band;
std::array<double, band_rows + 2 * pad> padded;

constexpr double two_pi = 6.2831853076;
constexpr double third = 0.3333333333;
constexpr double four_thirds = 1.3333333333;

}  // namespace

std::string spl2w_failure(int status) {
  static const Layout l("(/1x,'in spl2w ier from leq1pb =',i5,'.')");
  return message_text(l, {status});
}

int spl2w(int declared, int n, std::span<const float> y, std::span<float> w, float& p, std::span<float> f,
          int period) {
  if (n > declared || n > maxlen) {
    static const Layout l("(/t2,'*** series too long for spl2w subroutine:',i6,' values ***'/)");
    stop(message_text(l, {n}));
  }
  assert(n <= 0 || (y.size() >= static_cast<std::size_t>(n) && w.size() >= static_cast<std::size_t>(n) &&
                    f.size() >= static_cast<std::size_t>(n)));
  const int len = n > 0 ? n : 0;
  const VecView<const float> yv{y.data(), len};
  const VecView<float> wv{w.data(), len};
  const VecView<float> fv{f.data(), len};

  const double c = std::cos(two_pi / period);
  const double pd = 6.0 * (c - 1.0) * (c - 1.0) / (c + 2.0);
  p = static_cast<float>(pd);

  const int m = n - 2;
  for (float& v : wv) v = v * v;

  // (Q S Q' + p R) z = Q y, S the squared standard deviations.
  const int mm = m > 0 ? m : 0;
  const MatView<double> a{band.data(), band_rows, band_cols};
  const VecView<double> zp{padded.data(), mm + 2 * pad};
  const VecView<double> z = zp.from(pad + 1).first(mm);
  for (int i = 1; i <= m; ++i) {
    const double s0 = wv(i), s1 = wv(i + 1), s2 = wv(i + 2);
    a(i, 1) = s0;
    a(i, 2) = -2.0 * (s0 + s1) + pd * third;
    a(i, 3) = s0 + 4.0 * s1 + s2 + pd * four_thirds;
    z(i) = static_cast<double>(yv(i)) - 2.0 * static_cast<double>(yv(i + 1)) + static_cast<double>(yv(i + 2));
  }
  for (int k = 1; k <= pad; ++k) zp(k) = zp(mm + pad + k) = 0.0;

  int ier = 0;
  if (m > 0) leq1pb(band, band_rows, m, 2, std::span<double>(z.data(), static_cast<std::size_t>(m)), ier);
  if (ier != 0) return ier;

  // f = y - S Q' z.
  for (int i = 1; i <= n; ++i) {
    const double d = zp(i) - 2.0 * zp(i + 1) + zp(i + 2);
    fv(i) = static_cast<float>(static_cast<double>(yv(i)) - static_cast<double>(wv(i)) * d);
  }
  return 0;
}

}  // namespace kernel
