/*
 * Turns a command log record's values into its label code and 50-character label, with the pass
 * prefix for records 4 and 5.
 */
#include "options/logrecs.h"

#include "options/gmh.h"

namespace options {

int meancode(int method, int limits) {
  const bool boot = limits == 1;
  if (method == 0) return 0;
  if (method == 1) return boot ? 6 : 1;
  if (method == 2) return boot ? 7 : 3;
  if (method <= -1 && method >= -100) return boot ? 8 : 5;
  return 4;
}

int logcode(int k, std::span<const int> v) {
  const Option& o = option(k);
  // Without a code function the first value is the code, so v must hold at least one value.
  return o.code ? o.code(v) : v[0];
}

void loglabel(int k, std::span<const int> v, int first_option, std::string& label) {
  label.assign(label_len, ' ');
  gmh(k, logcode(k, v), label);
  if (k == 4 || k == 5) label.replace(1, 4, passprefix(k, first_option));
}

}  // namespace options
