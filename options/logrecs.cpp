#include "options/logrecs.h"

#include <algorithm>
#include <climits>

#include "options/gmh.h"

namespace options {

namespace {

constexpr Cell none{0, 0};

constexpr std::array<LogRecord, nlogrecs> recs{{
    {1, {datatype, none, none, none}, {1, 0, 0, 0}, 20},
    {2, {missflag, gapplot, none, none}, {1, 14, 0, 0}, 50},
    {2, {transform, transplot, none, none}, {1, 14, 0, 0}, 40},
    {3, {det1, det1par, det1plot, none}, {1, 8, 14, 0}, 40},
    {3, {det2, det2par, det2plot, none}, {1, 8, 14, 0}, 40},
    {1, {robdet, none, none, none}, {1, 0, 0, 0}, 20},
    {1, {interact, none, none, none}, {1, 0, 0, 0}, 20},
    {1, {indexcalc, none, none, none}, {1, 0, 0, 0}, 20},
    {2, {armethod, arplot, none, none}, {1, 14, 0, 0}, 50},
    {2, {poolorder, poolplot, none, none}, {1, 14, 0, 0}, 20},
    {1, {serorder, none, none, none}, {1, 0, 0, 0}, 20},
    {4, {meanchron, bootstrap, bootspl, bootplot}, {1, 5, 9, 14}, 27},
    {1, {stabilize, none, none, none}, {1, 0, 0, 0}, 20},
    {2, {cpfirst, cplast, none, none}, {1, 7, 0, 0}, 20},
    {0, {none, none, none, none}, {1, 0, 0, 0}, 20},
    {3, {rbarwin, rbarlap, rbarplot, none}, {1, 7, 14, 0}, 20},
    {1, {printout, none, none, none}, {1, 0, 0, 0}, 20},
    {1, {savefmt, none, none, none}, {1, 0, 0, 0}, 30},
    {1, {sumplots, none, none, none}, {1, 0, 0, 0}, 20},
    {2, {standdyn, standplot, none, none}, {1, 14, 0, 0}, 20},
    {1, {rmwindow, none, none, none}, {1, 0, 0, 0}, 20},
    {1, {pgcthresh, none, none, none}, {1, 0, 0, 0}, 20},
    {1, {sethresh, none, none, none}, {1, 0, 0, 0}, 20},
}};

}  // namespace

const LogRecord& logrec(int k) { return recs.at(static_cast<std::size_t>(k - 1)); }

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
