// write_year_table: the closing section of a data file: its heading in the
// report and the year table "_tabs".
#include <array>
#include <string>
#include <vector>

#include "driver/chronstage.h"
#include "driver/run.h"
#include "state/commands.h"
#include "state/yeartable.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/logunits.h"
#include "state/curvecodes.h"

namespace driver {

using kernel::Layout;

namespace {

const char tab[] = "\t";

// The 17 fields of the table: header name and year-table column (0: the year).
struct Field {
  const char* name;
  int col;
};
constexpr std::array<Field, 17> fields{{{"year", 0}, {"num", numcol}, {"seg", segcol}, {"age", agecol},
                                        {"raw", rawcol}, {"std", stdcol}, {"res", rescol}, {"kvl", kvlcol},
                                        {"rcs yr", rcsyr}, {"num", rcsnum}, {"rcs", rcscol}, {"sig", sigcol},
                                        {"crv", crvcol}, {"nabs", nabs}, {"pabs", pabs}, {"npct", npct},
                                        {"ppct", ppct}}};

}  // namespace

void write_year_table() {
  static const Layout closing("(/1x,'|================ as quimby would say, \"this is the end\" ================|')");
  // the year, num, then up to 15 further fields, each after a TAB
  static const Layout record("(1x,i6,a1,f5.0,15(a1,f8.3))");
  static const Layout header("(a)");
  const Run& r = run();
  kernel::uwrite(series::luout, closing);
  if (options::table()[options::meanchron] == 0) return;

  // Fields 1-8 always; the regional curve columns with det1 -2; the outlier
  // columns with a robust autoregression (armethod 2 or 3).  armethod 0 or 1
  // gives the eight calendar fields.
  std::vector<int> used = {0, 1, 2, 3, 4, 5, 6, 7};
  if (options::table()[options::det1] == curves::regional)
    for (int f = 8; f <= 12; ++f) used.push_back(f);
  if (options::table()[options::armethod] == 2 || options::table()[options::armethod] == 3)
    for (int f = 13; f <= 16; ++f) used.push_back(f);

  std::string names;
  for (std::size_t k = 0; k < used.size(); ++k) names += (k ? "\t" : "") + std::string(fields[used[k]].name);
  kernel::uwrite(series::lutabs, header, {names});

  std::vector<kernel::Arg> args;
  for (int i = 1; i <= r.nyrs; ++i) {
    args.clear();
    args.emplace_back(r.first + i - 1);
    for (std::size_t k = 1; k < used.size(); ++k) {
      args.emplace_back(tab);
      args.emplace_back(tsi2().crntab(i, fields[used[k]].col));
    }
    kernel::uwrite(series::lutabs, record, args);
  }
}

}  // namespace driver
