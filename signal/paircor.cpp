// paircor: pair correlation over common years, constant stretches left out.
#include "signal/paircor.h"

#include <span>

#include "kernel/pearsn.h"

namespace signals {

namespace {

bool constant(const float* x, int n) {
  for (int t = 1; t < n; ++t)
    if (x[t] != x[0]) return false;
  return true;
}

}  // namespace

bool paircor(const float* a, const float* b, int n, float& r) {
  if (n < 2 || constant(a, n) || constant(b, n)) return false;
  float ia = 0, slope = 0;
  const auto un = static_cast<std::size_t>(n);
  kernel::pearsn(std::span<const float>(a, un), std::span<const float>(b, un), n, r, ia, slope);
  return true;
}

}  // namespace signals
