// pool: the pooled autoregressive model, its sums and its report section.
#include "autoregression/pool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/capacity.h"
#include "kernel/consts.h"
#include "kernel/matview.h"

namespace autoregression {

namespace {

constexpr int fy = 1, ly = 2;  // columns of the first and last year in the detail table

}  // namespace

void poolsums(const float* x, int nser, int maxlen, int maxser, const int* iyr, std::span<const int> sel,
              std::span<const int> use, std::span<float> c) {
  kernel::need_capacity(c.size(), poolmax + 1, "poolsums", "sums");
  kernel::need_capacity(sel.size(), nser, "poolsums", "selection flags");
  kernel::need_capacity(use.size(), nser, "poolsums", "use flags");
  const kernel::MatView<const int> years{iyr, maxser + 2, 2};  // first and last year of every series
  const int first = years(nser + 1, fy);
  const int nyrs = std::min(years(nser + 1, ly) - first + 1, maxlen);
  // row t - first + 1 is year t (the caller has checked the spans fit)
  const kernel::MatView<const float> xs{x, maxlen, std::max(nser, 1)};
  const auto used = kernel::vec(use), chosen = kernel::vec(sel);
  auto in = [&](int i) { return used(i) != 0; };
  auto selected = [&](int i) { return in(i) && chosen(i) == 1; };

  std::array<double, poolmax + 1> sum{};
  if (nyrs > 0) {
    // yearly totals of the selected and of all series
    const auto len = static_cast<std::size_t>(nyrs);
    std::vector<double> tsel(len, 0.0), tall(len, 0.0);
    for (int i = 1; i <= nser; ++i) {
      if (!in(i)) continue;
      for (int t = years(i, fy); t <= years(i, ly); ++t) {
        const double xv = xs(t - first + 1, i);
        tall[static_cast<std::size_t>(t - first)] += xv;
        if (selected(i)) tsel[static_cast<std::size_t>(t - first)] += xv;
      }
    }
    // Every product of a year of a selected series with a year k later of any
    // series.  At lag 0 only the common years give products: that is C(0).
    for (int k = 0; k <= poolmax; ++k)
      for (int t = 0; t + k < nyrs; ++t)
        sum[static_cast<std::size_t>(k)] += tsel[static_cast<std::size_t>(t)] * tall[static_cast<std::size_t>(t + k)];
  }
  // At lag k the totals also hold the products of a pair (i, j) whose first
  // year t lies before j's first year, or whose later year t + k lies after
  // i's last year: at most 2k years per pair, taken out here.
  for (int i = 1; i <= nser; ++i) {
    if (!selected(i)) continue;
    const int fi = years(i, fy), li = years(i, ly);
    for (int j = 1; j <= nser; ++j) {
      if (j == i || !in(j)) continue;
      const int fj = years(j, fy), lj = years(j, ly);
      if (fj > li + poolmax || lj < fi) continue;  // no product within 10 years
      for (int k = 1; k <= poolmax; ++k) {
        double edge = 0.0;
        const int a1 = std::max(fi, fj - k), b1 = std::min({fj - 1, li, lj - k});
        for (int t = a1; t <= b1; ++t) edge += static_cast<double>(xs(t - first + 1, i)) * xs(t + k - first + 1, j);
        const int a2 = std::max({fi, fj, li - k + 1}), b2 = std::min(li, lj - k);
        for (int t = a2; t <= b2; ++t) edge += static_cast<double>(xs(t - first + 1, i)) * xs(t + k - first + 1, j);
        sum[static_cast<std::size_t>(k)] -= edge;
      }
    }
  }
  for (int k = 0; k <= poolmax; ++k) c[static_cast<std::size_t>(k)] = static_cast<float>(sum[static_cast<std::size_t>(k)]);
}

PoolFit poolfit(std::span<const float> cs, int nyrs, int poolorder) {
  kernel::need_capacity(cs.size(), poolmax + 1, "poolfit", "sums");
  PoolFit f;
  auto& c = f.c;
  std::copy_n(cs.begin(), poolmax + 1, c.begin());
  auto& ph = f.phitab;
  const bool spread = c[0] > 0.0f;
  const double n = static_cast<double>(nyrs);
  auto crit = [&](float s2, int m) {
    return static_cast<float>(n * std::log(static_cast<double>(s2)) + 2.0 * (m + 1));
  };
  f.r[0] = 1.0f;
  for (int k = 1; k <= poolmax; ++k) f.r[k] = spread ? c[k] / c[0] : 0.0f;

  ph[1][1] = f.r[1];
  f.s2[0] = c[0];
  f.aic[0] = spread ? crit(c[0], 0) : noaic;
  float best = f.aic[0];
  bool finished = !spread;  // nothing to model: order 0
  for (int m = 1; m <= poolmax; ++m) {
    float s = c[0];
    for (int i = 1; i <= m; ++i) s -= ph[m][i] * c[i];
    f.s2[m] = s;
    const bool ok = spread && s > 0.0f;
    f.aic[m] = ok ? crit(s, m) : noaic;
    if (!finished && ok) {
      auto take = [&] {
        f.p = m;
        for (int i = 1; i <= m; ++i) f.phi[i - 1] = ph[m][i];
      };
      if (poolorder == 0 && f.p > 0 && f.aic[m] > best) {
        finished = true;
      } else if (poolorder > 0 && poolorder == m) {
        take();
        finished = true;
      } else if (f.aic[m] <= best) {
        take();
        best = f.aic[m];
      }
    }
    if (m < poolmax) {
      float num = c[m + 1];
      for (int i = 1; i <= m; ++i) num -= ph[m][i] * c[m + 1 - i];
      ph[m + 1][m + 1] = s > 0.0f ? num / s : 0.0f;  // no division by an empty innovation sum
      for (int i = 1; i <= m; ++i) ph[m + 1][i] = ph[m][i] - ph[m + 1][m + 1] * ph[m][m + 1 - i];
    }
  }

  if (f.p > 0) {
    for (int i = 1; i <= f.p; ++i) f.rsq += f.phi[i - 1] * f.r[i];
    // 1 - rsq equals s2(p)/C(0) > 0; should rounding say otherwise, that ratio stands
    f.vinfl = 1.0f - f.rsq > 0.0f ? 1.0f / (1.0f - f.rsq) : c[0] / f.s2[f.p];
  }
  f.psi[0] = 1.0f;
  for (int h = 1; h <= npsi; ++h) {
    float s = 0.0f;
    for (int j = 1; j <= std::min(f.p, h); ++j) s += f.phi[j - 1] * f.psi[h - j];
    f.psi[h] = s;
  }
  constexpr int rows = poolmax + 1;
  for (int k = 0; k <= poolmax; ++k) {
    f.plot[k] = f.r[k];
    f.plot[rows + k] = k == 0 ? 1.0f : ph[k][k];
    f.plot[2 * rows + k] = k == 0 ? 1.0f : (k <= f.p ? f.phi[k - 1] : 0.0f);
    f.plot[3 * rows + k] = f.psi[k];
  }
  return f;
}

PoolResult pool(float* x, int nser, int nyrs, int maxlen, int maxser, const int* iyr, std::span<const int> sel,
                int poolorder) {
  kernel::need_capacity(sel.size(), nser, "pool", "selection flags");
  PoolResult out;
  const kernel::MatView<const int> years{iyr, maxser + 2, 2};  // first and last year of every series
  const int first = years(nser + 1, fy);
  std::vector<int> use(static_cast<std::size_t>(std::max(nser, 0)), 1);
  const auto used = kernel::vec(use);
  const auto chosen = kernel::vec(sel);

  // Centring.  A span outside the store's rows cannot come from a sound
  // detail table: the series is shown, and left out of the model.
  for (int i = 1; i <= nser; ++i) {
    const int off = years(i, fy) - first, n = years(i, ly) - years(i, fy) + 1;
    if (off < 0 || off + n > maxlen) {
      out.left_out.push_back(off);
      used(i) = 0;
      continue;
    }
    if (chosen(i) != 1 || n < 1) continue;
    const kernel::VecView<float> col{&kernel::MatView<float>{x, maxlen, nser}(off + 1, i), n};
    double s = 0.0;
    for (const float v : col) s += v;
    const auto mean = static_cast<float>(s / n);
    for (float& v : col) v -= mean;
  }

  std::array<float, poolmax + 1> c{};
  poolsums(x, nser, maxlen, maxser, iyr, sel, use, c);
  out.fit = poolfit(c, nyrs, poolorder);
  return out;
}

}  // namespace autoregression
