// armod: the per-series autoregressive stage and its report sections.
#include "autoregression/armod.h"

#include <algorithm>
#include <array>
#include <string>

#include "autoregression/arouts.h"
#include "autoregression/pool.h"
#include "autoregression/robar.h"
#include "state/commands.h"
#include "kernel/capacity.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/mfs.h"
#include "kernel/moment.h"
#include "kernel/units.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "state/store.h"

namespace autoregression {

using kernel::Layout;

namespace {

constexpr int aicc_maxp = poolmax + 1;  // the AICc choice looks one order beyond 10
constexpr int rsqrow = 11, orderrow = 12;
constexpr int group = 20;               // per-series tables repeat their header every 20 series

// The eight statistics of a summary row, in row order: mean, standard
// deviation, median, H-spread, minimum, lower hinge, upper hinge, maximum.
using Summary = std::array<float, 8>;

Summary summarize(std::span<float> work, int n) {
  float ave, adev, sdev, var, skew, kurt, sens, ac1;
  kernel::moment(work, n, ave, adev, sdev, var, skew, kurt, sens, ac1);
  float median, uhinge, lhinge, hspread, xmin, xmax;
  kernel::mfs(work, n, median, uhinge, lhinge, hspread, xmin, xmax);
  return {ave, sdev, median, hspread, xmin, lhinge, uhinge, xmax};
}

// An integer column of a summary: the mean rounded half up, the rest truncated.
int whole(float v, int row, bool round_mean) {
  return row == 0 && round_mean ? static_cast<int>(v + 0.5f) : static_cast<int>(v);
}

void coefficient_table(kernel::MatView<float> arcoef, int nser) {
  static const Layout head("(/t6,'series    ident    order     rsq     ', 't-1     t-2     t-3   .....    t-ip')");
  static const Layout line("(t6,i5,3x,a8,i6,2x,6f8.3)");
  static const Layout more("(37x,5f8.3)");
  auto& st = series::store();
  std::array<float, poolmax> c{};
  for (int i = 1; i <= nser; ++i) {
    if (i == 1 || i % group == 0) kernel::uwrite(series::luout, head);
    const int q = static_cast<int>(arcoef(orderrow, i));
    for (int j = 1; j <= q; ++j) c[static_cast<std::size_t>(j - 1)] = arcoef(j, i);
    const std::span<const float> cs(c);
    kernel::uwrite(series::luout, line,
                   {i, st.idents[static_cast<std::size_t>(i - 1)], q, arcoef(rsqrow, i),
                    cs.subspan(0, static_cast<std::size_t>(std::min(q, 5)))});
    if (q > 5) kernel::uwrite(series::luout, more, {cs.subspan(5, static_cast<std::size_t>(q - 5))});
  }
}

void coefficient_summary(kernel::MatView<float> arcoef, int nser, int maxorder, int method, int serorder,
                         std::span<float> work) {
  static const Layout plain("(/t2,'|------------- summary statistics for ', 'autoregressive coefficients -------------|'/)");
  static const Layout robust("(/t2,'|---------- summary statistics for ', 'robust autoregressive coefficients ---------|'/)");
  static const Layout aichead("(t25,'order     rsq')");
  static const Layout aicrow("(t4,a,t25,i3,2x,f8.3)");
  static const Layout head("(t25,'order     rsq     t-1     t-2     ', 't-3   .....    t-ip')");
  static const Layout row("(t4,a,t25,i3,2x,6f8.3)");
  static const Layout more("(t39,5f8.3)");
  static const char* const labels[8] = {"arithmetic mean", "standard deviation", "median", "interquartile range",
                                        "minimum value", "lower hinge", "upper hinge", "maximum value"};
  auto item = [&](int r) {
    for (int i = 1; i <= nser; ++i) work[static_cast<std::size_t>(i - 1)] = arcoef(r, i);
    Summary s = summarize(work, nser);
    s[1] = std::max(s[1], 0.0f);  // an undefined deviation (-99) shows as 0
    return s;
  };
  kernel::uwrite(series::luout, method == 1 ? plain : robust);
  const Summary order = item(orderrow), rsq = item(rsqrow);
  if (serorder < 0) {
    kernel::uwrite(series::luout, aichead);
    for (int k = 0; k < 8; ++k)
      kernel::uwrite(series::luout, aicrow, {labels[k], whole(order[static_cast<std::size_t>(k)], k, true), rsq[static_cast<std::size_t>(k)]});
    return;
  }
  const int nc = std::max(maxorder, 0);
  std::array<Summary, poolmax> coef{};
  for (int j = 1; j <= nc; ++j) coef[static_cast<std::size_t>(j - 1)] = item(j);
  kernel::uwrite(series::luout, head);
  std::array<float, poolmax> v{};
  for (int k = 0; k < 8; ++k) {
    for (int j = 1; j <= nc; ++j) v[static_cast<std::size_t>(j - 1)] = coef[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(k)];
    const std::span<const float> vs(v);
    kernel::uwrite(series::luout, row,
                   {labels[k], whole(order[static_cast<std::size_t>(k)], k, false), rsq[static_cast<std::size_t>(k)],
                    vs.subspan(0, static_cast<std::size_t>(std::min(nc, 5)))});
    if (nc > 5) kernel::uwrite(series::luout, more, {vs.subspan(5, static_cast<std::size_t>(nc - 5))});
  }
}

// Residual indices of every series with their statistics (serstats 1-7).
void residual_indices(kernel::MatView<float> serstats, int nser, bool listing) {
  static const Layout heading("(/t2,'|------------------- statistics of ', 'prewhitened tree-ring data -----------------|')");
  static const Layout head("(/t2,'series   ident   frst   last   ', 'year    mean   stdev   skew   kurt   sens   ac(1)')");
  static const Layout line("(t2,i5,2x,a8,i6,2i7,2f8.3,3f7.3,f8.3)");
  auto& st = series::store();
  const int first = st.detail(nser + 1, series::ify);
  if (listing) kernel::uwrite(series::luout, heading);
  for (int i = 1; i <= nser; ++i) {
    const int f = st.detail(i, series::ify), l = st.detail(i, series::ily), n = l - f + 1;
    float* x = &st.xser(f - first + 1, i);
    for (int t = 0; t < n; ++t) x[t] = std::max(x[t] + 1.0f, 0.0f);
    float ave, adev, sdev, var, skew, kurt, sens, ac1;
    kernel::moment(std::span<const float>(x, static_cast<std::size_t>(n)), n, ave, adev, sdev, var, skew, kurt, sens, ac1);
    const std::array<float, 7> s{static_cast<float>(n), ave, sdev, skew, kurt, sens, ac1};
    for (int k = 1; k <= 7; ++k) serstats(i, k) = s[static_cast<std::size_t>(k - 1)];
    if (!listing) continue;
    if (i == 1 || i % group == 0) kernel::uwrite(series::luout, head);
    kernel::uwrite(series::luout, line,
                   {i, st.idents[static_cast<std::size_t>(i - 1)], f, l, n, ave, sdev, skew, kurt, sens, ac1});
  }
}

void residual_summary(kernel::MatView<float> serstats, int nser, std::span<float> work) {
  static const Layout heading("(/t2,'|------------- summary of prewhitened ', 'tree-ring series statistics -------------|'/)");
  static const Layout head("(t33,'year    mean   stdev   skew   kurt   sens   ', 'ac(1)')");
  static const Layout row("(t2,a,t33,i4,2f8.3,3f7.3,f8.3)");
  static const char* const labels[8] = {"arithmetic mean", "standard deviation", "median (50th quantile)",
                                        "interquartile range", "minimum value", "lower hinge (25th quantile)",
                                        "upper hinge (75th quantile)", "maximum value"};
  std::array<Summary, 7> col{};
  for (int k = 1; k <= 7; ++k) {
    for (int i = 1; i <= nser; ++i) work[static_cast<std::size_t>(i - 1)] = serstats(i, k);
    col[static_cast<std::size_t>(k - 1)] = summarize(work, nser);
  }
  kernel::uwrite(series::luout, heading);
  kernel::uwrite(series::luout, head);
  for (std::size_t r = 0; r < 8; ++r)
    kernel::uwrite(series::luout, row,
                   {labels[r], whole(col[0][r], static_cast<int>(r), true), col[1][r], col[2][r], col[3][r], col[4][r],
                    col[5][r], col[6][r]});
}

}  // namespace

OrderRule order_rule(int v, int pooled) {
  if (v == 0) return {1, pooled + 1};
  if (v < 0) return {v, aicc_maxp};
  return {1, v + 1};
}

void armod(kernel::MatView<float> crntab, std::span<float> w1, std::span<float> w2, std::span<float> w3,
           std::span<float> w4, std::span<float> w5, std::span<float> w6, kernel::MatView<float> arcoef, int p,
           kernel::MatView<float> serstats) {
  static const Layout start("(/1x,'calculate individual series autoregressions'/)");
  static const Layout plainhead("(/t2,'|---------------- individual series ', 'autoregressive coefficients ---------------|')");
  static const Layout robusthead("(/t2,'|------------ individual series robust ', 'autoregressive coefficients ------------|')");
  static const Layout toohigh("(1x,'*** series ',a8,': order option',i4,' above 10; the order option',i4,' is used')");
  auto& st = series::store();
  const auto& opt = options::table();
  const int method = opt[options::armethod], serorder = opt[options::serorder], printout = opt[options::printout];
  const std::string& bm = driver::commands().batchmode;
  const bool batch = !bm.empty() && (bm[0] == 'y' || bm[0] == 'Y');
  const int nser = st.nseries;
  for (auto w : {w2, w3, w4, w5, w6}) kernel::need_capacity(w.size(), kernel::maxlen, "armod", "work values");
  kernel::need_capacity(w1.size(), kernel::maxlen, "armod", "work values");

  kernel::uwrite(kernel::console_out, start);
  if (printout > 1) kernel::uwrite(series::luout, method == 1 ? plainhead : robusthead);
  const OrderRule rule = order_rule(serorder, p);
  int maxorder = kernel::end_marker;

  // The outlier columns start from 0 in every year of the data set; the
  // robust methods keep books on their outliers.
  const int first = st.detail(nser + 1, series::ify);
  const bool robust = method == 2 || method == 3;
  outstart(crntab);

  std::array<float, aicc_maxp> phi{};
  for (int i = 1; i <= nser; ++i) {
    OrderRule r = rule;
    if (batch) {
      const int v = st.detail(i, series::ips);
      if (v > poolmax) kernel::uwrite(kernel::console_out, toohigh, {st.idents[static_cast<std::size_t>(i - 1)], v, serorder});
      else r = order_rule(v, p);
    }
    const int f = st.detail(i, series::ify), n = st.detail(i, series::ily) - f + 1;
    std::span<float> x(&st.xser(f - first + 1, i), static_cast<std::size_t>(n));
    int q = 0;
    float rsq = 0.0f;
    robar(x, n, w1, w2, w3, w4, w5, r.maxp, r.fixed, phi, q, rsq, static_cast<int>(w1.size()));
    if (robust) outseries(i, crntab, w1, w2, w3, w4, w5, w6);
    for (int j = 1; j <= poolmax; ++j) arcoef(j, i) = j <= q ? phi[static_cast<std::size_t>(j - 1)] : 0.0f;
    arcoef(rsqrow, i) = rsq;
    arcoef(orderrow, i) = static_cast<float>(q);
    maxorder = std::max(maxorder, q);
    st.detail(i, series::ips) = serorder;
    if (robust) outrecord(i, w3);
  }
  outclose(crntab, w5, w6);

  if (printout > 1) coefficient_table(arcoef, nser);
  coefficient_summary(arcoef, nser, maxorder, method, serorder, w4);
  residual_indices(serstats, nser, printout > 1);
  residual_summary(serstats, nser, w4);
}

}  // namespace autoregression
