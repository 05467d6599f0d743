// crnreport: the console lines and the report section of the chronology
// stage: the long listing of a mean chronology, one line per year with a text
// bar of the year's mean, the variance stabilization, and the statistics
// tables.
#include "chronology/crnreport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/spline.h"
#include "kernel/matview.h"
#include "kernel/units.h"
#include "chronology/steps.h"
#include "plots/pltdec1.h"
#include "state/logunits.h"

namespace chronology {

using kernel::Layout;

namespace {

constexpr int barlen = 32;  // characters of the bar

// Name of the chronology in the listing heading, by kind.
const char* listname(char kind) {
  switch (kind) {
    case 's': return "standard chronology";
    case 'r': return "residual chronology";
    case 'b': return "age-aligned chronology";
    default: return "raw data chronology";
  }
}

// Returns nullptr for meanchron 0 or above 2, so robsum_start writes no line for those methods.
const char* method_word(int meanchron) {
  if (meanchron == 1) return "gaussian";
  if (meanchron == 2) return "robust";
  if (meanchron < 0) return "quantile";
  return nullptr;
}

// These names are longer than listname's and appear only on robsum_start's console line.
const char* console_name(char kind) {
  switch (kind) {
    case 's': return "standard tree-ring chronology";
    case 'r': return "residual tree-ring chronology";
    case 'b': return "age-aligned rcs chronology";
    default: return "raw data chronology";
  }
}

}  // namespace

void robsum_start(int meanchron, char kind) {
  static const Layout calc("(/1x,'calculate the ',a,1x,a)");
  if (const char* word = method_word(meanchron))
    kernel::uwrite(kernel::console_out, calc, {word, console_name(kind)});
}

void spline_singular() { kernel::say(kernel::spline_singular_line); }

void robsum_progress(int year) {
  static const Layout progress("(4x,'year: ',i6)");
  kernel::uwrite(kernel::console_out, progress, {year});
}

// The 1000 matches the series one weights scratch record carries. Beyond it, wgtstart turns the
// weights off and returns false.
void weights_refused() {
  static const Layout refused("(/1x,'*** biweight weights not kept: ',a)");
  kernel::uwrite(kernel::console_out, refused, {"more than 1000 series"});
}

// On the index scale each column is 3/31, so 0, 1 and 2 fall on columns 2, 12 and 22, where crnbar
// puts its ':' marks. Measurement stages take the narrowest scale that still covers maxmean. For
// example, maxmean 1.2 skips the 0.2 and 0.5 scales and takes 3/31 per column, so that 1.2 lands
// on column lround(1.5 + 12.4) = 14.
BarScale barscale(char letter, float maxmean) {
  if (letter != 'n') return {3.0f / 31.0f, "0----:----1----:----2--->", true};
  if (maxmean <= 0.2f) return {0.3f / 31.0f, "0-------0.1-------0.2--->", false};
  if (maxmean <= 0.5f) return {1.5f / 31.0f, "0----:---1/2---:----1--->", false};
  if (maxmean <= 2.0f) return {3.0f / 31.0f, "0----:----1----:----2--->", false};
  return {6.0f / 31.0f, "0----1----2----3----4--->", false};
}

// Builds a 32-column bar whose mean column holds the year's last digit, with dashes filling toward
// a base column.
std::string crnbar(const BarScale& scale, int year, float mean) {
  std::string text(barlen, ' ');
  const kernel::VecView<char> at{text.data(), barlen};
  if (scale.index) at(2) = at(12) = at(22) = ':';
  // bar column nint(1.5 + v/w), at most 32 (and at least 1 for a value below 0)
  long p = std::lround(1.5f + mean / scale.width);
  // A mean beyond the scale is clamped to column 32. For example, 4 on the index scale gives
  // lround(1.5 + 41.3) = 43, which is drawn at 32. Negative means are drawn at column 1.
  p = std::max(1L, std::min(p, static_cast<long>(barlen)));
  const int col = static_cast<int>(p);
  // abs turns the negative remainder of a negative year into a digit from 0 to 9.
  at(col) = static_cast<char>('0' + std::abs(year % 10));
  // Raw bars grow from column 2, which becomes ':' as the base once the mean lies past it. At col
  // 2 the digit itself stays.
  if (!scale.index) {
    for (int k = 2; k <= col - 1; ++k) at(k) = '-';
    if (col > 2) at(2) = ':';
  } else if (col < 12) {
    for (int k = col + 1; k <= 11; ++k) at(k) = '-';
  } else {
    for (int k = 13; k <= col - 1; ++k) at(k) = '-';
  }
  return text;
}

void crnhead(int meanchron, char kind, const BarScale& scale) {
  static const Layout gauss("(/t10,'gaussian mean ',a)");
  static const Layout robust("(/t11,'robust mean ',a)");
  static const Layout quant("(/t11,i3,'th quantile ',a)");
  static const Layout units("(t61,'measurement units')");
  static const Layout indices("(t64,'indices')");
  static const Layout header("(1x,' year   cores   mean   std dev   std err    eff  iter  ',a)");
  const int u = series::luout;
  // Negative meanchron is the quantile, printed as -meanchron. Values 0 and above 2 write no title
  // line.
  if (meanchron == 1) kernel::uwrite(u, gauss, {listname(kind)});
  else if (meanchron == 2) kernel::uwrite(u, robust, {listname(kind)});
  else if (meanchron < 0) kernel::uwrite(u, quant, {-meanchron, listname(kind)});
  // Kinds n and b are in measurement units, the others in indices.
  kernel::uwrite(u, kind == 'n' || kind == 'b' ? units : indices);
  kernel::uwrite(u, header, {scale.ruler});
}

void crnline(const BarScale& scale, int year, int n, float mean, float s, float se, float eff, int iter) {
  static const Layout line("(1x,i5,i7,f8.3,f9.3,f10.3,f8.3,i5,2x,a)");
  kernel::uwrite(series::luout, line, {year, n, mean, s, se, eff, iter, crnbar(scale, year, mean)});
}

namespace {

// Block length of the report's text plots by the chronology's length.
int block_length(int nyrs) {
  // Longer chronologies get coarser blocks. For example, 300 years take blocks of 10, and 1500
  // years take blocks of 50.
  if (nyrs <= 100) return 5;
  if (nyrs <= 500) return 10;
  if (nyrs <= 1000) return 20;
  if (nyrs <= 2000) return 50;
  return 100;
}

// Text plots appear only when printout is above this level, that is, from 4.
constexpr int textplots = 3;  // printout level from which the text plots are written

void stabilization_plot(std::span<const float> w8, std::span<const float> w9, std::span<const float> chron, int first,
                        int nyrs) {
  plots::pltdec1(w8.data(), w9.data(), chron.data(), nyrs, first, block_length(nyrs), series::luout, 4, 0);
}

}  // namespace

void stabilization_before(int code, float rbar, int printout, std::span<const float> w8, std::span<const float> w9,
                          std::span<const float> chron, int first, int nyrs) {
  static const Layout briffa("(/t12,'*** variance stabilized with briffa rbar-weighted method ***')");
  static const Layout notdone("(/t11,'*** briffa rbar-weighted stabilization not done: rbar.lt.0 ***')");
  static const Layout splined("(/t18,'*** variance stabilized with spline curve fit ***')");
  static const Layout before("(/t19,'*** series before variance stabilization ***')");
  // The naming line needs only a positive printout, while the plot below needs printout above
  // textplots.
  if (printout > 0) {
    // code 2 runs the rbar weighting and is reported as such
    if (rbar_weighted(code)) kernel::uwrite(series::luout, rbar >= 0 ? briffa : notdone);
    else kernel::uwrite(series::luout, splined);
  }
  if (printout > textplots) {
    kernel::uwrite(series::luout, before);
    stabilization_plot(w8, w9, chron, first, nyrs);
  }
}

void stabilization_after(int code, int stiff, int printout, std::span<const float> w8, std::span<const float> w9,
                         std::span<const float> chron, int first, int nyrs) {
  static const Layout after("(//t14,'*** curve fit and series after variance stabilization ***')");
  static const Layout used("(t25,'spline curve fit used: ',i5,'  years')");
  // Below printout 4 nothing after the stabilization is written, not even the heading.
  if (printout <= textplots) return;
  kernel::uwrite(series::luout, after);
  if (rbar_weighted(code)) {
    // the rbar weighting shows a curve of ones (its n' values are not a curve)
    const std::vector<float> ones(w9.size(), 1.0f);
    stabilization_plot(w8, ones, chron, first, nyrs);
  } else {
    // Only the spline case reports its cutoff stiff, in years.
    kernel::uwrite(series::luout, used, {stiff});
    stabilization_plot(w8, w9, chron, first, nyrs);
  }
}

namespace {

// summary_line caps only the maximum. The loss and segment tables pass 1e30, which leaves their
// maximum as it is.
constexpr float maxgain = 9999.0f;  // the largest gain the table shows

// These are rows of the heading tables: 0 raw, 1 standard, 2 residual, 3 age-aligned. Any unlisted
// kind falls to raw.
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
  // qline supplies the leading dashes and -meanchron as i3 in front of these tails.
  static const char* const quant[] = {
      "th quantile raw data chronology statistics ----------------|",
      "th quantile standard chronology statistics ----------------|",
      "th quantile residual chronology statistics ----------------|",
      "th quantile age-aligned chronology statistics --------------|"};
  static const Layout line("(/1x,a)");
  static const Layout qline("(/1x,'|--------------- ',i3,a)");
  const int k = kindrow(kind);
  // meanchron 0 or above 2 writes no heading, although the tables still follow.
  if (meanchron == 1) kernel::uwrite(series::luout, line, {gauss[k]});
  else if (meanchron == 2) kernel::uwrite(series::luout, line, {robust[k]});
  else if (meanchron < 0) kernel::uwrite(series::luout, qline, {-meanchron, quant[k]});
}

void mean_versus_scale(const CrnStats& c, const CrnTables& t) {
  static const Layout head(
      "(/2x,'mean indices vs their standard deviations       robust mean efficiency results'"
      "/1x,'     correlation    slope    intercept             # improved    # unimproved')");
  static const Layout line("(f13.3,f13.3,f11.3,i23,i15)");
  kernel::uwrite(series::luout, head);
  // r, b, a follow the header's order of correlation, slope, intercept. crnstats leaves all three
  // at 0 when the store has fewer than two series.
  kernel::uwrite(series::luout, line, {t.r, t.b, t.a, c.ngain, c.nloss});
}

// One line of five-number summary with the hinge spread.
void summary_line(const Layout& l, const FiveNum& f, float cap) {
  // The cap applies to the maximum alone. An empty list's -99 figures pass through min unchanged.
  kernel::uwrite(series::luout, l, {f.median, f.hspread, f.xmin, f.lhinge, f.uhinge, std::min(f.xmax, cap)});
}

void gain_and_loss(const CrnTables& t) {
  static const Layout gainhead(
      "(/1x,'|---------------- robust mean efficiency gain and loss results ----------------|'"
      "//3x,'median      interquartile      minimum       lower       upper       maximum'"
      "/3x,' gain           range            gain        hinge       hinge         gain')");
  static const Layout losshead(
      "(/3x,'median      interquartile      minimum       lower       upper       maximum'"
      "/3x,' loss           range            loss        hinge       hinge         loss')");
  static const Layout line("(f8.2,f16.2,f16.2,f13.2,f12.2,f13.2)");
  kernel::uwrite(series::luout, gainhead);
  summary_line(line, t.gain, maxgain);
  kernel::uwrite(series::luout, losshead);
  summary_line(line, t.loss, 1.0e30f);
}

void segment_lengths(const CrnTables& t) {
  static const Layout head(
      "(/1x,'|--------------------- segment length summary statistics ----------------------|'"
      "//3x,'median      interquartile      minimum       lower       upper       maximum'"
      "/3x,'length          range           length       hinge       hinge        length')");
  static const Layout line("(f9.0,f15.0,f16.0,f13.0,f12.0,f14.0)");
  kernel::uwrite(series::luout, head);
  summary_line(line, t.seglen, 1.0e30f);
}

void autocorrelations(const CrnStats& c, const CrnTables& t) {
  static const char* const heads[] = {
      "|----------- raw data chronology auto and partial autocorrelations ------------|",
      "|----------- standard chronology auto and partial autocorrelations ------------|",
      "|----------- residual chronology auto and partial autocorrelations ------------|"};
  // min keeps the row within the three headings. Kind b never gets here, because crnreport returns
  // first when t.series is false.
  acf_table(heads[std::min(kindrow(c.kind), 2)], t.acf);
}

void autoregression(const CrnStats& c, const CrnTables& t) {
  static const char* const heads[] = {
      "|------------------ raw data chronology autoregressive model ------------------|",
      "|------------------ standard chronology autoregressive model ------------------|",
      "|------------------ residual chronology autoregressive model ------------------|"};
  // the model table of an index chronology is named by the stage letter
  const char letter = c.letter == 's' || c.letter == 'r' || c.letter == 'n' ? c.letter : c.kind;
  // For example, stage letter x with kind s gives row 1, the standard heading.
  armodel_table(heads[std::min(kindrow(letter), 2)], t.ar);
}

}  // namespace

void moments_table(const Moments& m, int first, int nyrs) {
  static const Layout head(
      "(/2x,'first    last    total    mean    stdrd    skew    kurtosis    mean    serial'"
      "/3x,'year    year    years   index     dev     coeff     coeff     sens     corr')");
  // Both forms give the year count nine characters. With the short form it sits one column further
  // left, followed by a blank.
  static const Layout shortspan("(i7,i8,i8,1x,2f8.3,f9.3,f11.3,2f9.3)");
  static const Layout longspan("(i7,i8,i9,2f8.3,f9.3,f11.3,2f9.3)");
  kernel::uwrite(series::luout, head);
  // The last year is first + nyrs - 1, for example first 1700 and 300 years give 1999.
  kernel::uwrite(series::luout, nyrs < 1000 ? shortspan : longspan,
                 {first, first + nyrs - 1, nyrs, m.ave, m.sdev, m.skew, m.kurt, m.sens, m.ac1});
}

void kvl_moments_table(int meanchron, const Moments& m, int first, int nyrs) {
  static const Layout gauss("(/1x,'|---------------- gaussian mean korvel chronology statistics ------------------|')");
  static const Layout robust("(/1x,'|----------------- robust mean korvel chronology statistics -------------------|')");
  static const Layout head(
      "(//2x,'first    last    total    mean    stdrd    skew    kurtosis    mean    serial'"
      "/3x,'year    year    years   index     dev     coeff     coeff     sens     corr')");
  static const Layout line("(i7,i8,i9,2f8.3,f9.3,f11.3,2f9.3)");
  // Any meanchron but 1, quantiles included, gets the robust heading. The line always uses the
  // long-span layout.
  kernel::uwrite(series::luout, meanchron == 1 ? gauss : robust);
  kernel::uwrite(series::luout, head);
  kernel::uwrite(series::luout, line, {first, first + nyrs - 1, nyrs, m.ave, m.sdev, m.skew, m.kurt, m.sens, m.ac1});
}

void acf_table(const char* heading, const Acf& a) {
  static const Layout head("(/1x,a//1x,'lag',t16,'t-1    t-2    t-3    t-4    t-5    t-6    t-7    t-8    t-9   t-10')");
  static const Layout line("(1x,a,t12,10f7.3)");
  kernel::uwrite(series::luout, head, {heading});
  // Only the first nlags entries of each nlags + 1 array are written, lags 1 to 10 in order.
  kernel::uwrite(series::luout, line, {"acf", std::span<const float>(a.ac.data(), nlags)});
  kernel::uwrite(series::luout, line, {"pacf", std::span<const float>(a.pac.data(), nlags)});
  // This row prints the two-standard-error bands under the label 95% c.l.
  kernel::uwrite(series::luout, line, {"95% c.l.", std::span<const float>(a.se.data(), nlags)});
}

void armodel_table(const char* heading, const ArModel& m) {
  static const Layout head("(/1x,a//1x,'ord    rsq    t-1    t-2    t-3    t-4    t-5    t-6    t-7    t-8    t-9   t-10')");
  static const Layout line("(1x,i2,1x,11f7.3)");
  kernel::uwrite(series::luout, head, {heading});
  // Only the p coefficients follow r-squared, so an order of 0 prints just order and r-squared.
  // The layout leaves room for r-squared and up to 10 coefficients.
  kernel::uwrite(series::luout, line, {m.p, m.rsq, std::span<const float>(m.phi.data(), static_cast<std::size_t>(m.p))});
}

// The report runs in this order: heading and moments, then mean versus scale (gaussian and
// robust), then gain and loss (robust). Kind b stops there. Otherwise segment lengths (stage
// letter n), autocorrelations and the model follow.
void crnreport(const CrnStats& c, const CrnTables& t) {
  statistics_heading(c.meanchron, c.kind);
  moments_table(t.moments, c.first, c.nyrs);
  if (t.scale) mean_versus_scale(c, t);
  if (t.efficiency) gain_and_loss(t);
  // t.series is false only for kind b, which therefore gets no segment, autocorrelation or model
  // tables.
  if (!t.series) return;
  if (t.segments) segment_lengths(t);
  autocorrelations(c, t);
  autoregression(c, t);
}

}  // namespace chronology
