// yearlimits, mccon, monte, biasad, update: bias-corrected and accelerated
// (BCa) bootstrap confidence limits of one year's mean.
#include <algorithm>
#include <array>
#include <cmath>

#include "chronology/steps.h"
#include "kernel/biwgt.h"
#include "kernel/capacity.h"
#include "kernel/consts.h"
#include "kernel/normal.h"
#include "kernel/random.h"
#include "kernel/xmean.h"
#include "state/icommands.h"

namespace chronology {

namespace {

constexpr float tuning = 7.5f;       // biweight tuning constant, as for the year's own mean
constexpr float level = 95.0f;       // confidence level in percent
constexpr float deleted = -32368.0f; // the mark of the value left out of a jackknife list
constexpr int min_values = 6;        // fewer values get no resampling
constexpr int replicates = 1000;     // B, or 700 for exactly six values
constexpr int replicates6 = 700;

// Work of the biweight of one resample or jackknife list: one per series.
std::array<float, kernel::maxser> bwork, bweights;

// Location of x(1..n) by the chronology's method; the scale and the rest are
// not kept.
float location(std::span<float> x, int n) {
  float mean, s, se, eff = 0;
  int iter;
  kernel::biwgt(options::table()[options::meanchron], x, bwork, tuning, n, mean, s, se, eff, iter, bweights);
  return mean;
}

// update: copies every entry of x(1..n) that is not the deletion mark into y,
// in order; m is their count.
void update(int n, std::span<const float> x, int& m, std::span<float> y) {
  m = 0;
  for (int i = 0; i < n; ++i)
    if (x[static_cast<std::size_t>(i)] != deleted) y[static_cast<std::size_t>(m++)] = x[static_cast<std::size_t>(i)];
}

// biasad: bias correction z0 and the indices of the bias-corrected (k1, k2)
// and BCa (k3, k4) limits among the B replicates.  fault 3: no replicate at or
// below theta; fault 4: the bias count equals B.
void biasad(float theta, int b, float a, std::span<const float> reps, float z, int& k1, int& k2, int& k3, int& k4,
            int& fault) {
  int below = 0, atorbelow = 0;
  for (int k = 0; k < b; ++k) {
    const float r = reps[static_cast<std::size_t>(k)];
    if (r < theta) ++below;
    if (r <= theta) ++atorbelow;
  }
  const int c = (below + atorbelow + 1) / 2;
  if (c == 0) {
    fault = 3;
    return;
  }
  if (c == b) {
    fault = 4;
    return;
  }
  int pf = 0;
  const float z0 = kernel::ppnd(static_cast<float>(c) / static_cast<float>(b), pf);
  const float b1 = static_cast<float>(b + 1);
  auto index = [&](float zz) { return static_cast<int>(kernel::alnorm(zz, false) * b1 + 0.5f); };
  k1 = index(2 * z0 - z);
  k2 = index(2 * z0 + z);
  k3 = index(z0 + (z0 - z) / (1 - a * (z0 - z)));
  k4 = index(z0 + (z0 + z) / (1 - a * (z0 + z)));
}

// monte: the limits record from the B replicates (sorted ascending on
// return when no fault was raised): normal, percentile, bias-corrected and
// BCa lower and upper limits.  Both bounds are free at every caller.
void monte(float theta, float conf, int b, float a, std::span<float> reps, std::array<float, 8>& lim, int& fault) {
  fault = 0;
  if (conf >= 100) fault = 6;
  if (conf <= 0) fault = 7;
  if (fault != 0) return;
  float mean = 0, sum = 0;
  for (int k = 1; k <= b; ++k) {
    const float x = reps[static_cast<std::size_t>(k - 1)];
    const float prev = mean;
    mean += (x - prev) / static_cast<float>(k);
    sum += static_cast<float>(k - 1) * (x - prev) * (x - prev) / static_cast<float>(k);
  }
  const float sd = sum > 0 ? std::sqrt(sum / static_cast<float>(b - 1)) : 0.0f;
  const float p = (100 - conf) * 0.5f / 100;
  int pf = 0;
  const float z = -kernel::ppnd(p, pf);
  if (pf != 0) {
    fault = 6;
    return;
  }
  lim[0] = theta - z * sd;
  lim[1] = theta + z * sd;
  int k1 = 0, k2 = 0, k3 = 0, k4 = 0;
  biasad(theta, b, a, reps, z, k1, k2, k3, k4, fault);
  const float b1 = static_cast<float>(b + 1);
  const int kl = static_cast<int>(p * b1 + 0.5f), ku = static_cast<int>((1 - p) * b1 + 0.5f);
  if (fault == 0 && kl < 5) fault = 5;
  if (fault == 0 && kl == ku) fault = 7;
  if (fault != 0) return;
  kernel::sort(b, reps);
  auto at = [&](int k) { return reps[static_cast<std::size_t>(std::clamp(k, 1, b) - 1)]; };
  lim[2] = at(kl);
  lim[3] = at(ku);
  lim[4] = at(k1);
  lim[5] = at(k2);
  lim[6] = k3 < 1 || k3 > b ? at(1) : at(k3);  // outside: the smallest replicate
  lim[7] = k4 < 1 || k4 > b ? at(b) : at(k4);  // outside: the largest replicate
}

}  // namespace

// mccon: jackknife of the year's values for the acceleration, then the
// limits from the replicates.  pool is changed and restored.
void mccon(std::span<float> pool, std::span<float> work, std::span<float> jack, int n, float conf, float theta,
           std::array<float, 8>& lim, int b, std::span<float> reps, int& fault) {
  for (int i = 0; i < n; ++i) {
    const auto r = static_cast<std::size_t>(i);
    const float keep = pool[r];
    pool[r] = deleted;
    int m = 0;
    update(n, pool, m, work);
    pool[r] = keep;
    jack[r] = static_cast<float>(n - 1) * (theta - location(work, m));
  }
  float s2 = 0, s3 = 0;
  for (int i = 0; i < n; ++i) {
    const float u = jack[static_cast<std::size_t>(i)];
    s2 += u * u;
    s3 += u * u * u;
  }
  if (!(s2 > 0)) {
    // every jackknife value 0: no acceleration; the limits are the extremes
    fault = 0;
    kernel::sort(b, reps);
    lim.fill(0);
    lim[6] = reps[0];
    lim[7] = reps[static_cast<std::size_t>(b - 1)];
    return;
  }
  const float a = s3 / (6 * std::pow(s2, 1.5f));
  monte(theta, conf, b, a, reps, lim, fault);
  if (fault == 3 || fault == 4) {
    // Every replicate on one side of the estimate leaves no bias correction;
    // the year takes the range of its replicates rather than a stale limit.
    kernel::sort(b, reps);
    lim[6] = reps[0];
    lim[7] = reps[static_cast<std::size_t>(b - 1)];
  }
}

void yearlimits(std::span<float> pool, std::span<float> reps, std::span<float> work, std::span<float> jack, int n,
                float theta, float& lo, float& hi) {
  if (n < min_values) {
    lo = hi = theta;
    return;
  }
  kernel::need_capacity(bwork.size(), n, "robsum", "values of a year");
  const int b = n == min_values ? replicates6 : replicates;
  kernel::need_capacity(reps.size(), b, "robsum", "bootstrap replicates");
  const float fn = static_cast<float>(n);
  for (int k = 0; k < b; ++k) {
    for (int m = 0; m < n; ++m) {
      const float u = kernel::random();
      // position int(u n) + 1; a product that rounds up to n takes the last value
      const int at = std::min(static_cast<int>(u * fn), n - 1);
      work[static_cast<std::size_t>(m)] = pool[static_cast<std::size_t>(at)];
    }
    reps[static_cast<std::size_t>(k)] = location(work, n);
  }
  std::array<float, 8> lim{};
  int fault = 0;
  mccon(pool, work, jack, n, level, theta, lim, b, reps, fault);
  lo = lim[6];
  hi = lim[7];
}

}  // namespace chronology
