// helpq: option help pages, from the options table.
#include "options/helpq.h"

#include <vector>

#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "options/optdefs.h"

namespace options {

void helpq(int n) {
  // first block: an empty line, then the lines from column 2; later blocks
  // follow the empty line of the pause
  static const kernel::Layout first("(/(1x,a))");
  static const kernel::Layout next("((1x,a))");
  if (n < 1 || n > noptions) n = 1;
  const Page& page = helppage(n);
  const bool pauses = page.size() > 1;
  for (std::size_t b = 0; b < page.size(); ++b) {
    std::vector<kernel::Arg> lines(page[b].begin(), page[b].end());
    kernel::uwrite(kernel::console_out, b == 0 ? first : next, lines);
    if (pauses) kernel::pause("");
  }
}

}  // namespace options
