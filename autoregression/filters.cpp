// bckcst and the prewhitening and inverse autoregressive filters.
#include "autoregression/filters.h"

#include "kernel/capacity.h"
#include "kernel/console.h"
#include "kernel/matview.h"

namespace autoregression {

namespace {

// whiten subtracts the autoregressive prediction made from the original values; redden adds it
// recursively, so later years use the values already changed.
enum class Way { whiten, redden };

// The common scheme: reference level over the years that take part (mask
// above `threshold`, every year without a mask), working values about it,
// backcasts, the filter, and the result about the level again.
void filter(std::span<float> xs, const int* mask, int threshold, float empty, std::span<float> ws, int n, int p,
            std::span<const float> phis, int nmax, Way way) {
  kernel::need_capacity(xs.size(), n, "filter", "values");
  kernel::need_capacity(phis.size(), p, "filter", "coefficients");
  const kernel::VecView<const int> marks{mask, n};
  // With no mask every year takes part; otherwise years with a mask value above threshold do,
  // which is above 0 for the 1 versions and above 5 for commie3.
  auto part = [&](int t) { return mask == nullptr || marks(t) > threshold; };
  const auto x = kernel::vec(xs), w = kernel::vec(ws);
  const auto phi = kernel::vec(phis);

  int count = 0;
  float sum = 0.0f;
  for (int t = 1; t <= n; ++t)
    if (part(t)) {
      sum += x(t);
      ++count;
    }
  if (count == 0) {  // no reference level: every year is one without data
    for (int t = 1; t <= n; ++t) x(t) = empty;
    return;
  }
  // The level is the mean of the participating years only, e.g. 1.2 and 0.8 with a third year
  // masked give m = 1.0.
  const float m = sum / static_cast<float>(count);
  kernel::need_capacity(ws.size(), n, "filter", "working values");
  // Years that do not take part sit at the level (0 here), so they add nothing to later lag sums.
  for (int t = 1; t <= n; ++t) w(t) = part(t) ? x(t) - m : 0.0f;
  // After bckcst year t sits at w(t + p), with the backcasts at positions 1..p as the lags of the
  // first years.
  bckcst(ws, n, p, phis, p, nmax);
  for (int t = 1; t <= n; ++t) {
    const int s = t + p;
    float lag = 0.0f;
    for (int j = 1; j <= p; ++j) lag += phi(j) * w(s - j);
    if (way == Way::whiten) {
      // The lags read the unchanged w, so each residual depends only on the original values.
      x(t) = part(t) ? w(s) - lag + m : empty;  // w itself is never changed
    } else if (part(t)) {
      // Storing the sum back makes the next years' lags use reddened values.
      w(s) += lag;
      x(t) = w(s) + m;
    } else {
      x(t) = empty;
    }
  }
}

}  // namespace

void bckcst(std::span<float> ws, int n, int p, std::span<const float> phis, int nb, int nmax) {
  // With order 0 nothing moves, and filter's offset s = t + 0 reads the values in place.
  if (p == 0) return;
  if (nmax < n + nb) {
    kernel::stop_after_pause("\n *** no room in array for backcasts ***");
  }
  kernel::need_capacity(ws.size(), n + nb, "bckcst", "values and backcasts");
  kernel::need_capacity(phis.size(), p, "bckcst", "coefficients");
  const auto w = kernel::vec(ws);
  const auto phi = kernel::vec(phis);
  // Copies from the top down so no value is overwritten before it moves: n 3 and nb 2 give
  // w(5)=w(3), w(4)=w(2), then w(3)=w(1).
  for (int k = n; k >= 1; --k) w(k + nb) = w(k);
  // Goes from nb down to 1 so each backcast w(k) is built from positions k+1..k+p that are already
  // filled.
  for (int k = nb; k >= 1; --k) {
    float s = 0.0f;
    for (int j = 1; j <= p; ++j) s += phi(j) * w(k + j);
    w(k) = s;
  }
}

void albino(std::span<float> x, std::span<float> w, int n, int p, std::span<const float> phi, int nmax) {
  // No mask, and empty years cannot arise except when n is 0, where nothing is written.
  filter(x, nullptr, 0, 0.0f, w, n, p, phi, nmax, Way::whiten);
}

void albino1(std::span<float> x, std::span<const int> mask, std::span<float> w, int n, int p,
             std::span<const float> phi, int nmax) {
  kernel::need_capacity(mask.size(), n, "albino1", "mask entries");
  // Masked-out years and a fully masked series come back as 1.0.
  filter(x, mask.data(), 0, 1.0f, w, n, p, phi, nmax, Way::whiten);
}

void commie(std::span<float> x, std::span<float> w, int n, std::span<const float> phi, int p, int nmax) {
  filter(x, nullptr, 0, 0.0f, w, n, p, phi, nmax, Way::redden);
}

void commie1(std::span<float> x, std::span<const int> mask, std::span<float> w, int n,
             std::span<const float> phi, int p, int nmax) {
  kernel::need_capacity(mask.size(), n, "commie1", "mask entries");
  filter(x, mask.data(), 0, 1.0f, w, n, p, phi, nmax, Way::redden);
}

void commie3(std::span<float> x, std::span<const int> count, std::span<float> w, int n,
             std::span<const float> phi, int p, int nmax) {
  kernel::need_capacity(count.size(), n, "commie3", "counts");
  // Only years whose count is above 5 are filtered; the rest come back as 0.
  filter(x, count.data(), 5, 0.0f, w, n, p, phi, nmax, Way::redden);
}

void commie2(std::span<const float> xs, std::span<float> ys, int n, std::span<const float> phis, int p, int nmax) {
  kernel::need_capacity(xs.size(), n, "commie2", "values");
  kernel::need_capacity(ys.size(), n, "commie2", "working values");
  kernel::need_capacity(phis.size(), p, "commie2", "coefficients");
  const auto x = kernel::vec(xs), phi = kernel::vec(phis);
  const auto y = kernel::vec(ys);
  // Uses a fixed level of 1.0 instead of a mean and no mask, and leaves xs unchanged.
  for (int t = 1; t <= n; ++t) y(t) = x(t) - 1.0f;
  bckcst(ys, n, p, phis, p, nmax);
  for (int t = 1; t <= n; ++t) {
    const int s = t + p;
    float lag = 0.0f;
    for (int j = 1; j <= p; ++j) lag += phi(j) * y(s - j);
    y(s) += lag;
  }
  // Moves the results down from offset p so y(1..n) holds the filtered series, e.g. p 2 gives y(1)
  // = 1 + y(3).
  for (int t = 1; t <= n; ++t) y(t) = 1.0f + y(t + p);
}

}  // namespace autoregression
