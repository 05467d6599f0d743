// log_text: the text of a command log file for a whole run, the default
// options changed by the caller.
#pragma once

#include <string>
#include <vector>

#include "options/defaults.h"
#include "options/icommands.h"
#include "options/logrecs.h"
#include "options/wlf.h"

namespace testing_support {

// The command log of data file `name`: its header line and the 23 option
// records of the defaults after `change` has set the table.
template <class F>
std::string log_text(const std::string& name, F change) {
  options::Icommands t;
  std::string mask;
  options::defaults(t, mask);
  change(t);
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

}  // namespace testing_support
