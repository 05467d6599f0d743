#include "options/logrecs.h"

#include <algorithm>
#include <climits>

#include "options/accepted.h"
#include "options/gmh.h"

namespace options {

namespace {

constexpr Cell none{0, 0};
constexpr std::nullopt_t keep = std::nullopt;  // a cell without a default

using V = std::span<const int>;

// What a log may hold, record by record (accepted.h has the rules).
bool any(V, int) { return true; }
bool r1(V v, int) { return datatype_ok(v[0]); }
bool r2(V v, int) { return switch_ok(v[1]); }
bool r3(V v, int) { return transform_ok(v[0]) && switch_ok(v[1]); }
bool r4(V v, int) { return curve_log_ok(v[0], v[1], true) && switch_ok(v[2]); }
bool r5(V v, int) { return curve_log_ok(v[0], v[1], false) && switch_ok(v[2]); }
bool r6(V v, int) { return robdet_log_ok(v[0]); }
bool r7(V v, int) { return interact_ok(v[0]); }
bool r8(V v, int) { return indexcalc_log_ok(v[0]); }
bool r9(V v, int) { return armethod_ok(v[0]) && switch_ok(v[1]); }
bool r10(V v, int) { return poolorder_ok(v[0]) && switch_ok(v[1]); }
bool r11(V v, int) { return serorder_ok(v[0]); }
bool r12(V v, int) { return meanchron_ok(v[0]) && switch_ok(v[1]) && cutoff_ok(v[2]) && switch_ok(v[3]); }
bool r13(V v, int) { return stabilize_ok(v[0]); }
bool r14(V v, int) { return period_ok(v[0], v[1]); }
bool r16(V v, int) { return rbarwin_ok(v[0]) && rbarlap_ok(v[1]) && switch_ok(v[2]); }
bool r17(V v, int) { return printout_ok(v[0]); }
bool r18(V v, int) { return savefmt_ok(v[0]); }
bool r19(V v, int) { return sumplots_ok(v[0]); }
bool r20(V v, int) { return standdyn_ok(v[0]) && switch_ok(v[1]); }
bool r21(V v, int mode) { return rmwindow_ok(v[0], mode); }
bool r22(V v, int mode) { return pgcthresh_ok(v[0], mode); }
bool r23(V v, int mode) { return sethresh_ok(v[0], mode); }

// nvals, cells, defaults, columns, compared label columns, accepted values
const std::array<LogRecord, nlogrecs> recs{{
    {1, {datatype, none, none, none}, {1, keep, keep, keep}, {1, 0, 0, 0}, 20, r1},
    {2, {missflag, gapplot, none, none}, {-9, keep, keep, keep}, {1, 14, 0, 0}, 50, r2},
    {2, {transform, transplot, none, none}, {0, 0, keep, keep}, {1, 14, 0, 0}, 40, r3},
    {3, {det1, det1par, det1plot, none}, {1, 0, 0, keep}, {1, 8, 14, 0}, 40, r4},
    {3, {det2, det2par, det2plot, none}, {0, 0, 0, keep}, {1, 8, 14, 0}, 40, r5},
    {1, {robdet, none, none, none}, {1, keep, keep, keep}, {1, 0, 0, 0}, 20, r6},
    {1, {interact, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 20, r7},
    {1, {indexcalc, none, none, none}, {1, keep, keep, keep}, {1, 0, 0, 0}, 20, r8},
    {2, {armethod, arplot, none, none}, {1, 0, keep, keep}, {1, 14, 0, 0}, 50, r9},
    {2, {poolorder, poolplot, none, none}, {0, 0, keep, keep}, {1, 14, 0, 0}, 20, r10},
    {1, {serorder, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 20, r11},
    {4, {meanchron, bootstrap, bootspl, bootplot}, {2, 0, 0, 0}, {1, 5, 9, 14}, 27, r12},
    {1, {stabilize, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 20, r13},
    {2, {cpfirst, cplast, none, none}, {0, 0, keep, keep}, {1, 7, 0, 0}, 20, r14},
    {0, {none, none, none, none}, {keep, keep, keep, keep}, {1, 0, 0, 0}, 20, any},  // the mask: text
    {3, {rbarwin, rbarlap, rbarplot, none}, {50, 25, 0, keep}, {1, 7, 14, 0}, 20, r16},
    {1, {printout, none, none, none}, {2, keep, keep, keep}, {1, 0, 0, 0}, 20, r17},
    {1, {savefmt, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 30, r18},
    {1, {sumplots, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 20, r19},
    {2, {standdyn, standplot, none, none}, {0, keep, keep, keep}, {1, 14, 0, 0}, 20, r20},
    {1, {rmwindow, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 20, r21},
    {1, {pgcthresh, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 20, r22},
    {1, {sethresh, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 20, r23},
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
