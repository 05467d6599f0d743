// xmean: arithmetic mean of a series.
#include "kernel/xmean.h"

#include "kernel/console.h"

namespace kernel {

void xmean(std::span<const float> x, int n, float& mean) {
  if (n < 1) stop_after_wait("\n error in xmean: n=0", " ");
  float sum = 0;
  for (int i = 0; i < n; ++i) sum += x[i];
  mean = sum / static_cast<float>(n);
}

}  // namespace kernel
