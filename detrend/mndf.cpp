// mndf, mndf1: log level and log spread of neighbouring pairs.
#include "detrend/mndf.h"

#include <cassert>
#include <cmath>

namespace detrend {

namespace {

// Both twins: depth null means every year counts.
void pairs(const float* x, const int* depth, int n, int& m, std::span<float> lvl, std::span<float> spr, int mode) {
  // m counts only stored pairs, so lvl and spr stay packed in pair order and a skipped pair leaves
  // no gap.
  m = 0;
  for (int i = 0; i + 1 < n; ++i) {
    if (depth != nullptr && (depth[i] < 1 || depth[i + 1] < 1)) continue;
    // Mode 1 takes the mean of the pair; any other mode takes the later value.
    const float level = mode == 1 ? (x[i] + x[i + 1]) / 2.0f : x[i + 1];
    const float spread = std::fabs(x[i + 1] - x[i]);
    // The negated tests also drop NaN. A level or spread of 0 or below has no logarithm, so equal
    // neighbours (spread 0) are skipped.
    if (!(level > 0) || !(spread > 0)) continue;
    assert(static_cast<std::size_t>(m) < lvl.size() && static_cast<std::size_t>(m) < spr.size());
    lvl[static_cast<std::size_t>(m)] = std::log(level);
    spr[static_cast<std::size_t>(m)] = std::log(spread);
    ++m;
  }
}

}  // namespace

void mndf(std::span<const float> x, int n, int& m, std::span<float> lvl, std::span<float> spr, int mode) {
  assert(n <= static_cast<int>(x.size()));
  // A null depth makes pairs count every year.
  pairs(x.data(), nullptr, n, m, lvl, spr, mode);
}

void mndf1(std::span<const float> x, std::span<const int> depth, int n, int& m, std::span<float> lvl,
           std::span<float> spr, int mode) {
  assert(n <= static_cast<int>(x.size()) && n <= static_cast<int>(depth.size()));
  pairs(x.data(), depth.data(), n, m, lvl, spr, mode);
}

}  // namespace detrend
