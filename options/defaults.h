// defaults: puts every option of the table back to its default.
#pragma once

#include <string>

#include "state/icommands.h"

namespace options {

// defaults: sets each option cell to its default and the site-tree-core mask
//   to "SSSTTCC " (8 characters).
// leaves alone: gapplot, standplot, cell (15,1) and the cells that
//   carry no option, so the two plot switches keep what the last dialogue or
//   command log gave them.
void defaults(Icommands& t, std::string& mask);

}  // namespace options
