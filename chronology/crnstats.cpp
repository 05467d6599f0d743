// crnstats: the statistics tables of a mean chronology in the report.
#include <algorithm>
#include <array>
#include <vector>

#include "chronology/crnreport.h"
#include "kernel/acf.h"
#include "kernel/layout.h"
#include "kernel/memcof.h"
#include "kernel/mfs.h"
#include "kernel/moment.h"
#include "kernel/pearsn.h"
#include "kernel/units.h"
#include "state/logunits.h"
#include "state/store.h"

namespace chronology {

using kernel::Layout;

namespace {

constexpr int nlags = 10;       // lags of the autocorrelation table
constexpr int maxorder = 10;    // highest autoregressive order of the model table
constexpr float maxgain = 9999.0f;  // the largest gain the table shows

int kindrow(char kind) {
  switch (kind) {
    case 's': return 1;
    case 'r': return 2;
    case 'b': return 3;
    default: return 0;
  }
}

void statistics_heading(int meanchron, char kind) {
  static const char* const gauss[] = {
      "|---------------- gaussian mean raw data chronology statistics ----------------|",
      "|---------------- gaussian mean standard chronology statistics ----------------|",
      "|---------------- gaussian mean residual chronology statistics ----------------|",
      "|-------------- gaussian mean age-aligned chronology statistics ---------------|"};
  static const char* const robust[] = {
      "|----------------- robust mean raw data chronology statistics -----------------|",
      "|----------------- robust mean standard chronology statistics -----------------|",
      "|----------------- robust mean residual chronology statistics -----------------|",
      "|--------------- robust mean age-aligned chronology statistics ----------------|"};
  static const char* const quant[] = {
      "th quantile raw data chronology statistics ----------------|",
      "th quantile standard chronology statistics ----------------|",
      "th quantile residual chronology statistics ----------------|",
      "th quantile age-aligned chronology statistics --------------|"};
  static const Layout line("(/1x,a)");
  static const Layout qline("(/1x,'|--------------- ',i3,a)");
  const int k = kindrow(kind);
  if (meanchron == 1) kernel::uwrite(series::luout, line, {gauss[k]});
  else if (meanchron == 2) kernel::uwrite(series::luout, line, {robust[k]});
  else if (meanchron < 0) kernel::uwrite(series::luout, qline, {-meanchron, quant[k]});
}

}  // namespace

void moments_table(std::span<const float> chron, std::span<const int> depth, int first, int nyrs) {
  static const Layout head(
      "(/2x,'first    last    total    mean    stdrd    skew    kurtosis    mean    serial'"
      "/3x,'year    year    years   index     dev     coeff     coeff     sens     corr')");
  static const Layout shortspan("(i7,i8,i8,1x,2f8.3,f9.3,f11.3,2f9.3)");
  static const Layout longspan("(i7,i8,i9,2f8.3,f9.3,f11.3,2f9.3)");
  float ave, adev, sdev, var, skew, kurt, sens, ac1;
  kernel::moment1(chron, depth, nyrs, ave, adev, sdev, var, skew, kurt, sens, ac1);
  kernel::uwrite(series::luout, head);
  kernel::uwrite(series::luout, nyrs < 1000 ? shortspan : longspan,
                 {first, first + nyrs - 1, nyrs, ave, sdev, skew, kurt, sens, ac1});
}

namespace {

void mean_versus_scale(const CrnStats& c) {
  static const Layout head(
      "(/2x,'mean indices vs their standard deviations       robust mean efficiency results'"
      "/1x,'     correlation    slope    intercept             # improved    # unimproved')");
  static const Layout line("(f13.3,f13.3,f11.3,i23,i15)");
  float r = 0, a = 0, b = 0;
  if (series::store().nseries >= 2) kernel::pearsn1(c.chron, c.sd, c.depth, c.nyrs, r, a, b);
  kernel::uwrite(series::luout, head);
  kernel::uwrite(series::luout, line, {r, b, a, c.ngain, c.nloss});
}

// One line of five-number summary with the hinge spread.
void summary_line(const Layout& l, std::span<float> x, int n, float cap) {
  float median, uhinge, lhinge, hspread, xmin, xmax;
  kernel::mfs(x, n, median, uhinge, lhinge, hspread, xmin, xmax);
  kernel::uwrite(series::luout, l, {median, hspread, xmin, lhinge, uhinge, std::min(xmax, cap)});
}

void gain_and_loss(const CrnStats& c) {
  static const Layout gainhead(
      "(/1x,'|---------------- robust mean efficiency gain and loss results ----------------|'"
      "//3x,'median      interquartile      minimum       lower       upper       maximum'"
      "/3x,' gain           range            gain        hinge       hinge         gain')");
  static const Layout losshead(
      "(/3x,'median      interquartile      minimum       lower       upper       maximum'"
      "/3x,' loss           range            loss        hinge       hinge         loss')");
  static const Layout line("(f8.2,f16.2,f16.2,f13.2,f12.2,f13.2)");
  // An empty list has no summary: mfs marks every figure -99 (undefined).
  kernel::uwrite(series::luout, gainhead);
  summary_line(line, c.gain, c.ngain, maxgain);
  kernel::uwrite(series::luout, losshead);
  summary_line(line, c.loss, c.nloss, 1.0e30f);
}

void segment_lengths(const CrnStats& c) {
  static const Layout head(
      "(/1x,'|--------------------- segment length summary statistics ----------------------|'"
      "//3x,'median      interquartile      minimum       lower       upper       maximum'"
      "/3x,'length          range           length       hinge       hinge        length')");
  static const Layout line("(f9.0,f15.0,f16.0,f13.0,f12.0,f14.0)");
  auto& st = series::store();
  const int n = st.nseries;
  for (int j = 1; j <= n; ++j)
    c.w1[static_cast<std::size_t>(j - 1)] = static_cast<float>(st.detail(j, series::ily) - st.detail(j, series::ify) + 1);
  kernel::uwrite(series::luout, head);
  summary_line(line, c.w1, n, 1.0e30f);
}

void autocorrelations(const CrnStats& c) {
  static const char* const heads[] = {
      "|----------- raw data chronology auto and partial autocorrelations ------------|",
      "|----------- standard chronology auto and partial autocorrelations ------------|",
      "|----------- residual chronology auto and partial autocorrelations ------------|"};
  acf_table(heads[std::min(kindrow(c.kind), 2)], c.chron, c.depth, c.nyrs, c.w1);
}

void autoregression(const CrnStats& c) {
  static const char* const heads[] = {
      "|------------------ raw data chronology autoregressive model ------------------|",
      "|------------------ standard chronology autoregressive model ------------------|",
      "|------------------ residual chronology autoregressive model ------------------|"};
  const char letter = c.letter == 's' || c.letter == 'r' || c.letter == 'n' ? c.letter : c.kind;
  armodel_table(heads[std::min(kindrow(letter), 2)], c.chron, c.depth, c.nyrs, maxorder + 1, 0, c.w1, c.w2, c.w3);
}

}  // namespace

void acf_table(const char* heading, std::span<const float> chron, std::span<const int> depth, int nyrs,
               std::span<float> work) {
  static const Layout head("(/1x,a//1x,'lag',t16,'t-1    t-2    t-3    t-4    t-5    t-6    t-7    t-8    t-9   t-10')");
  static const Layout line("(1x,a,t12,10f7.3)");
  std::array<float, nlags + 1> ac{}, pac{}, se{};
  // the routine standardizes its input for a while: give it a copy
  std::copy_n(chron.begin(), nyrs, work.begin());
  kernel::acf1(work, depth, nyrs, nlags, ac, pac, se);
  kernel::uwrite(series::luout, head, {heading});
  kernel::uwrite(series::luout, line, {"acf", std::span<const float>(ac.data(), nlags)});
  kernel::uwrite(series::luout, line, {"pacf", std::span<const float>(pac.data(), nlags)});
  kernel::uwrite(series::luout, line, {"95% c.l.", std::span<const float>(se.data(), nlags)});
}

void armodel_table(const char* heading, std::span<const float> chron, std::span<const int> depth, int nyrs, int maxp,
                   int fixed, std::span<float> w1, std::span<float> w2, std::span<float> w3) {
  static const Layout head("(/1x,a//1x,'ord    rsq    t-1    t-2    t-3    t-4    t-5    t-6    t-7    t-8    t-9   t-10')");
  static const Layout line("(1x,i2,1x,11f7.3)");
  std::array<float, maxorder + 1> phi{}, kept{};
  std::copy_n(chron.begin(), nyrs, w1.begin());
  int p = 0;
  float rsq = 0;
  kernel::memcof1(w1, depth, nyrs, std::min(maxp, maxorder + 1), p, rsq, phi, fixed, w2, w3, kept);
  kernel::uwrite(series::luout, head, {heading});
  kernel::uwrite(series::luout, line, {p, rsq, std::span<const float>(phi.data(), static_cast<std::size_t>(p))});
}

void crnstats(const CrnStats& c) {
  statistics_heading(c.meanchron, c.kind);
  moments_table(c.chron, c.depth, c.first, c.nyrs);
  if (c.meanchron == 1 || c.meanchron == 2) mean_versus_scale(c);
  if (c.meanchron == 2) gain_and_loss(c);
  if (c.kind == 'b') return;
  if (c.letter == 'n') segment_lengths(c);
  autocorrelations(c);
  autoregression(c);
}

}  // namespace chronology
