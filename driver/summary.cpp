// option_summary: the options of the data file, one line each with the
// values in fixed columns and the label the options dialogue shows for them.
#include <array>
#include <vector>
#include <span>

#include "driver/run.h"
#include "state/commands.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/icommands.h"
#include "options/logrecs.h"
#include "state/logunits.h"

namespace driver {

using kernel::Layout;
using options::table;

namespace {

// The label of option record k as the command log file writes it: one
// routine forms the code of every record for the menu, the log and here.
std::string label(int k) {
  const options::LogRecord& rec = options::logrec(k);
  std::array<int, 4> v{};
  for (int i = 0; i < rec.nvals; ++i) v[static_cast<std::size_t>(i)] = table()[rec.cells[static_cast<std::size_t>(i)]];
  std::string l;
  options::loglabel(k, std::span<const int>(v.data(), static_cast<std::size_t>(rec.nvals)), table()[options::det1], l);
  return l;
}

}  // namespace

void option_summary() {
  static const Layout head("('                       opt          plt')");
  static const Layout v1("(1x,a,t21,i5,t42,a50)");
  static const Layout v2("(1x,a,t21,i5,i13,t42,a50)");
  static const Layout v3("(1x,a,t21,i5,i7,i6,t42,a50)");
  // texts that reach column 21 or 22 keep every letter: their first value
  // field starts right after them and still ends in column 25
  static const Layout v2_20("(1x,a,t22,i4,i13,t42,a50)");
  static const Layout v2b_20("(/1x,a,t22,i4,i13,t42,a50)");
  static const Layout v1_21("(1x,a,t23,i3,t42,a50)");
  static const Layout pool("(1x,a,t21,i5,i13,t42,a39)");
  static const Layout mean("(1x,a,t22,i4,i4,i5,i4,t42,a50)");
  static const Layout cp("(1x,a,t25,i5,i5,t42,a50)");
  static const Layout mask("(1x,a,t28,a8,t42,a50)");
  static const Layout rbar("(1x,a,t25,i5,i5,i4,t42,a50)");
  static const Layout sump("(1x,a,t24,i2,t42,a50)");
  // One line per option record: its text and layout; the values are the
  // record's cells in reading order (record 15: the mask as read).
  struct Line {
    const char* text;
    const Layout* layout;
  };
  const Line lines[options::nlogrecs] = {
      {"tree-ring data type", &v1},     {"missing data in gaps", &v2_20},  {"data transformation", &v2},
      {"first detrending", &v3},        {"second detrending", &v3},        {"robust detrending", &v1},
      {"interactive detrend", &v1},     {"index calculation", &v1},        {"ar modeling method", &v2},
      {"pooled ar order", &pool},       {"series ar order", &v1},          {"mean chronology", &mean},
      {"stabilize variance", &v1},      {"common period years", &cp},      {"site-tree-core mask", &mask},
      {"running rbar", &rbar},          {"printout option", &v1},          {"core series save", &v1},
      {"summary plot displays", &sump}, {"stand dynamics stuff", &v2b_20}, {"running mean window", &v1},
      {"percent growth change", &v1_21}, {"std error threshold", &v1},
  };
  const auto& t = table();
  const int u = series::luout;
  kernel::uwrite(u, head);
  for (int k = 1; k <= options::nlogrecs; ++k) {
    const Line& l = lines[k - 1];
    const options::LogRecord& rec = options::logrec(k);
    std::string lab = label(k);  // outlives args, which only refer to it
    if (k == 10) lab.resize(39);  // the pooled order's layout has room for 39 characters
    std::vector<kernel::Arg> args{l.text};
    for (int i = 0; i < rec.nvals; ++i) args.emplace_back(t[rec.cells[static_cast<std::size_t>(i)]]);
    if (k == 15) args.emplace_back(commands().stcsave);
    args.emplace_back(lab);
    kernel::uwrite(u, *l.layout, args);
  }
}

}  // namespace driver
