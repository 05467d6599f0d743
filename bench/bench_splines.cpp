// bench_splines: wall time of the smoothing splines on a series of maxlen values.
#include <chrono>
#include <cmath>
#include <vector>

#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/spl2w.h"
#include "kernel/spline.h"
#include "kernel/units.h"

int main() {
  const int n = kernel::maxlen;
  const int rounds = 200;
  std::vector<float> y(n), w(n), f(n);
  // Input series: a slow and a fast sine around 1.5, so each fit has both trend and noise to
  // smooth.
  for (int i = 0; i < n; ++i) y[i] = 1.5f + 0.4f * std::sin(0.07f * i) + 0.2f * std::sin(1.3f * i);
  static const kernel::Layout line("(1x,a,i5,' values:',f12.3,' microseconds per fit (',i4,' fits)')");
  float p = 0.0f;
  double check = 0.0;

  auto t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) {
    // The stiffness argument cycles through 20..69 as r % 50; any status other than ok ends the
    // run with 1 before any time is printed.
    if (kernel::spline(n, y, f, p, 20 + r % 50) != kernel::SplineStatus::ok) return 1;
    check += f[n / 2];
  }
  auto t1 = std::chrono::steady_clock::now();
  // The mean time per fit in microseconds is the loop's total time divided by rounds.
  const double us_plain = std::chrono::duration<double, std::micro>(t1 - t0).count() / rounds;
  kernel::uwrite(kernel::console_out, line, {"spline ", n, static_cast<float>(us_plain), rounds});

  t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) {
    // Weights are rewritten inside the timed loop each round, so that cost counts too; indices 5,
    // 102, 199, … get 999.
    for (int i = 0; i < n; ++i) w[i] = (i % 97 == 5) ? 999.0f : 1.0f;
    if (kernel::spl2w(n, n, y, w, p, f, 20 + r % 50) != 0) return 1;
    check += f[n / 2];
  }
  t1 = std::chrono::steady_clock::now();
  const double us_weighted = std::chrono::duration<double, std::micro>(t1 - t0).count() / rounds;
  kernel::uwrite(kernel::console_out, line, {"spl2w  ", n, static_cast<float>(us_weighted), rounds});
  // Keeps the fits from being optimized away.
  return std::isfinite(check) ? 0 : 1;
}
