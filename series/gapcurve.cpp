/*
 * Fits the gap-filling spline of one series through kernel::spl2w. The output is first filled with
 * a flat level, the mean of the values whose standard deviation is exactly 1, so a failed or
 * non-finite fit leaves that level rather than values from an earlier call.
 */
#include "series/gapcurve.h"

#include <cmath>
#include <span>

#include "kernel/console.h"
#include "kernel/spl2w.h"

namespace series {

void gapcurve(int maxlen, int n, const float* y, float* sd, float* f, int period) {
  if (n <= 0) return;
  double sum = 0.0;
  int cnt = 0;
  for (int i = 0; i < n; ++i)
    if (sd[i] == 1.0f) {
      sum += y[i];
      ++cnt;
    }
  // Example: unit-weight values 2 and 4 give level 3; with no unit-weight value the level is 1.
  const float level = cnt > 0 ? static_cast<float>(sum / cnt) : 1.0f;
  for (int i = 0; i < n; ++i) f[i] = level;

  float p = 0.0f;
  const auto un = static_cast<std::size_t>(n);
  if (const int ier = kernel::spl2w(maxlen, n, std::span<const float>(y, un), std::span<float>(sd, un), p,
                                    std::span<float>(f, un), period);
      ier != 0) {
    kernel::say(kernel::spl2w_failure(ier));
    kernel::pause("");
  }
  // A fit that ran into overflow is no curve: fall back to the line.
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(f[i])) {
      for (int j = 0; j < n; ++j) f[j] = level;
      break;
    }
}

}  // namespace series
