// option_summary: the options of the data file, one line each with the
// values in fixed columns and the label the options dialogue shows for them.
#include <vector>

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

void option_summary() {
  static const Layout head("('                       opt          plt')");
  // One line per option row: its text and layout, the values of its record
  // (row 15: the mask as read) and the label the log gives them.
  static const std::vector<Layout> layouts = [] {
    std::vector<Layout> l;
    for (int k = 1; k <= options::nlines; ++k) l.emplace_back(options::option(k).sumlayout);
    return l;
  }();
  const auto& t = table();
  const int u = series::luout;
  kernel::uwrite(u, head);
  for (int k = 1; k <= options::nlines; ++k) {
    const std::vector<int> v = options::values(k, t);
    std::string lab;  // outlives args, which only refer to it
    options::loglabel(k, v, t[options::det1], lab);
    const options::Option& o = options::option(k);
    std::vector<kernel::Arg> args{o.sumtext};
    for (int x : v) args.emplace_back(x);
    if (o.nvals == 0) args.emplace_back(commands().stcsave);  // the mask: text
    args.emplace_back(lab);
    kernel::uwrite(u, layouts[static_cast<std::size_t>(k - 1)], args);
  }
}

}  // namespace driver
