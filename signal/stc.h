// stc: the tree numbers of the common-period groups from the site-tree-core
// mask.
#pragma once

#include <string>
#include <vector>

namespace signals {

// stc: counts the site letters ns ("s" or "S") and the tree letters nt ("t"
//   or "T") among the 8 characters of mask (where they stand does not
//   matter) and numbers the trees: series whose identifiers agree in
//   characters 1..ns and ns+1..ns+nt (case and blanks count) get one number,
//   1, 2, ... in the order of each tree's first series.
// out: column cpa of iyr (the detail table: leading dimension maxser + 2,
//   detail_cols columns) in rows 1..nser.
void stc(const std::vector<std::string>& ids, int* iyr, int nser, const std::string& mask, int maxser);

}  // namespace signals
