// The command log of one data file as the program writes it, for whole runs
// in batch mode: the options menu's defaults with the test's changes, one
// record line per option.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "options/defaults.h"
#include "options/logrecs.h"
#include "options/wlf.h"
#include "state/icommands.h"

namespace testing_support {

// `edit` changes the options table and the site-tree-core mask after the
// defaults are set.
inline std::string log_text(const std::string& name,
                            const std::function<void(options::Icommands&, std::string&)>& edit) {
  options::Icommands t;
  std::string mask;
  options::defaults(t, mask);
  if (edit) edit(t, mask);
  std::string padded = name;
  padded.resize(40, ' ');
  std::string s = "data file #  1  --  " + padded + "\n";
  for (int k = 1; k <= options::nlines; ++k) {
    s += options::logtext(k, options::values(k, t), mask, t[options::det1]) + "\n";
  }
  return s;
}

// The same with cells set to values, in order.
inline std::string log_text(const std::string& name, const std::vector<std::pair<options::Cell, int>>& set) {
  return log_text(name, [&](options::Icommands& t, std::string&) {
    for (const auto& [cell, v] : set) t[cell] = v;
  });
}

}  // namespace testing_support
