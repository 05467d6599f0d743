/*
 * Walks every option record, writing each default it defines into the table; it then resets the
 * mask.
 */
#include "options/defaults.h"

#include "options/logrecs.h"

namespace options {

void defaults(Icommands& t, std::string& mask) {
  for (int k = 1; k <= nlines; ++k) {
    const Option& r = option(k);
    for (int i = 0; i < r.nvals; ++i)
      if (r.defaults[static_cast<std::size_t>(i)]) t[r.cells[static_cast<std::size_t>(i)]] = *r.defaults[static_cast<std::size_t>(i)];
  }
  mask = "SSSTTCC ";
}

}  // namespace options
