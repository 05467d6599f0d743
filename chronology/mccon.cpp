// yearlimits: bootstrap confidence limits of one year's mean.
#include "chronology/steps.h"

namespace chronology {

// TEMPORARY: the resampling is not built yet; every year gets its mean as
// both limits (what a year of fewer than 6 values gets).
void yearlimits(std::span<float> pool, std::span<float> reps, std::span<float> work, std::span<float> jack, int n,
                float theta, float& lo, float& hi) {
  lo = hi = theta;
}

}  // namespace chronology
