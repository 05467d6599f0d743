// trnreport: the lines the transformation stage writes to the report and the
// console.
#include "detrend/trnreport.h"

#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/spline.h"
#include "kernel/units.h"
#include "state/logunits.h"

namespace detrend::trnreport {

using kernel::Layout;

// Writes the fixed heading that opens the transformation to the console; each static Layout is
// parsed once and reused on later calls.
void begin() {
  static const Layout line("(/1x,'transform the individual tree-ring series'/)");
  kernel::uwrite(kernel::console_out, line);
}

void which(int i, const std::string& id) {
  static const Layout line("(1x,i6,2x,a8)");
  kernel::uwrite(kernel::console_out, line, {i, id});
}

// The per-series table prints serstats columns 1-6 and 8-10 of row i, skipping column 7 (the pair
// count); row must be called with i starting at 1, or the table gets no heading.
void row(int i, const std::string& id, kernel::MatView<const float> ss) {
  static const Layout start(
      "(/1x,'|------------------ statistics of transformed tree-ring data ------------------|'//"
      "t61,'spread vs level tests')");
  static const Layout head("(1x,'series   ident    mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2  power')");
  static const Layout again("(/1x,'series   ident    mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2  power')");
  static const Layout line("(1x,i5,2x,a8,2f7.3,f8.3,4f7.3,f8.3,f7.3)");
  if (i == 1) kernel::uwrite(series::luout, start);
  // At i == 1 the header follows the heading directly; at i = 20, 40, 60 and so on it is written
  // again after a blank line, so long tables keep their column names.
  if (i == 1 || i % 20 == 0) kernel::uwrite(series::luout, i == 1 ? head : again);
  kernel::uwrite(series::luout, line,
                 {i, id, ss(i, 1), ss(i, 2), ss(i, 3), ss(i, 4), ss(i, 5), ss(i, 6), ss(i, 8), ss(i, 9), ss(i, 10)});
}

// Prints rows 1-8 of serstats under fixed labels, one label per row, with column 7 skipped as in
// row.
void summary(kernel::MatView<const float> ss) {
  static const Layout head(
      "(/1x,'|------------- summary of transformed tree-ring series statistics -------------|'//"
      "t61,'spread vs level tests'/"
      "t16,'   mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2   power')");
  static const Layout line("(1x,a,t16,2f7.3,f8.3,4f7.3,f8.3,f8.3)");
  static const char* const labels[8] = {"arith mean",    "std deviation", "median",      "interquartile",
                                        "minimum value", "lower hinge",   "upper hinge", "maximum value"};
  kernel::uwrite(series::luout, head);
  for (int k = 1; k <= 8; ++k)
    kernel::uwrite(series::luout, line,
                   {labels[k - 1], ss(k, 1), ss(k, 2), ss(k, 3), ss(k, 4), ss(k, 5), ss(k, 6), ss(k, 8), ss(k, 9),
                    ss(k, 10)});
}

// Forwards the shared singular-spline line to kernel::say.
void spline_singular() { kernel::say(kernel::spline_singular_line); }

}  // namespace detrend::trnreport
