// datar: reads a self-described block (descriptor line, then values by its layout).
#include <algorithm>
#include <span>

#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/strings.h"
#include "kernel/units.h"
#include "series/trrw.h"

namespace series {

void datar(std::string& title, int& n, float* x, int& first, int unit, int maxlen) {
  using kernel::Layout;
  static const Layout descriptor("(2(2x,i8),t23,a)");
  static const Layout bad_read("('>> sbr datar:  error reading data')");
  static const Layout bad_end("('>> sbr datar:  unexpected end reading data')");
  constexpr int line_width = 80;

  std::string line(line_width, ' ');
  std::string text(8, ' ');  // the layout of the values, as the descriptor names it
  for (;;) {
    if (kernel::uread_line(unit, line, line_width) != kernel::ReadStatus::ok) {
      n = kernel::end_marker;
      return;
    }
    if (line.compare(0, 3, "n  ") != 0) kernel::setstr(title, line);
    int count = 0;
    int year = 0;
    kernel::blank(text);
    if (kernel::read_text(line, descriptor, {count, year, text}) != kernel::ReadStatus::ok) continue;
    if (text.find('(') == std::string::npos || text.find(')') == std::string::npos) continue;
    n = count;
    first = year;
    break;
  }
  // The layout comes from the file: parsed with bounds; one that is not a
  // valid layout cannot read the values.
  const auto layout = kernel::Layout::runtime(text);
  if (!layout) {
    kernel::uwrite(kernel::console_out, bad_read);
    return;
  }
  const int stored = std::clamp(n, 0, maxlen);
  if (stored == 0) return;
  const auto st = kernel::uread(unit, *layout, {std::span<float>(x, static_cast<std::size_t>(stored))});
  if (st == kernel::ReadStatus::error) kernel::uwrite(kernel::console_out, bad_read);
  if (st == kernel::ReadStatus::end) kernel::uwrite(kernel::console_out, bad_end);
}

}  // namespace series
