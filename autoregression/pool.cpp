// pool: the pooled autoregressive model, its sums and its report section.
#include "autoregression/pool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "state/commands.h"
#include "kernel/capacity.h"
#include "kernel/consts.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "plots/arhist1.h"
#include "state/icommands.h"
#include "state/logunits.h"

namespace autoregression {

using kernel::Layout;

namespace {

// yearly totals of the selected and of all series (maxlen entries each)
std::vector<double> tsel(kernel::maxlen), tall(kernel::maxlen);

}  // namespace

void poolsums(const float* x, int nser, int maxlen, int maxser, const int* iyr, std::span<const int> sel,
              std::span<const int> use, std::span<float> c) {
  // Gets C(k) in two stages: lag products of the yearly totals of selected and of all series,
  // which hold every wanted product plus some extra ones, then each selected pair's extra edge
  // products taken back out. All of it is summed in double and turned into float only at the end.
  kernel::need_capacity(c.size(), poolmax + 1, "poolsums", "sums");
  kernel::need_capacity(sel.size(), nser, "poolsums", "selection flags");
  kernel::need_capacity(use.size(), nser, "poolsums", "use flags");
  const int ld = maxser + 2;
  // iyr is column-major with maxser + 2 rows: column 1 holds a series' first year and column 2 its
  // last, so row nser + 1 gives the span of the whole data set.
  auto ify = [&](int i) { return iyr[i - 1]; };
  auto ily = [&](int i) { return iyr[(i - 1) + ld]; };
  const int first = ify(nser + 1);
  // Capped at maxlen so a year index t - first never runs past the store's rows or the totals.
  const int nyrs = std::min(ily(nser + 1) - first + 1, maxlen);
  // value of series i in year t (the caller has checked the span fits)
  auto v = [&](int t, int i) {
    // x is column-major, one column of maxlen years per series, with row 0 the data set's first
    // year.
    return static_cast<double>(x[static_cast<std::size_t>(t - first) + static_cast<std::size_t>(i - 1) * maxlen]);
  };
  auto in = [&](int i) { return use[static_cast<std::size_t>(i - 1)] != 0; };
  // A series left out by use never counts, even when sel marks it.
  auto selected = [&](int i) { return in(i) && sel[static_cast<std::size_t>(i - 1)] == 1; };

  std::array<double, poolmax + 1> sum{};
  if (nyrs > 0) {
    const auto len = static_cast<std::size_t>(nyrs);
    // Only the first nyrs totals are cleared; the accumulation below adds each year of each used
    // series into tall, and into tsel as well when the series is selected.
    std::fill_n(tsel.begin(), len, 0.0);
    std::fill_n(tall.begin(), len, 0.0);
    for (int i = 1; i <= nser; ++i) {
      if (!in(i)) continue;
      for (int t = ify(i); t <= ily(i); ++t) {
        const double xv = v(t, i);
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
    const int fi = ify(i), li = ily(i);
    for (int j = 1; j <= nser; ++j) {
      // A series is never corrected against itself: its total holds it only inside its own span,
      // so its lag products never stretch past it.
      if (j == i || !in(j)) continue;
      const int fj = ify(j), lj = ily(j);
      // Products need i at t and j at t + k with k at most 10, so j must start no later than 10
      // years after i ends and end no earlier than i starts.
      if (fj > li + poolmax || lj < fi) continue;  // no product within 10 years
      for (int k = 1; k <= poolmax; ++k) {
        double edge = 0.0;
        // Example with i 1900-1910, j 1905-1920 and k = 2: the totals give t = 1903..1910. This
        // loop removes 1903-1904, where t lies before j starts; the next loop removes 1909-1910.
        // That leaves 1905..1908, the later first year to the earlier last year minus 2.
        const int a1 = std::max(fi, fj - k), b1 = std::min({fj - 1, li, lj - k});
        for (int t = a1; t <= b1; ++t) edge += v(t, i) * v(t + k, j);
        const int a2 = std::max({fi, fj, li - k + 1}), b2 = std::min(li, lj - k);
        for (int t = a2; t <= b2; ++t) edge += v(t, i) * v(t + k, j);
        sum[static_cast<std::size_t>(k)] -= edge;
      }
    }
  }
  // Rounded to float only after the edge terms are subtracted, so the cancellation happens in
  // double.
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
  // AIC(m) = nyrs ln s2 + 2(m + 1); for nyrs 100, s2 50 and m 2 that is 100 × 3.912 + 6 ≈ 397.2.
  auto crit = [&](float s2, int m) {
    return static_cast<float>(n * std::log(static_cast<double>(s2)) + 2.0 * (m + 1));
  };
  f.r[0] = 1.0f;
  for (int k = 1; k <= poolmax; ++k) f.r[k] = spread ? c[k] / c[0] : 0.0f;

  // Row 1 of the Durbin-Levinson table is phi(1,1) = r(1); each pass of the loop below builds row
  // m + 1 from row m.
  ph[1][1] = f.r[1];
  f.s2[0] = c[0];
  f.aic[0] = spread ? crit(c[0], 0) : noaic;
  float best = f.aic[0];
  bool finished = !spread;  // nothing to model: order 0
  for (int m = 1; m <= poolmax; ++m) {
    float s = c[0];
    // s2(m) = C(0) - Σ phi(m,i) C(i), the innovation sum at order m.
    for (int i = 1; i <= m; ++i) s -= ph[m][i] * c[i];
    f.s2[m] = s;
    const bool ok = spread && s > 0.0f;
    f.aic[m] = ok ? crit(s, m) : noaic;
    if (!finished && ok) {
      auto take = [&] {
        f.p = m;
        for (int i = 1; i <= m; ++i) f.phi[i - 1] = ph[m][i];
      };
      // For first-minimum selection, orders whose AIC is no higher than the best so far are taken,
      // and the search stops the first time AIC rises after some order above 0 has been taken. For
      // AIC 10, 11, 9, 12 this gives order 2. An order of 11 or more never matches the fixed
      // branch, so the lowest AIC over all fittable orders is kept.
      if (poolorder == 0 && f.p > 0 && f.aic[m] > best) {
        finished = true;
      } else if (poolorder > 0 && poolorder == m) {
        // Before the fixed order is reached, lower orders may be taken on AIC; reaching it
        // overwrites them. If the fixed order cannot be fitted, the last one taken on AIC stands.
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
      // The new reflection coefficient (partial autocorrelation) is (C(m+1) - Σ phi(m,i) C(m+1-i))
      // / s2(m).
      ph[m + 1][m + 1] = s > 0.0f ? num / s : 0.0f;  // no division by an empty innovation sum
      // The lower coefficients are updated with the row-m values, read in reverse.
      for (int i = 1; i <= m; ++i) ph[m + 1][i] = ph[m][i] - ph[m + 1][m + 1] * ph[m][m + 1 - i];
    }
  }

  if (f.p > 0) {
    // rsq = Σ phi(i) r(i), the fraction of C(0) the model explains. An rsq of 0.2 gives vinfl = 1
    // / 0.8 = 1.25.
    for (int i = 1; i <= f.p; ++i) f.rsq += f.phi[i - 1] * f.r[i];
    // 1 - rsq equals s2(p)/C(0) > 0; should rounding say otherwise, that ratio stands
    f.vinfl = 1.0f - f.rsq > 0.0f ? 1.0f / (1.0f - f.rsq) : c[0] / f.s2[f.p];
  }
  f.psi[0] = 1.0f;
  // psi(h) = Σ phi(j) psi(h-j) over j ≤ min(p, h). For p = 1 and phi = 0.5 this gives 1, 0.5,
  // 0.25, and so on; order 0 leaves every weight after psi(0) at 0.
  for (int h = 1; h <= npsi; ++h) {
    float s = 0.0f;
    for (int j = 1; j <= std::min(f.p, h); ++j) s += f.phi[j - 1] * f.psi[h - j];
    f.psi[h] = s;
  }
  constexpr int rows = poolmax + 1;
  // The four columns of 11 rows are r, the partial autocorrelations, phi and psi over lags 0..10;
  // lag 0 of the middle two is set to 1.
  for (int k = 0; k <= poolmax; ++k) {
    f.plot[k] = f.r[k];
    f.plot[rows + k] = k == 0 ? 1.0f : ph[k][k];
    f.plot[2 * rows + k] = k == 0 ? 1.0f : (k <= f.p ? f.phi[k - 1] : 0.0f);
    f.plot[3 * rows + k] = f.psi[k];
  }
  return f;
}

void poolreport(const PoolFit& f, int poolorder) {
  static const Layout acfhead("(/t2,'pooled autocorrelations:'/)");
  static const Layout lags("(t2,'lag   ',10('  t=',i3))");
  static const Layout acfline("(t8,10f7.3)");
  static const Layout ywhead("(/t2,'yule-walker estimates of ', 'autoregression:'/)");
  static const Layout orders("(t2,'order ',10('  t=',i3))");
  static const Layout ywline("(t2,i4,2x,10f7.3)");
  static const Layout pacnote("(/t2,'last term in each row above equals the ', 'partial autocorrelation coefficient')");
  static const Layout aichead("(/t2,'akaike information criterion:')");
  static const Layout aic1("(/t3,6('    ar(',i2,')  ')/t1,6f12.2)");
  static const Layout aic2("(/t3,5('    ar(',i2,')  ')/t1,5f12.2)");
  static const Layout selected("(/t2,'selected autoregression order:',i4)");
  static const Layout first("(/t2,'ar order selection criterion: ipp=0  ', 'first-minimum aic selection')");
  static const Layout fixed("(/t2,'ar order selection criterion: ipp>0  ', 'constrained ar order selection = ipp')");
  static const Layout check("(/t2,'the aic trace should be checked to see if ', 'ar order selection criterion <ipp>'/t2,'is ',"
                            " 'adequate. e.g. if ar-orders of the first-minimum ', 'and the full-minimum aic'/t2,'are close, an ',"
                            " 'korvel run with full-minimum aic order selection ', 'might be tried')");
  static const Layout coefhead("(/t2,'autoregression coefficients:'/)");
  static const Layout coeflags("(t3,10('t=',i3,'   '))");
  static const Layout coefline("(f7.3,9f8.3)");
  static const Layout rsqline("(/t2,'r-squared due to pooled autoregression:', f8.2,' pct')");
  static const Layout infline("(t2,'variance inflation from autoregression:', f8.2,' pct')");
  static const Layout psihead("(/t2,'impulse response function weights ', 'for this ar (',i2,') process out to order 50:'/)");
  static const Layout psilines("((t3,f6.4,9f8.3))");
  static const Layout con_sel("(/1x,'selected autoregression order:',i4)");
  static const Layout con_rsq("(1x,'r-squared due to pooled autoregression:', f8.2,' pct')");
  static const Layout con_inf("(1x,'variance inflation from autoregression:', f8.2,' pct')");
  const int out = series::luout;
  // Lags are labelled -1..-10 in every table of lags.
  const std::array<int, poolmax> labels{-1, -2, -3, -4, -5, -6, -7, -8, -9, -10};
  const std::span<const int> lab(labels);

  kernel::uwrite(out, acfhead);
  kernel::uwrite(out, lags, {lab});
  kernel::uwrite(out, acfline, {std::span<const float>(f.r).subspan(1)});
  kernel::uwrite(out, ywhead);
  kernel::uwrite(out, orders, {lab});
  for (int m = 1; m <= poolmax; ++m)
    kernel::uwrite(out, ywline, {m, std::span<const float>(f.phitab[static_cast<std::size_t>(m)]).subspan(1, static_cast<std::size_t>(m))});
  kernel::uwrite(out, pacnote);
  kernel::uwrite(out, aichead);
  const std::array<int, 6> a{0, 1, 2, 3, 4, 5};
  const std::array<int, 5> b{6, 7, 8, 9, 10};
  // The 11 AIC values are printed as orders 0-5 on one row and 6-10 on the next.
  kernel::uwrite(out, aic1, {std::span<const int>(a), std::span<const float>(f.aic).subspan(0, 6)});
  kernel::uwrite(out, aic2, {std::span<const int>(b), std::span<const float>(f.aic).subspan(6, 5)});
  kernel::uwrite(out, selected, {f.p});
  // The console gets only the selected order, and, for an order above 0, the r-squared and
  // inflation lines.
  kernel::uwrite(kernel::console_out, con_sel, {f.p});
  kernel::uwrite(out, poolorder == 0 ? first : fixed);
  kernel::uwrite(out, check);
  // At order 0 the report ends after the selection notes, with no coefficients or weights.
  if (f.p == 0) return;
  kernel::uwrite(out, coefhead);
  kernel::uwrite(out, coeflags, {lab});
  kernel::uwrite(out, coefline, {std::span<const float>(f.phi).subspan(0, static_cast<std::size_t>(f.p))});
  // The fractions are printed as percentages, so an rsq of 0.2 prints as 20.00.
  const float rsq = 100.0f * f.rsq, vinfl = 100.0f * f.vinfl;
  kernel::uwrite(out, rsqline, {rsq});
  kernel::uwrite(out, infline, {vinfl});
  kernel::uwrite(kernel::console_out, con_rsq, {rsq});
  kernel::uwrite(kernel::console_out, con_inf, {vinfl});
  kernel::uwrite(out, psihead, {f.p});
  kernel::uwrite(out, psilines, {std::span<const float>(f.psi).subspan(0, nshown)});
}

void pool(float* x, int nser, int nyrs, int& p, std::span<float> phi, float& rsq, int maxlen, int maxser,
          const int* iyr, std::span<const int> sel, float& vinfl, PoolFit* fit) {
  static const Layout start("(/1x,'computing pooled autoregression')");
  static const Layout badspan("(1x,'error in pool: iskp = ',i4)");
  kernel::need_capacity(sel.size(), nser, "pool", "selection flags");
  const std::string& diag = driver::commands().pooldiag;
  // The report and the start message appear only when the pooldiag command starts with n or N.
  const bool talk = !diag.empty() && (diag[0] == 'n' || diag[0] == 'N');
  if (talk) kernel::uwrite(kernel::console_out, start);
  const int ld = maxser + 2;
  auto ify = [&](int i) { return iyr[i - 1]; };
  auto ily = [&](int i) { return iyr[(i - 1) + ld]; };
  const int first = ify(nser + 1);
  std::vector<int> use(static_cast<std::size_t>(std::max(nser, 0)), 1);

  // Centring.  A span outside the store's rows cannot come from a sound
  // detail table: the series is shown, and left out of the model.
  for (int i = 1; i <= nser; ++i) {
    const int off = ify(i) - first, n = ily(i) - ify(i) + 1;
    // The check is made before centring, so a column outside the store is never written; its use
    // flag of 0 also keeps it out of every sum.
    if (off < 0 || off + n > maxlen) {
      kernel::uwrite(kernel::console_out, badspan, {off});
      kernel::pause("");
      use[static_cast<std::size_t>(i - 1)] = 0;
      continue;
    }
    // Only selected series with at least one year are centred. Unselected ones stay as they are,
    // yet still enter the sums as the later partner j.
    if (sel[static_cast<std::size_t>(i - 1)] != 1 || n < 1) continue;
    float* col = x + static_cast<std::size_t>(off) + static_cast<std::size_t>(i - 1) * maxlen;
    double s = 0.0;
    for (int t = 0; t < n; ++t) s += col[t];
    const auto mean = static_cast<float>(s / n);
    for (int t = 0; t < n; ++t) col[t] -= mean;
  }

  std::array<float, poolmax + 1> c{};
  poolsums(x, nser, maxlen, maxser, iyr, sel, use, c);
  // The order rule comes from the options table; 0 asks for first-minimum AIC.
  const int order = options::table()[options::poolorder];
  const PoolFit f = poolfit(c, nyrs, order);
  p = f.p;
  if (p > 0) {
    // The caller's phi is written only when an order above 0 is chosen, and then p values must fit
    // in it.
    kernel::need_capacity(phi.size(), p, "pool", "coefficients");
    std::copy_n(f.phi.begin(), p, phi.begin());
  }
  rsq = f.rsq;
  vinfl = f.vinfl;
  if (talk) poolreport(f, order);
  // the model's page, also for order 0
  const auto& t = options::table();
  // The plot is drawn when sumplots is 2 or 3 or poolplot is 1, whether or not the report is
  // printed.
  if (t[options::sumplots] == 2 || t[options::sumplots] == 3 || t[options::poolplot] == 1)
    plots::arhist1(f.plot.data(), poolmax + 1, driver::commands().datafile, nyrs, driver::commands().batch());
  // A caller that passes a PoolFit gets the full model, tables included.
  if (fit != nullptr) *fit = f;
}

}  // namespace autoregression
