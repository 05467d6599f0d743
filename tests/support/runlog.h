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
  for (int k = 1; k <= options::nlogrecs; ++k) {
    const auto& rec = options::logrec(k);
    std::vector<int> v;
    for (int i = 0; i < rec.nvals; ++i) v.push_back(t[rec.cells[static_cast<std::size_t>(i)]]);
    s += options::logtext(k, v, mask, t[options::det1]) + "\n";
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
