// arreport: the console lines and report sections of the autoregressive
// stage.
#include "autoregression/arreport.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/logunits.h"
#include "state/store.h"

namespace autoregression {

using kernel::Layout;

namespace {

// Must match the row numbers in armod.cpp, which fills these rows of arcoef.
constexpr int rsqrow = 11, orderrow = 12;
// The header is written before series 1 and before each multiple of 20, so it appears before
// series 1, 20, 40 and so on, and the first block holds 19 series.
constexpr int group = 20;  // per-series tables repeat their header every 20 series

// An integer column of a summary: the mean rounded half up, the rest truncated.
int whole(float v, int row, bool round_mean) {
  // Row 0 is the mean; with round_mean it goes up from 3.5 to 4, while other rows truncate, so 3.9
  // becomes 3. Negative values truncate toward zero.
  return row == 0 && round_mean ? static_cast<int>(v + 0.5f) : static_cast<int>(v);
}

}  // namespace

void pool_start() {
  // Each layout is built once, on the first call, and reused by later calls.
  static const Layout start("(/1x,'computing pooled autoregression')");
  kernel::uwrite(kernel::console_out, start);
}

void pool_left_out(int offset) {
  static const Layout badspan("(1x,'error in pool: iskp = ',i4)");
  kernel::uwrite(kernel::console_out, badspan, {offset});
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
  // The negative numbers print as the lag labels "t= -1" through "t=-10" in the header rows.
  const std::array<int, poolmax> labels{-1, -2, -3, -4, -5, -6, -7, -8, -9, -10};
  const std::span<const int> lab(labels);

  kernel::uwrite(out, acfhead);
  kernel::uwrite(out, lags, {lab});
  // Element 0 of f.r is skipped, so lags 1..10 line up under the labels.
  kernel::uwrite(out, acfline, {std::span<const float>(f.r).subspan(1)});
  kernel::uwrite(out, ywhead);
  kernel::uwrite(out, orders, {lab});
  // Row m prints the m coefficients phitab[m][1..m] of the order-m fit, giving a triangle whose
  // last entry in each row is that order's partial autocorrelation.
  for (int m = 1; m <= poolmax; ++m)
    kernel::uwrite(out, ywline, {m, std::span<const float>(f.phitab[static_cast<std::size_t>(m)]).subspan(1, static_cast<std::size_t>(m))});
  kernel::uwrite(out, pacnote);
  kernel::uwrite(out, aichead);
  const std::array<int, 6> a{0, 1, 2, 3, 4, 5};
  const std::array<int, 5> b{6, 7, 8, 9, 10};
  // f.aic index 0 is order 0, so orders 0-5 print on the first line and 6-10 on the second.
  kernel::uwrite(out, aic1, {std::span<const int>(a), std::span<const float>(f.aic).subspan(0, 6)});
  kernel::uwrite(out, aic2, {std::span<const int>(b), std::span<const float>(f.aic).subspan(6, 5)});
  kernel::uwrite(out, selected, {f.p});
  kernel::uwrite(kernel::console_out, con_sel, {f.p});
  // Only a pooled order option of exactly 0 prints the first-minimum text; any other value prints
  // the fixed-order text.
  kernel::uwrite(out, poolorder == 0 ? first : fixed);
  kernel::uwrite(out, check);
  // With a selected order of 0 the section ends here, with no coefficients, r-squared, inflation
  // or impulse weights.
  if (f.p == 0) return;
  kernel::uwrite(out, coefhead);
  kernel::uwrite(out, coeflags, {lab});
  kernel::uwrite(out, coefline, {std::span<const float>(f.phi).subspan(0, static_cast<std::size_t>(f.p))});
  // Fractions are turned into percentages, e.g. 0.234 prints as 23.40 pct, in both the report and
  // the console lines.
  const float rsq = 100.0f * f.rsq, vinfl = 100.0f * f.vinfl;
  kernel::uwrite(out, rsqline, {rsq});
  kernel::uwrite(out, infline, {vinfl});
  kernel::uwrite(kernel::console_out, con_rsq, {rsq});
  kernel::uwrite(kernel::console_out, con_inf, {vinfl});
  kernel::uwrite(out, psihead, {f.p});
  kernel::uwrite(out, psilines, {std::span<const float>(f.psi).subspan(0, nshown)});
}


void armod_start(int method, int printout) {
  static const Layout start("(/1x,'calculate individual series autoregressions'/)");
  static const Layout plainhead("(/t2,'|---------------- individual series ', 'autoregressive coefficients ---------------|')");
  static const Layout robusthead("(/t2,'|------------ individual series robust ', 'autoregressive coefficients ------------|')");
  kernel::uwrite(kernel::console_out, start);
  // Method 1 gets the plain heading and every other method the robust one.
  if (printout > 1) kernel::uwrite(series::luout, method == 1 ? plainhead : robusthead);
}

void order_too_high(const std::string& ident, int order, int serorder) {
  // The a8 field prints at most eight characters of the ident.
  static const Layout toohigh("(1x,'*** series ',a8,': order option',i4,' above 10; the order option',i4,' is used')");
  kernel::uwrite(kernel::console_out, toohigh, {ident, order, serorder});
}

void coefficient_table(const std::vector<std::string>& idents, kernel::MatView<float> arcoef, int nser) {
  static const Layout head("(/t6,'series    ident    order     rsq     ', 't-1     t-2     t-3   .....    t-ip')");
  static const Layout line("(t6,i5,3x,a8,i6,2x,6f8.3)");
  static const Layout more("(37x,5f8.3)");
  // Reused across series; entries above the current order may hold a previous series' values, but
  // only the first q are printed.
  std::array<float, poolmax> c{};
  const auto coef = kernel::vec(c);
  const auto ids = kernel::VecView<const std::string>{idents.data(), nser};
  for (int i = 1; i <= nser; ++i) {
    if (i == 1 || i % group == 0) kernel::uwrite(series::luout, head);
    // The order is stored as a float in arcoef and converted back here to choose how many
    // coefficients to print.
    const int q = static_cast<int>(arcoef(orderrow, i));
    for (int j = 1; j <= q; ++j) coef(j) = arcoef(j, i);
    const std::span<const float> cs(c);
    // At most five coefficients fit on the main line; for q = 7 the first five go here and the
    // last two on the continuation line.
    kernel::uwrite(series::luout, line,
                   {i, ids(i), q, arcoef(rsqrow, i),
                    cs.subspan(0, static_cast<std::size_t>(std::min(q, 5)))});
    if (q > 5) kernel::uwrite(series::luout, more, {cs.subspan(5, static_cast<std::size_t>(q - 5))});
  }
}

void coefficient_summary(int method, int serorder, const CoefSummaries& s) {
  static const Layout plain("(/t2,'|------------- summary statistics for ', 'autoregressive coefficients -------------|'/)");
  static const Layout robust("(/t2,'|---------- summary statistics for ', 'robust autoregressive coefficients ---------|'/)");
  static const Layout aichead("(t25,'order     rsq')");
  static const Layout aicrow("(t4,a,t25,i3,2x,f8.3)");
  static const Layout head("(t25,'order     rsq     t-1     t-2     ', 't-3   .....    t-ip')");
  static const Layout row("(t4,a,t25,i3,2x,6f8.3)");
  static const Layout more("(t39,5f8.3)");
  static const char* const labels[8] = {"arithmetic mean", "standard deviation", "median", "interquartile range",
                                        "minimum value", "lower hinge", "upper hinge", "maximum value"};
  kernel::uwrite(series::luout, method == 1 ? plain : robust);
  // For the AICc choice the order column's mean is rounded, unlike the truncated order column of
  // the fixed-order branch below.
  if (serorder < 0) {
    kernel::uwrite(series::luout, aichead);
    for (std::size_t k = 0; k < 8; ++k)
      kernel::uwrite(series::luout, aicrow, {labels[k], whole(s.order[k], static_cast<int>(k), true), s.rsq[k]});
    return;
  }
  const int nc = s.ncoef;
  kernel::uwrite(series::luout, head);
  std::array<float, poolmax> v{};
  const auto lag = kernel::vec(v);
  const auto coef = kernel::VecView<const Summary>{s.coef.data(), poolmax};
  for (std::size_t k = 0; k < 8; ++k) {
    // Turns the per-lag summaries into one row per statistic: row k holds statistic k of lags
    // 1..nc.
    for (int j = 1; j <= nc; ++j) lag(j) = coef(j)[k];
    const std::span<const float> vs(v);
    kernel::uwrite(series::luout, row,
                   {labels[k], whole(s.order[k], static_cast<int>(k), false), s.rsq[k],
                    vs.subspan(0, static_cast<std::size_t>(std::min(nc, 5)))});
    // As in coefficient_table, lags beyond five continue on a second line starting at column 39.
    if (nc > 5) kernel::uwrite(series::luout, more, {vs.subspan(5, static_cast<std::size_t>(nc - 5))});
  }
}

void residual_listing(series::Tsi1& st, kernel::MatView<float> serstats, int nser) {
  static const Layout heading("(/t2,'|------------------- statistics of ', 'prewhitened tree-ring data -----------------|')");
  static const Layout head("(/t2,'series   ident   frst   last   ', 'year    mean   stdev   skew   kurt   sens   ac(1)')");
  static const Layout line("(t2,i5,2x,a8,i6,2i7,2f8.3,3f7.3,f8.3)");
  kernel::uwrite(series::luout, heading);
  for (int i = 1; i <= nser; ++i) {
    // The span columns come from the store, not from serstats column 1.
    const int f = st.detail(i, series::ify), l = st.detail(i, series::ily), n = l - f + 1;
    if (i == 1 || i % group == 0) kernel::uwrite(series::luout, head);
    kernel::uwrite(series::luout, line,
                   {i, kernel::vec(st.idents)(i), f, l, n, serstats(i, 2), serstats(i, 3),
                    serstats(i, 4), serstats(i, 5), serstats(i, 6), serstats(i, 7)});
  }
}

void residual_summary(const std::array<Summary, 7>& col) {
  static const Layout heading("(/t2,'|------------- summary of prewhitened ', 'tree-ring series statistics -------------|'/)");
  static const Layout head("(t33,'year    mean   stdev   skew   kurt   sens   ', 'ac(1)')");
  static const Layout row("(t2,a,t33,i4,2f8.3,3f7.3,f8.3)");
  static const char* const labels[8] = {"arithmetic mean", "standard deviation", "median (50th quantile)",
                                        "interquartile range", "minimum value", "lower hinge (25th quantile)",
                                        "upper hinge (75th quantile)", "maximum value"};
  kernel::uwrite(series::luout, heading);
  kernel::uwrite(series::luout, head);
  for (std::size_t r = 0; r < 8; ++r)
    kernel::uwrite(series::luout, row,
                   {labels[r], whole(col[0][r], static_cast<int>(r), true), col[1][r], col[2][r], col[3][r], col[4][r],
                    col[5][r], col[6][r]});
}

}  // namespace autoregression
