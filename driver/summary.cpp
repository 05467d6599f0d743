// option_summary: the options of the data file, one line each with the
// values in fixed columns and the label the options dialogue shows for them.
#include "options/gmh.h"
#include "driver/run.h"
#include "driver/state/commands.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "options/icommands.h"
#include "series/logunits.h"

namespace driver {

using kernel::Layout;
using options::table;

namespace {

std::string label(int k, int code) {
  std::string l(50, ' ');
  options::gmh(k, code, l);
  return l;
}

// The combined code of option 12: mean method and bootstrap limits.
int mean_code(int meanchron, int bootstrap) {
  if (meanchron == 0) return 0;
  int base = meanchron == 1 ? 1 : (meanchron == 2 ? 3 : 5);
  if (bootstrap == 1) return base == 1 ? 6 : base + 4;
  return base;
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
  auto prefixed = [&](int k, int code, const char* pre) {
    std::string l = label(k, code);
    l.replace(1, 4, pre);
    return l;
  };
  kernel::uwrite(u, head);
  kernel::uwrite(u, v1, {"tree-ring data type", t[options::datatype], label(1, t[options::datatype])});
  kernel::uwrite(u, v2_20, {"missing data in gaps", t[options::missflag], t[options::gapplot],
                         label(2, t[options::gapplot])});
  int tcode = t[options::transplot] != 0 ? -t[options::transform] : t[options::transform];
  kernel::uwrite(u, v2, {"data transformation", t[options::transform], t[options::transplot], label(3, tcode)});
  kernel::uwrite(u, v3, {"first detrending", t[options::det1], t[options::det1par], t[options::det1plot],
                         prefixed(4, t[options::det1], "1st-")});
  kernel::uwrite(u, v3, {"second detrending", t[options::det2], t[options::det2par], t[options::det2plot],
                         prefixed(5, t[options::det2], t[options::det1] == -2 ? "rcs-" : "2nd-")});
  kernel::uwrite(u, v1, {"robust detrending", t[options::robdet], label(6, t[options::robdet])});
  kernel::uwrite(u, v1, {"interactive detrend", t[options::interact], label(7, t[options::interact])});
  kernel::uwrite(u, v1, {"index calculation", t[options::indexcalc], label(8, t[options::indexcalc])});
  int acode = t[options::arplot] != 0 ? -t[options::armethod] : t[options::armethod];
  kernel::uwrite(u, v2, {"ar modeling method", t[options::armethod], t[options::arplot], label(9, acode)});
  int pcode = t[options::poolplot] == 0 ? t[options::poolorder] : -(t[options::poolorder] + 1);
  kernel::uwrite(u, pool, {"pooled ar order", t[options::poolorder], t[options::poolplot],
                           label(10, pcode).substr(0, 39)});
  kernel::uwrite(u, v1, {"series ar order", t[options::serorder], label(11, t[options::serorder])});
  kernel::uwrite(u, mean, {"mean chronology", t[options::meanchron], t[options::bootstrap], t[options::bootspl],
                           t[options::bootplot], label(12, mean_code(t[options::meanchron], t[options::bootstrap]))});
  kernel::uwrite(u, v1, {"stabilize variance", t[options::stabilize], label(13, t[options::stabilize])});
  kernel::uwrite(u, cp, {"common period years", t[options::cpfirst], t[options::cplast],
                         label(14, t[options::cpfirst])});
  kernel::uwrite(u, mask, {"site-tree-core mask", commands().stcsave, label(15, 0)});
  int rcode = t[options::rbarplot] == 1 ? -t[options::rbarwin] : t[options::rbarwin];
  kernel::uwrite(u, rbar, {"running rbar", t[options::rbarwin], t[options::rbarlap], t[options::rbarplot],
                           label(16, rcode)});
  kernel::uwrite(u, v1, {"printout option", t[options::printout], label(17, t[options::printout])});
  kernel::uwrite(u, v1, {"core series save", t[options::savefmt], label(18, t[options::savefmt])});
  kernel::uwrite(u, sump, {"summary plot displays", t[options::sumplots], label(19, t[options::sumplots])});
  kernel::uwrite(u, v2b_20, {"stand dynamics stuff", t[options::standdyn], t[options::standplot],
                          label(20, t[options::standdyn])});
  kernel::uwrite(u, v1, {"running mean window", t[options::rmwindow], label(21, t[options::rmwindow])});
  kernel::uwrite(u, v1_21, {"percent growth change", t[options::pgcthresh], label(22, t[options::pgcthresh])});
  kernel::uwrite(u, v1, {"std error threshold", t[options::sethresh], label(23, t[options::sethresh])});
}

}  // namespace driver
