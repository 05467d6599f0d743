#include "options/logrecs.h"

#include <algorithm>
#include <climits>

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

namespace {

// -(v + add) without overflow: a hand-edited log may hold any integer, and
// the result only picks a label, so the ends of the range are clamped.
int negated(int v, int add = 0) {
  const long long r = -(static_cast<long long>(v) + add);
  return static_cast<int>(std::clamp<long long>(r, INT_MIN, INT_MAX));
}

}  // namespace

int logcode(int k, std::span<const int> v) {
  switch (k) {
    case 2: return v[1];                              // the gap-plot switch
    case 3: return v[1] != 0 ? negated(v[0]) : v[0];  // transformation with plots
    case 9: return v[1] != 0 ? negated(v[0]) : v[0];  // robust ar with plots
    case 10: return v[1] == 0 ? v[0] : negated(v[0], 1);  // pooled order with plots
    case 12: return meancode(v[0], v[1]);
    case 15: return 0;
    case 16: return v[2] == 1 ? negated(v[0]) : v[0];  // running rbar with plots
    default: return v[0];
  }
}

void loglabel(int k, std::span<const int> v, int first_option, std::string& label) {
  label.assign(label_len, ' ');
  gmh(k, logcode(k, v), label);
  if (k == 4 || k == 5) label.replace(1, 4, passprefix(k, first_option));
}

}  // namespace options
