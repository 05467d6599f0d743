// armod: the per-series autoregressive stage: every series' model, its
// residual indices and the summaries of both.
#include "autoregression/armod.h"

#include <algorithm>
#include <array>
#include <string>

#include "autoregression/arreport.h"
#include "autoregression/pool.h"
#include "autoregression/robar.h"
#include "kernel/capacity.h"
#include "kernel/consts.h"
#include "kernel/mfs.h"
#include "kernel/moment.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/store.h"

namespace autoregression {

namespace {

// Also sizes the coefficient buffer in armod, so robar has room for one order more than the
// poolmax (10) coefficient rows that arcoef keeps.
constexpr int aicc_maxp = poolmax + 1;  // the AICc choice looks one order beyond 10
// The arcoef rows that follow the coefficient rows 1..poolmax; arreport.cpp uses the same row
// numbers, so both must change together.
constexpr int rsqrow = 11, orderrow = 12;

// moment supplies the mean and standard deviation, mfs the median, H-spread, extremes and hinges;
// they are placed in Summary's row order, with index 1 the deviation.
Summary summarize(std::span<float> work, int n) {
  float ave, adev, sdev, var, skew, kurt, sens, ac1;
  kernel::moment(work, n, ave, adev, sdev, var, skew, kurt, sens, ac1);
  float median, uhinge, lhinge, hspread, xmin, xmax;
  kernel::mfs(work, n, median, uhinge, lhinge, hspread, xmin, xmax);
  return {ave, sdev, median, hspread, xmin, lhinge, uhinge, xmax};
}

// The summary of row r of a table (column i = series i) through work.
template <class Row>
Summary summarize_row(Row at, int nser, std::span<float> work) {
  // Copies the row into the first nser entries of work, so the kernel routines see one contiguous
  // array of one value per series.
  const kernel::VecView<float> w{work.data(), nser};
  for (int i = 1; i <= nser; ++i) w(i) = at(i);
  return summarize(work, nser);
}

CoefSummaries coefficient_summaries(kernel::MatView<float> arcoef, int nser, int maxorder, int serorder,
                                    std::span<float> work) {
  // Summarizes arcoef row r across all series; only the standard deviation (index 1) is clamped,
  // so the other seven statistics pass through unchanged.
  auto item = [&](int r) {
    Summary s = summarize_row([&](int i) { return arcoef(r, i); }, nser, work);
    s[1] = std::max(s[1], 0.0f);  // an undefined deviation (-99) shows as 0
    return s;
  };
  CoefSummaries s;
  s.order = item(orderrow);
  s.rsq = item(rsqrow);
  // With the AICc choice only the order and r-squared summaries are filled and ncoef stays 0,
  // matching coefficient_summary, which prints only those two columns when serorder < 0.
  if (serorder < 0) return s;
  // The highest order fitted by any series; clamping at 0 keeps a maxorder still at its start
  // value (nser = 0) from giving a negative count, so the loop below is then empty.
  s.ncoef = std::max(maxorder, 0);
  const auto coef = kernel::vec(s.coef);
  for (int j = 1; j <= s.ncoef; ++j) coef(j) = item(j);
  return s;
}

// Residual indices of every series (+1, negatives raised to 0) with their
// statistics (serstats 1-7).
void residual_indices(series::Tsi1& st, kernel::MatView<float> serstats, int nser) {
  // Row nser+1 holds the data set's span; series i starts at xser row f - first + 1, e.g. first
  // 1850 and f 1901 give row 52.
  const int first = st.detail(nser + 1, series::ify);
  for (int i = 1; i <= nser; ++i) {
    const int f = st.detail(i, series::ify), l = st.detail(i, series::ily), n = l - f + 1;
    const kernel::VecView<float> x{&st.xser(f - first + 1, i), n};
    // Overwrites the store in place: a residual of -0.3 becomes 0.7, one of -1.4 becomes 0.
    for (float& v : x) v = std::max(v + 1.0f, 0.0f);
    float ave, adev, sdev, var, skew, kurt, sens, ac1;
    kernel::moment(std::span<const float>(x.data(), static_cast<std::size_t>(n)), n, ave, adev, sdev, var, skew, kurt,
                   sens, ac1);
    // Element order is the serstats column order 1-7, with the year count stored as a float.
    std::array<float, 7> s{static_cast<float>(n), ave, sdev, skew, kurt, sens, ac1};
    const auto stats = kernel::vec(s);
    for (int k = 1; k <= 7; ++k) serstats(i, k) = stats(k);
  }
}

std::array<Summary, 7> residual_summaries(kernel::MatView<float> serstats, int nser, std::span<float> work) {
  std::array<Summary, 7> cols{};
  const auto col = kernel::vec(cols);
  for (int k = 1; k <= 7; ++k)
    col(k) = summarize_row([&](int i) { return serstats(i, k); }, nser, work);
  return cols;
}

// The order rule of series i: the data file's, or in batch mode its own `ips`.
OrderRule series_rule(series::Tsi1& st, int i, const OrderRule& rule, bool batch, int serorder, int p) {
  if (!batch) return rule;
  const int v = st.detail(i, series::ips);
  // Any ips up to poolmax, zero and negatives included, gives the series its own rule; a larger
  // one is reported and falls back to the shared rule.
  if (v <= poolmax) return order_rule(v, p);
  order_too_high(kernel::vec(st.idents)(i), v, serorder);
  return rule;
}

}  // namespace

// For example, v 0 with pooled 3 gives {1, 4}; v -2 gives {-2, 11}; v 4 gives {1, 5}. maxp is
// always one above the order or order limit.
OrderRule order_rule(int v, int pooled) {
  if (v == 0) return {1, pooled + 1};
  if (v < 0) return {v, aicc_maxp};
  return {1, v + 1};
}

void armod(series::Tsi1& st, const options::Icommands& opt, driver::Commands& cmd, bool batch, OutBooks& books,
           kernel::MatView<float> crntab, const ArVectors& w, kernel::MatView<float> arcoef, int p,
           kernel::MatView<float> serstats) {
  const int method = opt[options::armethod], serorder = opt[options::serorder], printout = opt[options::printout];
  const int nser = st.nseries;
  // Each work vector must hold at least maxlen values before any series is fitted.
  for (auto v : {w.w2, w.w3, w.w4, w.w5, w.w6}) kernel::need_capacity(v.size(), kernel::maxlen, "armod", "work values");
  kernel::need_capacity(w.w1.size(), kernel::maxlen, "armod", "work values");

  armod_start(method, printout);
  const OrderRule rule = order_rule(serorder, p);
  int maxorder = kernel::end_marker;

  // The outlier columns start from 0 in every year of the data set; the
  // robust methods keep books on their outliers.
  const int first = st.detail(nser + 1, series::ify);
  const bool robust = method == 2 || method == 3;
  // Must run before the loop: it zeroes the year-table outlier columns and, for the robust
  // methods, opens both scratch files that outrecord writes to.
  outstart(books, st, opt, cmd, crntab);

  std::array<float, aicc_maxp> phis{};
  const auto phi = kernel::vec(phis);
  for (int i = 1; i <= nser; ++i) {
    const OrderRule r = series_rule(st, i, rule, batch, serorder, p);
    const int f = st.detail(i, series::ify), n = st.detail(i, series::ily) - f + 1;
    // A view of series i's own years in column i of the store; robar works on these values in
    // place.
    std::span<float> x(&st.xser(f - first + 1, i), static_cast<std::size_t>(n));
    int q = 0;
    float rsq = 0.0f;
    robar(method, x, n, w.w1, w.w2, w.w3, w.w4, w.w5, r.maxp, r.fixed, phis, q, rsq, static_cast<int>(w.w1.size()));
    // Runs right after robar, while w1-w6 still hold this series' results (w3 the outlier series
    // that outseries edits).
    if (robust) outseries(books, st, cmd, i, crntab, w.w1, w.w2, w.w3, w.w4, w.w5, w.w6);
    // Coefficients above the order are written as 0, so every column of arcoef is complete
    // whatever q was.
    for (int j = 1; j <= poolmax; ++j) arcoef(j, i) = j <= q ? phi(j) : 0.0f;
    arcoef(rsqrow, i) = rsq;
    arcoef(orderrow, i) = static_cast<float>(q);
    maxorder = std::max(maxorder, q);
    // Overwritten only after series_rule has read it for this series.
    st.detail(i, series::ips) = serorder;
    if (robust) outrecord(st, i, w.w3);
  }
  // Reads the outlier series into the store for plotting and saving, then reads the residuals back
  // from res.tmp, so the store again holds residuals before residual_indices.
  outclose(books, st, opt, cmd, crntab, w.w5, w.w6);

  if (printout > 1) coefficient_table(st.idents, arcoef, nser);
  // w4 is free again after the loop and serves as scratch for the summaries.
  coefficient_summary(method, serorder, coefficient_summaries(arcoef, nser, maxorder, serorder, w.w4));
  // Must follow outclose, since it rewrites the residuals that outclose restored into the store.
  residual_indices(st, serstats, nser);
  if (printout > 1) residual_listing(st, serstats, nser);
  residual_summary(residual_summaries(serstats, nser, w.w4));
}

}  // namespace autoregression
