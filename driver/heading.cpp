/*
 * Builds the 80-character boxed heading and writes it, after an empty line, to a unit.
 */
#include "driver/heading.h"

#include "kernel/layout.h"
#include "kernel/units.h"

namespace driver {

std::string heading_text(const std::string& text, char fill) {
  const std::string t = " " + text + " ";
  const int inner = 78;
  const int rest = inner - static_cast<int>(t.size());
  if (rest < 0) return "|" + t.substr(0, inner) + "|";
  // Example: the text "abc" becomes 5 characters, rest is 73, left is 37 and right is 36.
  const int left = (rest + 1) / 2;
  return "|" + std::string(left, fill) + t + std::string(rest - left, fill) + "|";
}

void heading(int unit, const std::string& text, char fill) {
  static const kernel::Layout l("(/1x,a)");
  kernel::uwrite(unit, l, {heading_text(text, fill)});
}

}  // namespace driver
