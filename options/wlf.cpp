#include "options/wlf.h"

#include <algorithm>
#include <array>
#include <optional>

#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "options/logrecs.h"

namespace options {

std::string logtext(int k, std::span<const int> v, const std::string& mask, int first_option) {
  const Option& r = option(k);
  std::string label;
  loglabel(k, v, first_option, label);
  if (r.nvals == 0) {
    static const kernel::Layout l15("(a8,t20,a50)");
    std::string m = mask;
    m.resize(8, ' ');
    std::string line = kernel::format(l15, {m, label});
    line.pop_back();  // the record's line end
    return line;
  }
  // Value texts, and the column of each: its own column, or one blank behind
  // the value before it when that one ran long.
  std::array<std::string, 4> text;
  std::array<int, 4> col{};
  int end = 0;  // last column used so far
  std::string fmt = "(";
  std::array<kernel::Arg, 5> args{0, 0, 0, 0, 0};
  for (int i = 0; i < r.nvals; ++i) {
    text[i] = kernel::edit_int(v[i], 0);
    col[i] = std::max(r.cols[i], end == 0 ? 1 : end + 2);
    end = col[i] + static_cast<int>(text[i].size()) - 1;
    fmt += "t" + kernel::edit_int(col[i], 0) + ",a,";
    args[i] = kernel::Arg(text[i]);
  }
  const int lcol = std::max(labelcol, end + 2);
  fmt += "t" + kernel::edit_int(lcol, 0) + ",a50)";
  args[r.nvals] = kernel::Arg(label);
  const std::optional<kernel::Layout> l = kernel::Layout::runtime(fmt);
  if (!l) kernel::stop("*** wlf: bad record layout " + fmt);
  std::string line = kernel::format(*l, std::span<const kernel::Arg>(args.data(), r.nvals + 1));
  line.pop_back();
  return line;
}

void wlf(const Icommands& t, const std::string& mask, int unit) {
  static const kernel::Layout rec("(a)");
  for (int k = 1; k <= nlines; ++k) {
    kernel::uwrite(unit, rec, {logtext(k, values(k, t), mask, t[det1])});
  }
}

}  // namespace options
