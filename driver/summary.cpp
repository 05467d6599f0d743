// option_summary: the options of the data file, one line each with the
// values in fixed columns and the label the options dialogue shows for them.
#include <array>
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
  const auto& t = table();
  const int u = series::luout;
  kernel::uwrite(u, head);
  kernel::uwrite(u, v1, {"tree-ring data type", t[options::datatype], label(1)});
  kernel::uwrite(u, v2_20, {"missing data in gaps", t[options::missflag], t[options::gapplot],
                         label(2)});
  kernel::uwrite(u, v2, {"data transformation", t[options::transform], t[options::transplot], label(3)});
  kernel::uwrite(u, v3, {"first detrending", t[options::det1], t[options::det1par], t[options::det1plot],
                         label(4)});
  kernel::uwrite(u, v3, {"second detrending", t[options::det2], t[options::det2par], t[options::det2plot],
                         label(5)});
  kernel::uwrite(u, v1, {"robust detrending", t[options::robdet], label(6)});
  kernel::uwrite(u, v1, {"interactive detrend", t[options::interact], label(7)});
  kernel::uwrite(u, v1, {"index calculation", t[options::indexcalc], label(8)});
  kernel::uwrite(u, v2, {"ar modeling method", t[options::armethod], t[options::arplot], label(9)});
  kernel::uwrite(u, pool, {"pooled ar order", t[options::poolorder], t[options::poolplot],
                           label(10).substr(0, 39)});
  kernel::uwrite(u, v1, {"series ar order", t[options::serorder], label(11)});
  kernel::uwrite(u, mean, {"mean chronology", t[options::meanchron], t[options::bootstrap], t[options::bootspl],
                           t[options::bootplot], label(12)});
  kernel::uwrite(u, v1, {"stabilize variance", t[options::stabilize], label(13)});
  kernel::uwrite(u, cp, {"common period years", t[options::cpfirst], t[options::cplast],
                         label(14)});
  kernel::uwrite(u, mask, {"site-tree-core mask", commands().stcsave, label(15)});
  kernel::uwrite(u, rbar, {"running rbar", t[options::rbarwin], t[options::rbarlap], t[options::rbarplot],
                           label(16)});
  kernel::uwrite(u, v1, {"printout option", t[options::printout], label(17)});
  kernel::uwrite(u, v1, {"core series save", t[options::savefmt], label(18)});
  kernel::uwrite(u, sump, {"summary plot displays", t[options::sumplots], label(19)});
  kernel::uwrite(u, v2b_20, {"stand dynamics stuff", t[options::standdyn], t[options::standplot],
                          label(20)});
  kernel::uwrite(u, v1, {"running mean window", t[options::rmwindow], label(21)});
  kernel::uwrite(u, v1_21, {"percent growth change", t[options::pgcthresh], label(22)});
  kernel::uwrite(u, v1, {"std error threshold", t[options::sethresh], label(23)});
}

}  // namespace driver
