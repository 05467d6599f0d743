// nowacki: running means, their standard errors and growth changes of one
// series, handed to the release-detection plot.
#include "autoregression/nowacki.h"

#include <algorithm>
#include <cmath>

#include "kernel/consts.h"
#include "kernel/matview.h"
#include "plots/crnplt11.h"

namespace autoregression {

void nowacki(int method, std::span<float> x, const std::string& id, int& first, int& n, int w, int pct, int k, char pref,
             std::span<float> rm, std::span<float> se, std::span<float> pgc, int nmax, int& plotsw, bool batch) {
  int room = nmax;
  for (const std::size_t s : {x.size(), rm.size(), se.size(), pgc.size()}) room = std::min(room, static_cast<int>(s));
  n = std::min(n, room);
  const auto X = kernel::vec(x), RM = kernel::vec(rm), SE = kernel::vec(se), PGC = kernel::vec(pgc);

  // 1. three-point smoothing into rm, then back into x, one year shorter at each end
  if (pref == 'y' || pref == 'Y') {
    for (int i = 2; i <= n - 1; ++i) RM(i - 1) = 0.25f * X(i - 1) + 0.5f * X(i) + 0.25f * X(i + 1);
    n -= 2;
    first += 1;
    for (int i = 1; i <= n; ++i) X(i) = RM(i);
  }

  // 2. running means and standard errors, every window summed afresh; the
  // options never give a window below 5, and one below 2 has no spread
  const int nrm = w >= 2 ? std::max(n - w + 1, 0) : 0;
  const float fw = static_cast<float>(w);
  for (int j = 1; j <= nrm; ++j) {
    float sum = 0.0f;
    for (int i = j; i <= j + w - 1; ++i) sum += X(i);
    const float mean = sum / fw;
    float ss = 0.0f;
    for (int i = j; i <= j + w - 1; ++i) ss += (X(i) - mean) * (X(i) - mean);
    RM(j) = mean;
    SE(j) = std::sqrt(ss / (fw - 1.0f)) / std::sqrt(fw);
  }

  // 3. growth changes; one over a running mean of 0 is undefined
  const int npgc = nrm - w;
  for (int j = 1; j <= npgc; ++j)
    PGC(j) = RM(j) == 0.0f ? kernel::undefined : (RM(j + w) - RM(j)) / RM(j);

  // 4. the plot, which seeks and shows the releases
  if (plotsw <= 0) return;
  const float* after = nrm > w ? rm.data() + w : rm.data();
  const float* afterse = nrm > w ? se.data() + w : se.data();
  plots::crnplt11(x.data(), rm.data(), se.data(), after, afterse, pgc.data(), first, n, npgc, w, pct, k, id,
                  " running mean growth series", " % growth change (blue) and raw data (red)", "years",
                  "running growth", "years", "relative growth", plotsw, nmax, method, pref, batch);
}

}  // namespace autoregression
