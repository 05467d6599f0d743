// detreport: the lines the detrending stage writes to the report and the
// console.
#include "detrend/detreport.h"

#include <algorithm>
#include <vector>

#include "detrend/curveopts.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/spline.h"
#include "kernel/units.h"
#include "state/logunits.h"

namespace detrend::report {

using kernel::Layout;

// The pass number picks the name: 1 gives "first", any other value gives "second". The layout
// writes an empty line before and after the name on the console.
void pass_title(int pass, bool continued) {
  static const Layout conline("(/1x,a/)");
  std::string name = pass == 1 ? "first detrending of individual tree-ring series"
                               : "second detrending of individual tree-ring series";
  if (continued) name += " continued";
  kernel::uwrite(kernel::console_out, conline, {name});
}

// A robdet of 1 picks the plain heading and any other value the robust one. Then come the "option"
// line (followed by an empty line when gap is set), each legend entry indented two columns, and
// the key to the coefficient letters.
void listing_head(int robdet, std::span<const std::string_view> legend, bool gap) {
  static const Layout plain("(/1x,'|--------------- growth curve used for detrending tree-ring data --------------|')");
  // the robust heading in the 80 characters of every heading
  static const Layout robust("(/1x,'|----------- robust growth curve used for detrending tree-ring data -----------|')");
  static const Layout optline("(1x,'  option')");
  static const Layout optgap("(1x,'  option'/)");
  static const Layout line("(2x,a)");
  static const Layout note("(/3x,'(a, b, c are coefficients, d is intercept or asymptote, p is pith offset)')");
  kernel::uwrite(series::luout, robdet == 1 ? plain : robust);
  kernel::uwrite(series::luout, gap ? optgap : optline);
  for (std::string_view l : legend) kernel::uwrite(series::luout, line, {l});
  kernel::uwrite(series::luout, note);
}

// The column titles line up with the coefs layout of listing_line: series number, identifier,
// option, the four coefficients a, b, c, d and the offset p.
void listing_columns() {
  static const Layout listhead(
      "(/1x,'series   ident     option       a           b           c           d         p')");
  kernel::uwrite(series::luout, listhead);
}

// Median, lowess, super smoother and spline fits write one descriptive line and return early. So
// only a model curve can be followed by the failure line and the coefficient line.
void listing_line(int i, const std::string& id, int opt, int asked, int width, int n,
                  std::span<const float, ncoef> coef) {
  static const Layout window("(1x,i5,3x,a8,i4,i5,t38,a)");
  static const Layout spline("(1x,i5,3x,a8,i5,i5,t37,'smoothing spline curve and window width')");
  static const Layout failed("(1x,i5,3x,a8,i7,t28,'--> curve fit option failed and changed to: ',i5)");
  static const Layout coefs("(1x,i5,3x,a8,i7,1x,4f12.6,i8)");
  // The three smoothers print `width` in the same field: a window for median and lowess, and an
  // alpha for the super smoother.
  if (opt == medianflt || opt == lowessflt || opt == supersmooth) {
    const char* text = opt == medianflt ? "median filter curve and window width"
                       : opt == lowessflt ? "lowess robust curve and window width"
                                          : "friedman super smoother curve and alpha";
    kernel::uwrite(series::luout, window, {i, id, opt, width, text});
    return;
  }
  // A spline prints the cutoff that spline_cutoff derives from its option and n, not `width`.
  if (is_spline(opt)) {
    kernel::uwrite(series::luout, spline, {i, id, opt, spline_cutoff(opt, n)});
    return;
  }
  // opt differs from asked when detrend1 fell back, for example asked 1 and fitted 4. The failure
  // line then comes before the coefficient line of the option actually fitted.
  if (opt != asked) kernel::uwrite(series::luout, failed, {i, id, asked, opt});
  // Only options with a pith offset print slot 6, truncated to an integer; the others print 0 in
  // the p column. coef[3] is skipped, so the four coefficients printed are slots 1, 2, 3 and 5.
  const bool offset = opt == negexpany || opt == hugershoff || opt == genexp;
  kernel::uwrite(series::luout, coefs,
                 {i, id, opt, coef[0], coef[1], coef[2], coef[4], offset ? static_cast<int>(coef[5]) : 0});
}

// Two console lines: the series identifier, then the year and the value with three decimals.
void negative_curve(const std::string& id, int year, float value) {
  static const Layout negative1("(/1x,'*** series: ',a8,t24,'growth curve goes negative! ***')");
  static const Layout negative2("(1x,'year: ',i6,t16,f7.3)");
  kernel::uwrite(kernel::console_out, negative1, {id});
  kernel::uwrite(kernel::console_out, negative2, {year, value});
}

void refitted() {
  static const Layout refit("(1x,'*** curve refitted with option 6: horizontal line through the mean ***')");
  kernel::uwrite(kernel::console_out, refit);
}

void negative_stop() {
  static const Layout stopmsg("(/1x,'*** negative growth curve value ***')");
  kernel::uwrite(kernel::console_out, stopmsg);
}

// The rule is 80 '=' characters, the width of the report's headings.
void rcs_rule() {
  static const Layout rule("(/1x,a)");
  kernel::uwrite(series::luout, rule, {std::string(80, '=')});
}

void rcs_title() {
  static const Layout title("(/1x,'regional curve estimation')");
  kernel::uwrite(kernel::console_out, title);
}

// The choice works as in listing_line, but a spline prints `width` here, not its cutoff. A null
// text selects the coefficient line, which has no identifier field.
void rcs_curve_line(int option, int width, std::span<const float, ncoef> coef) {
  static const Layout window("('   all     rcs ',i5,i7,8x,a)");
  static const Layout coefs("('   all     rcs ',i8,2x,4f12.6,i8)");
  const char* text = option == medianflt   ? "median smoothed rcs curve and window width"
                     : option == lowessflt ? "lowess smoothed rcs curve and window width"
                     : option == supersmooth ? "friedman variable span smoothed rcs curve"
                     : is_spline(option)   ? "spline smoothed rcs curve and window width"
                                           : nullptr;
  if (text) {
    kernel::uwrite(series::luout, window, {option, width, text});
    return;
  }
  const bool offset = option == negexpany || option == hugershoff || option == genexp;
  kernel::uwrite(series::luout, coefs,
                 {option, coef[0], coef[1], coef[2], coef[4], offset ? static_cast<int>(coef[5]) : 0});
}

// One layout writes both lines: the heading, then the age row k and the value.
void rcs_negative(int k, float value) {
  static const Layout negative("(/1x,'*** rcs growth curve goes negative! ***'/1x,'year: ',i6,2x,f7.3)");
  kernel::uwrite(kernel::console_out, negative, {k, value});
}

void rcs_truncated(int len) {
  static const Layout truncated("(16x,'*** rcs curve and data truncated at age: ',i5,' ***')");
  kernel::uwrite(series::luout, truncated, {len});
}

namespace {

// Series are listed in groups of eight: a line of identifiers, then a line of their offsets. For
// nser = 19, groups start at series 1, 9 and 17, and the last group holds 3 series.
void pith_listing(std::span<const std::string> idents, int nser, std::span<const int> po) {
  constexpr int group = 8;  // series per group of the listing
  static const Layout ids("('  id: ',8(1x,a8))");
  static const Layout vals("(3x,8i9)");
  for (int g = 1; g <= nser; g += group) {
    // n is the size of this group; min keeps the last group from reaching past series nser.
    const int n = std::min(group, nser - g + 1);
    std::vector<kernel::Arg> a;
    // idents and po are 0-based, so series i sits at index i - 1.
    for (int i = g; i < g + n; ++i) a.emplace_back(idents[static_cast<std::size_t>(i - 1)]);
    kernel::uwrite(series::luout, ids, a);
    kernel::uwrite(series::luout, vals, {po.subspan(static_cast<std::size_t>(g - 1), static_cast<std::size_t>(n))});
  }
}

}  // namespace

// When allzero is set, one line replaces the whole listing, so po is not read.
void pith_batch(std::span<const std::string> idents, int nser, std::span<const int> po, bool allzero) {
  static const Layout batchhead("(/16x,'rcs pith offset data read in from batch detail file'/)");
  static const Layout zero("(20x,'***   all pith offset data are zero   ***')");
  kernel::uwrite(series::luout, batchhead);
  if (allzero) kernel::uwrite(series::luout, zero);
  else pith_listing(idents, nser, po);
}

void pith_file(const std::string& name, std::span<const std::string> idents, int nser, std::span<const int> po) {
  static const Layout processed("(/9x,'rcs pith offset file processed:  ',a30/)");
  // The name is padded or cut to exactly 30 characters to fill the a30 field.
  std::string n30 = name;
  n30.resize(30, ' ');
  kernel::uwrite(series::luout, processed, {n30});
  pith_listing(idents, nser, po);
}

// One case per FitNote kind. median_input and simplex_limit also wait for the user through
// kernel::pause.
void fit_note(const FitNote& note) {
  static const Layout few("('>> sbr curve:  only',i3,' values, no exponential curve fit')");
  static const Layout over("('>> sbr curve: over 34 iterations')");
  static const Layout input("(/' input error ',i1,' in msmoor.')");
  switch (note.kind) {
    case FitNote::none:
      return;
    case FitNote::few_values:
      kernel::uwrite(kernel::console_out, few, {note.value});
      return;
    case FitNote::no_convergence:
      kernel::uwrite(kernel::console_out, over);
      return;
    case FitNote::median_input:
      kernel::uwrite(kernel::console_out, input, {note.value});
      kernel::pause(" ");
      return;
    case FitNote::median_passes:
      kernel::say("");
      kernel::say(" *** maximum iterations reached in msmoor ***");
      return;
    case FitNote::simplex_limit:
      kernel::pause("itmax exceeded in amoeba");
      return;
    case FitNote::spline_singular:
      // value counts the splines of the fit whose system could not be solved, and the same line is
      // written once for each; a value of 0 writes nothing.
      for (int k = 0; k < note.value; ++k) kernel::say(kernel::spline_singular_line);
      return;
  }
}

// The column header repeats before series 1 and before every multiple of 20. So the first block
// holds series 1-19 (19 rows) and each later block holds 20.
void series_stats(int unit, int printout, std::span<const std::string> idents, kernel::MatView<const int> detail,
                  kernel::MatView<const float> ss, int nseries) {
  static const Layout head(
      "(/t2,'|-------------------- statistics of single tree-ring series -------------------|')");
  static const Layout cols(
      "(/t2,'series   ident   frst   last   year    mean   stdev   skew   kurt   sens   ac(1)')");
  static const Layout row("(t2,i5,2x,a8,i6,2i7,2f8.3,3f7.3,f8.3)");
  // Nothing at all, not even the heading, is written for a printout of 1 or less.
  if (printout <= 1) return;
  kernel::uwrite(unit, head);
  for (int i = 1; i <= nseries; ++i) {
    if (i == 1 || i % 20 == 0) kernel::uwrite(unit, cols);
    // Detail columns 1 and 2 hold the first and last year. The year count includes both ends, so
    // 1901 and 2000 give 100. ss columns 2-7 feed mean, stdev, skew, kurt, sens and ac(1).
    const int first = detail(i, 1), last = detail(i, 2);
    kernel::uwrite(unit, row,
                   {i, std::string_view(idents[static_cast<std::size_t>(i - 1)]).substr(0, 8), first, last,
                    last - first + 1, ss(i, 2), ss(i, 3), ss(i, 4), ss(i, 5), ss(i, 6), ss(i, 7)});
  }
}

void series_summary_head(int unit) {
  static const Layout sumhead(
      "(/t2,'|---------------- summary of single tree-ring series statistics ---------------|'/)");
  kernel::uwrite(unit, sumhead);
}

// h is changed in place: padded or cut to 85 characters, then its characters 80-85 (index 79,
// length 6) are replaced by the label. Pass 1 gets " crv1 " and any other pass " crv2 ".
void curve_header(int unit, std::string& h, int pass) {
  static const Layout line85("(a85)");
  h.resize(85, ' ');
  h.replace(79, 6, pass == 1 ? " crv1 " : " crv2 ");
  kernel::uwrite(unit, line85, {h});
}

}  // namespace detrend::report
