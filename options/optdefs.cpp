// optdefs: the one table of the options, one row each: the record of the
// command log, the defaults, the menu line, the questions, the summary line;
// the help pages are a table of their own, one page per option.
#include "options/optdefs.h"

#include <algorithm>
#include <climits>

#include "options/accepted.h"
#include "options/logrecs.h"

namespace options {

namespace {

// Marks a cell slot that holds no option value: the cells past nvals of each row, and the plot
// cell of rows without a plot question. values() reads only the first nvals cells, so these slots
// are not read there.
constexpr Cell none{0, 0};
// Besides the slots past nvals, rows 2 and 20 give it for their plot switches, and row 15 for
// every slot, since the mask has no integer cell.
constexpr std::nullopt_t keep = std::nullopt;  // a cell without a default

using V = std::span<const int>;
using T = const Icommands&;

// What a log may hold, record by record (accepted.h has the rules); t holds
// the records read before.
bool anylog(V, T) { return true; }
// Record 1: row 1 gives datatype_ok to both log and question, so a log cannot hold a data type the
// menu would refuse. The other rN read their values v in log order, and the checks that use t rely
// on records read before.
bool r1(V v, T) { return datatype_ok(v[0]); }
// Record 2's first value is the missing-data flag, which is not checked here; only the gap-plot
// switch v[1] must pass switch_ok.
bool r2(V v, T) { return switch_ok(v[1]); }
// The log and the question share transform_ok; v[1] is the transformation's plot switch.
bool r3(V v, T) { return transform_ok(v[0]) && switch_ok(v[1]); }
// true marks the first pass, whose question lists the regional curve (-2) that row 5's question
// lacks; v[1] is the curve parameter and v[2] the plot switch.
bool r4(V v, T) { return curve_log_ok(v[0], v[1], true) && switch_ok(v[2]); }
// The check depends on det1 from record 4, so record 4 must come before record 5 in the log; with
// det1 at the regional curve, record 5 holds the rcs curve instead of a second detrending.
bool r5(V v, T t) { return curve_log_ok(v[0], v[1], false, t[det1] == curves::regional) && switch_ok(v[2]); }
// Logs are checked with robdet_log_ok, while the question accepts only 1 (only1), so a log may
// carry a value the menu cannot set.
bool r6(V v, T) { return robdet_log_ok(v[0]); }
// Log and question share interact_ok, so a log holds only what the menu can set.
bool r7(V v, T) { return interact_ok(v[0]); }
// Logs use indexcalc_log_ok; the question takes only 1 or 2 (index_answer), though labels8 also
// names code 0.
bool r8(V v, T) { return indexcalc_log_ok(v[0]); }
// v[1] is the ar plot switch; the method itself shares armethod_ok with the question.
bool r9(V v, T) { return armethod_ok(v[0]) && switch_ok(v[1]); }
// v[0] is the pooled order and v[1] its plot switch, which poolcode folds into the label code.
bool r10(V v, T) { return poolorder_ok(v[0]) && switch_ok(v[1]); }
// Shares serorder_ok with the question; the value alone decides the label.
bool r11(V v, T) { return serorder_ok(v[0]); }
// Record 12 has four values: mean method, bootstrap choice, the bootspl cutoff checked by
// cutoff_ok, and the bootstrap plot switch; meancodes combines the first two into the label code.
bool r12(V v, T) { return meanchron_ok(v[0]) && switch_ok(v[1]) && cutoff_ok(v[2]) && switch_ok(v[3]); }
// Shares stabilize_ok with the question; spline cutoffs are plain codes of 10 or more, or -10 or
// less, in labels13.
bool r13(V v, T) { return stabilize_ok(v[0]); }
// Both years are checked together by period_ok, while the question checks one year at a time with
// year_ok.
bool r14(V v, T) { return period_ok(v[0], v[1]); }
// Window v[0] and overlap v[1] are checked separately; v[2] is the plot switch that rbarcode
// reads.
bool r16(V v, T) { return rbarwin_ok(v[0]) && rbarlap_ok(v[1]) && switch_ok(v[2]); }
bool r17(V v, T) { return printout_ok(v[0]); }
bool r18(V v, T) { return savefmt_ok(v[0]); }
bool r19(V v, T) { return sumplots_ok(v[0]); }
// v[1] is the stand-dynamics plot switch; the method shares standdyn_ok with the question.
bool r20(V v, T) { return standdyn_ok(v[0]) && switch_ok(v[1]); }
// Records 21-23 are checked against the stand-dynamics method read from record 20, so record 20
// must be read before them; the questions instead pass fixed methods (2 for the first two, 3 for
// the third).
bool r21(V v, T t) { return rmwindow_ok(v[0], t[standdyn]); }
bool r22(V v, T t) { return pgcthresh_ok(v[0], t[standdyn]); }
bool r23(V v, T t) { return sethresh_ok(v[0], t[standdyn]); }

// The open ends of label ranges: a range reaching lowest or highest covers every code beyond its
// other end, as in labels2, where the three ranges together cover every int.
constexpr int lowest = INT_MIN;
constexpr int highest = INT_MAX;

// The labels of each option, code ranges that never overlap within one
// option; option 5 shares the curve labels of option 4.
constexpr Label labels1[] = {
    {1, 1, "!tucson ring-width format"},
    {2, 2, "!uea cru tree-ring format"},
    {3, 3, "!tucson tree-ring index format"},
    {4, 4, "!tree-ring compact data format"},
    {5, 5, "!user-defined data format"},
};
// The code is the gap-plot switch (plotsw), not the flag: 0 reads no plots, and any other value,
// negative or positive, reads with plots.
constexpr Label labels2[] = {
    {0, 0, "!missing values estimated (no plots)"},
    {lowest, -1, "!missing values estimated (w/ plots)"},
    {1, highest, "!missing values estimated (w/ plots)"},
};
// Negative codes: the same transformation with its plots.  4 is the
// spread/level power transformation (levels are the later value of each
// pair), 5 the adaptive one with the mean of each pair as its level.
constexpr Label labels3[] = {
    {0, 0, "!no data transformation (no plots)"},
    {1, 1, "!log (rt) transform (no plots)"},
    {2, 2, "!log (rt+1/6) transform (no plots)"},
    {3, 3, "!inverse hypersine transform (no plots)"},
    {4, 4, "!spread/level power transform (no plots)"},
    {5, 5, "!adaptive power transform (no plots)"},
    {-1, -1, "!log (rt) transform (w/ plots)"},
    {-2, -2, "!log (rt+1/6) transform (w/ plots)"},
    {-3, -3, "!inverse hypersine transform (w/ plots)"},
    {-4, -4, "!spread/level power transform (w/ plots)"},
    {-5, -5, "!adaptive power transform (w/ plots)"},
};
// Used by rows 4 and 5. The four blanks after '!' are label columns 2-5, which loglabel overwrites
// with passprefix's text, e.g. "!1st-neg expon curve (any k)" for det1 3. Spline codes are open
// ranges: 100 matches 10..highest, -66 matches lowest..-10; codes such as 9 or -7 match no range,
// so gmh gives them no text.
constexpr Label labels4[] = {
    {-5, -5, "!    friedman super smoother & alpha"},
    {-4, -4, "!    lowess filter and percent length"},
    {-3, -3, "!    median filter and window length"},
    {-2, -2, "!    regional curve method (briffa rcs)"},
    {-1, -1, "!    tree-ring first-differences"},
    {0, 0, "!    no detrending performed"},
    {1, 1, "!    neg expon curve (k>0), no = opt 4"},
    {2, 2, "!    neg expon curve (k>0), no = opt 5"},
    {3, 3, "!    neg expon curve (any k)"},
    {4, 4, "!    linear regression, any slope curve"},
    {5, 5, "!    linear regression, neg slope only"},
    {6, 6, "!    horizontal line through mean"},
    {7, 7, "!    hugershoff growth curve"},
    {8, 8, "!    general negative exponential curve"},
    {10, highest, "!    spline curve (fixed 50% cutoff)"},
    {lowest, -10, "!    spline curve (pct n 50% cutoff)"},
};
// Looked up with robdet itself, as row 6 has no code function.
constexpr Label labels6[] = {
    {0, 0, "!no detrending - raw data or differences"},
    {1, 1, "!non-robust detrending methods used"},
    {2, 2, "!robust detrending methods used"},
};
// Looked up with interact as it stands; 3 combines gap filling (1) and detrending (2).
constexpr Label labels7[] = {
    {0, 0, "!no interactive detrending"},
    {1, 1, "!interactive filling of gaps"},
    {2, 2, "!interactive detrending used"},
    {3, 3, "!interactive gap and detrend"},
};
// Looked up with indexcalc itself; code 0 is labeled for logs, as the question accepts only 1 or
// 2.
constexpr Label labels8[] = {
    {0, 0, "!no indices - raw data or differences used"},
    {1, 1, "!tree-ring indices or ratios (rt/gt)"},
    {2, 2, "!residuals or differences (rt-gt)"},
};
// negplot negates the method when the plot switch is set: method 3 with plots gives -3. Only 2 and
// 3 have plot forms, matching ar_outliers, which decides when the plot question is asked.
constexpr Label labels9[] = {
    {0, 0, "!no autoregressive modeling done"},
    {1, 1, "!non-robust autoregressive modeling"},
    {2, 2, "!robust ar modeling (no plots)"},
    {3, 3, "!robust ar + outliers removed (no plots)"},
    {-2, -2, "!robust ar modeling (w/ plots)"},
    {-3, -3, "!robust ar + outliers removed (w/ plots)"},
};
// The user-supplied labels are cut to 50 characters (no closing parenthesis).
constexpr Label labels10[] = {
    {0, 0, "!minimum aic pooled ar model order fit (no plots)"},
    {1, highest, "!user-supplied pooled ar model order fit (no plots)"},
    {-1, -1, "!minimum aic pooled ar model order fit (w/ plots)"},
    {lowest, -2, "!user-supplied pooled ar model order fit (w/ plots)"},
};
// Looked up with serorder itself: 0 takes the pooled order, -1 minimum aic per series, and any
// positive order is the supplied one.
constexpr Label labels11[] = {
    {0, 0, "!pooled ar order fit to all series"},
    {-1, -1, "!each series order fit by minimum aic"},
    {1, highest, "!supplied ar order fit to all series"},
};
// Combined code of meanchron and bootstrap (see wlf).
constexpr Label labels12[] = {
    {0, 0, "!no mean chronologies computed"},
    {1, 1, "!non-robust (arithmetic) mean chronology"},
    {2, 3, "!robust (biweight) mean chronology"},
    {5, 5, "!jth quantile tree-ring chronology"},
    {6, 6, "!arithmetic mean with bootstrap limits"},
    {7, 7, "!robust mean with bootstrap limits"},
    {8, 8, "!jth quantile with bootstrap limits"},
};
// Spline stabilization follows the detrending spline codes: 67 is a cutoff of 67 years, -67 a
// cutoff at 67 percent of the series length.
constexpr Label labels13[] = {
    {0, 0, "!no variance stabilization performed"},
    {1, 1, "!rbar weighted stabilization method"},
    {2, 2, "!rbar weighted & 67%n spline stabilization"},
    {10, highest, "!spline stabilized (fixed 50% cutoff)"},
    {lowest, -10, "!spline stabilized (pct n 50% cutoff)"},
};
// Looked up with cpfirst, the first year: zero or below means no common period, and any positive
// year, e.g. 1900, shows the period label.
constexpr Label labels14[] = {
    {lowest, 0, "!no common period analysis performed"},
    {1, highest, "!first and last years of common period"},
};
// One range over every int; row 15's code function nocode gives 0, so the mask row shows this
// label whatever the mask.
constexpr Label labels15[] = {
    {lowest, highest, "!site-tree-core separation mask"},
};
// rbarcode negates the window when the plot switch is 1: window 50 with plots gives -50, in
// lowest..-1; without plots 50 stays in 1..highest. A zero window gives 0 either way, the
// no-analysis label.
constexpr Label labels16[] = {
    {0, 0, "!no running rbar analysis performed"},
    {1, highest, "!running rbar window/overlap (no plots)"},
    {lowest, -1, "!running rbar window/overlap (w/ plots)"},
};
// Looked up with printout as it stands; 5 is labeled though the question lists only 1-4.
constexpr Label labels17[] = {
    {1, 1, "!summary statistics of ensemble printed"},
    {2, 2, "!summary & series statistics printed"},
    {3, 3, "!summary, series & long list chronology"},
    {4, 4, "!summary, series, long list, curve plts"},
    {5, 5, "!full output plus interactive detrending"},
};
// Looked up with savefmt; 0-7 match the save formats listed on the question and the help page.
constexpr Label labels18[] = {
    {0, 0, "!no individual core series saved"},
    {1, 1, "!series saved in tucson raw data format"},
    {2, 2, "!series saved in tucson index format"},
    {3, 3, "!series saved in uea cru index format"},
    {4, 4, "!series saved in rlh compact data format"},
    {5, 5, "!series saved in space-delimited columns"},
    {6, 6, "!series saved in tab-delimited columns"},
    {7, 7, "!series saved in comma-delimited columns"},
};
// Looked up with sumplots; 3 is the union of 1 and 2, as on the help page.
constexpr Label labels19[] = {
    {0, 0, "!no spaghetti and mean chronology plots"},
    {1, 1, "!spaghetti plots of all series"},
    {2, 2, "!mean chronology plots"},
    {3, 3, "!spaghetti and mean chronology plots"},
};
// Looked up with standdyn; 2 and 3 lead to the sub-settings of rows 21-23.
constexpr Label labels20[] = {
    {0, 0, "!no stand dynamics analyses done"},
    {1, 1, "!endogenous outlier analysis done"},
    {2, 2, "!nowacki/abrams release detection"},
    {3, 3, "!nowacki/abrams (modified by quellan)"},
};
// Rows 21-23 each have one range over every int, so their labels name the setting and do not vary
// with its value.
constexpr Label labels21[] = {
    {lowest, highest, "!running mean window width"},
};
constexpr Label labels22[] = {
    {lowest, highest, "!percent growth change threshold"},
};
constexpr Label labels23[] = {
    {lowest, highest, "!standard error limit threshold"},
};

// -(v + add) without overflow: a hand-edited log may hold any integer, and
// the result only picks a label, so the ends of the range are clamped.
int negated(int v, int add = 0) {
  // Widened to long long first, so neither v + add nor the negation can overflow: for v = INT_MIN
  // and add 0, r is 2147483648. poolcode passes add 1, so order 3 gives -4.
  const long long r = -(static_cast<long long>(v) + add);
  // Clamps back into int range: the INT_MIN case above becomes INT_MAX, which still falls in the
  // open positive range of any label table that has one.
  return static_cast<int>(std::clamp<long long>(r, INT_MIN, INT_MAX));
}

// The label codes of the records whose label tells more than their first
// value: the plot switch, or the bootstrap of record 12.
int plotsw(V v) { return v[1]; }                                  // the gap-plot switch
// Any nonzero switch counts as plots: transformation 2 with switch 1 gives -2, labels3's "log
// (rt+1/6) transform (w/ plots)"; switch 0 leaves 2.
int negplot(V v) { return v[1] != 0 ? negated(v[0]) : v[0]; }     // transformation, robust ar with plots
// The extra 1 moves order 0 (minimum aic) with plots to -1 and every user order n to -(n+1), at
// most -2: order 3 with plots gives -4, in labels10's user-supplied range with plots.
int poolcode(V v) { return v[1] == 0 ? v[0] : negated(v[0], 1); }  // pooled order with plots
// v[0] is meanchron and v[1] the bootstrap choice: method 2 with bootstrap 1 gives 7, the robust
// mean with bootstrap limits; without the bootstrap it gives 3, inside labels12's 2-3 range.
int meancodes(V v) { return meancode(v[0], v[1]); }
// Row 15 has no integer values (nvals 0), so v is empty and must not be indexed; 0 picks
// labels15's single range.
int nocode(V) { return 0; }                                       // the mask
// Unlike negplot, only a switch of exactly 1 counts as plots; any other switch value keeps the
// window's own sign.
int rbarcode(V v) { return v[2] == 1 ? negated(v[0]) : v[0]; }    // running rbar with plots

// What the questions accept; they offer fewer choices than a log may hold.
bool any(int) { return true; }
// Row 6's question accepts only this answer, while r6 checks logs with robdet_log_ok.
bool only1(int v) { return v == 1; }  // robust detrending is not yet enabled
// Row 8's question; 0, which labels8 also names, cannot be entered here.
bool index_answer(int v) { return v >= 1 && v <= 2; }  // ratios or differences

// When the plot questions are asked.
bool positive(int v) { return v > 0; }
// Row 9 gives this as the condition of its plot question, so after armethod 0 or 1 the plot switch
// is not asked.
bool ar_outliers(int v) { return v == 2 || v == 3; }  // the methods that find outliers

// One plot question text shared by rows 4 and 5; each row stores its answer in its own cell,
// det1plot or det2plot.
constexpr std::string_view curves = "(/ 1x,'plot data with curve fits? y/<n>',t45,'==> ',$)";

// k; nvals, cells, defaults, log columns, compared label columns, accepted log values;
// menu line, its regional-curve form; question; hasret, ret, accepted answers, help, slash;
// plot question, its cell, when it is asked; summary text and layout; label code, labels.
const std::array<Option, nlines> rows{{
    {1, 1, {datatype, none, none, none}, {1, keep, keep, keep}, {1, 0, 0, 0}, 20, r1,
     "(t2,' [1] tree-ring data type',t26,i5,t47,a)", "",
     "(/ 1x,'tree-ring measurement types (/ to exit, h for help):'/ 1x,'raw measurements  (tucson format)',t38,'<1>'/ 1x,'tree-ring series (uea cru format)',t38,' 2'/ 1x,'tree-ring indices (tucson format)',t38,' 3'/ 1x,'tree-ring series in compact format',t38,' 4'/ 1x,'enter your data format type',t45,'==> ',$)",
     true, 1, datatype_ok, true, true,
     "", none, nullptr,
     "tree-ring data type", "(1x,a,t21,i5,t42,a50)", nullptr, labels1},
    {2, 2, {missflag, gapplot, none, none}, {-9, keep, keep, keep}, {1, 14, 0, 0}, 50, r2,
     "(t2,' [2] missing data in gaps',t26,i5,i13,t47,a)", "",
     "(/ 1x,'missing data fill-in capability is automatic.'/ 1x,'any number .lt. 0, except -9999, is regarded'/ 1x,'as a missing datum. if your missing data flag'/ 1x,'is not negative, or it equals -9999, quit the'/ 1x,'program and change your missing data flag!'/ 1x,'enter <ret> to continue or / to quit', t45,'==> ',$)",
     true, -9, any, false, true,
     "(/ 1x,'plot the in-filled data? y/<n>',t45,'==> ',$)", gapplot, nullptr,
     "missing data in gaps", "(1x,a,t22,i4,i13,t42,a50)", plotsw, labels2},
    {3, 2, {transform, transplot, none, none}, {0, 0, keep, keep}, {1, 14, 0, 0}, 40, r3,
     "(t2,' [3] data transformation',t26,i5,i13,t47,a)", "",
     "(/ 1x,'data transformation options (/ to exit, h for help):'/ 1x,'no data transformation',t38,'<0>'/ 1x,'natural log (rt)',t38,' 1'/ 1x,'natural log (rt+1/6)',t38,' 2'/ 1x,'inverse hypersine (rt)',t38,' 3'/ 1x,'adaptive power transform (rt^p)',t38,' 4', t53,'(*** experimental!!! ***)'/ 1x,'enter transformation method',t45,'==> ',$)",
     true, 0, transform_ok, true, true,
     "(/ 1x,'plot the transformed data? y/<n>',t45,'==> ',$)", transplot, positive,
     "data transformation", "(1x,a,t21,i5,i13,t42,a50)", negplot, labels3},
    {4, 3, {det1, det1par, det1plot, none}, {1, 0, 0, keep}, {1, 8, 14, 0}, 40, r4,
     "(t2,' [4] first detrending',t26,i5,i7,i6,t47,a)", "",
     "(/ 1x,'first tree-ring detrending option:'/ 1x,'the detrending options (/ to exit, h for help):'/ 1x,'friedman variable span smoother',t38,'-5'/ 1x,'lowess robust smoothing method',t38,'-4'/ 1x,'median filter sharpening/smoothing',t38,'-3'/ 1x,'regional curve (rcs) detrending',t38,'-2'/ 1x,'first differences',t38,'-1'/ 1x,'no detrending applied',t38,' 0'/ 1x,'neg expon curve (k>0), no = opt 4',t38,' 1'/ 1x,'neg expon curve (k>0), no = opt 5',t38,' 2'/ 1x,'neg expon curve (any k)',t38,' 3'/ 1x,'linear regression (any slope)',t38,' 4'/ 1x,'linear regression (neg slope)',t38,' 5'/ 1x,'horizontal line (arithmetic mean)',t38,' 6'/ 1x,'hugershoff growth curve',t38,' 7'/ 1x,'general negative exponential curve',t38,' 8'/ 1x,'smoothing spline (fixed n cutoff)',t38,'>9'/ 1x,'smoothing spline (pct n cutoff)',t37,'<-9', t45,'==> ',$)",
     false, 0, det1_ok, true, true,
     curves, det1plot, nullptr,
     "first detrending", "(1x,a,t21,i5,i7,i6,t42,a50)", nullptr, labels4},
    {5, 3, {det2, det2par, det2plot, none}, {0, 0, 0, keep}, {1, 8, 14, 0}, 40, r5,
     "(t2,' [5] second detrending',t26,i5,i7,i6,t47,a)", "(t2,' [5] rcs detrending',t26,i5,i13,t47,a)",
     "(/ 1x,'the detrending options (/ to exit, h for help):'/ 1x,'friedman variable span smoother',t38,'-5'/ 1x,'lowess robust smoothing method',t38,'-4'/ 1x,'median filter sharpening/smoothing',t38,'-3'/ 1x,'no detrending applied',t38,' 0'/ 1x,'neg expon curve (k>0), no = opt 4',t38,' 1'/ 1x,'neg expon curve (k>0), no = opt 5',t38,' 2'/ 1x,'neg expon curve (any k)',t38,' 3'/ 1x,'linear regression (any slope)',t38,' 4'/ 1x,'linear regression (neg slope)',t38,' 5'/ 1x,'horizontal line (arithmetic mean)',t38,' 6'/ 1x,'hugershoff growth curve',t38,' 7'/ 1x,'general negative exponential curve',t38,' 8'/ 1x,'smoothing spline (fixed n cutoff)',t38,'>9'/ 1x,'smoothing spline (pct n cutoff)',t37,'<-9', t45,'==> ',$)",
     false, 0, det2_ok, true, true,
     curves, det2plot, nullptr,
     "second detrending", "(1x,a,t21,i5,i7,i6,t42,a50)", nullptr, labels4},
    {6, 1, {robdet, none, none, none}, {1, keep, keep, keep}, {1, 0, 0, 0}, 20, r6,
     "(t2,' [6] robust detrending',t26,i5,t47,a)", "",
     "(/ 1x,'general detrending options (/ to exit, h for help):'/ 1x,'non-robust (lsq) methods',t38,'<1>'/ 1x,'robust detrending methods',t38,' 2', t53,'(*** not yet enabled ***)'/ 1x,'enter detrending method',t45,'==> ',$)",
     true, 1, only1, true, true,
     "", none, nullptr,
     "robust detrending", "(1x,a,t21,i5,t42,a50)", nullptr, labels6},
    {7, 1, {interact, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 20, r7,
     "(t2,' [7] interactive detrend',t26,i5,t47,a)", "",
     "(/ 1x,'interactive detrending (/ to exit, h for help):'/ 1x,'no interactive detrending',t38,'<0>'/ 1x,'interactive gap filling',t38,' 1'/ 1x,'interactive detrending',t38,' 2'/ 1x,'interactive gap and detrend',t38,' 3',t45, '==> ',$)",
     true, 0, interact_ok, true, true,
     "", none, nullptr,
     "interactive detrend", "(1x,a,t21,i5,t42,a50)", nullptr, labels7},
    {8, 1, {indexcalc, none, none, none}, {1, keep, keep, keep}, {1, 0, 0, 0}, 20, r8,
     "(t2,' [8] index calculation',t26,i5,t47,a)", "",
     "( 1x,'indices or ratios (rt/gt)',t38,'<1>'/ 1x,'residuals or differences (rt-gt)',t38,' 2', t45,'==> ',$)",
     true, 1, index_answer, true, true,
     "", none, nullptr,
     "index calculation", "(1x,a,t21,i5,t42,a50)", nullptr, labels8},
    {9, 2, {armethod, arplot, none, none}, {1, 0, keep, keep}, {1, 14, 0, 0}, 50, r9,
     "(t2,' [9] ar modeling method',t26,i5,i13,t47,a)", "",
     "(/ 1x,'ar prewhitening options (/ to exit, h for help):'/ 1x,'no autoregressive modeling',t38,' 0'/ 1x,'non-robust autoregressive modeling',t38,'<1>'/ 1x,'robust autoregressive modeling',t38,' 2'/ 1x,'robust ar modeling + outlier removal',t38,' 3', t53,'(*** experimental!!! ***)'/ 1x,'enter prewhitening type',t45,'==> ',$)",
     true, 1, armethod_ok, true, true,
     "(/ 1x,'plot the autoregressive outliers? y/<n>',t45,'==> ',$)", arplot, ar_outliers,
     "ar modeling method", "(1x,a,t21,i5,i13,t42,a50)", negplot, labels9},
    {10, 2, {poolorder, poolplot, none, none}, {0, 0, keep, keep}, {1, 14, 0, 0}, 20, r10,
     "(t2,'[10] pooled ar order',t26,i5,i13,t47,a39)", "",
     "(/ 1x,'pooled ar model order options (/ to exit, h for help):'/ 1x,'minimum aic order selection',t38,'<0>'/ 1x,'user-fixed ar order (max=10)',t38,'ip', t45,'==> ',$)",
     true, 0, poolorder_ok, true, true,
     "(/ 1x,'plot pooled ar modelling results? y/<n>',t45,'==> ',$)", poolplot, nullptr,
     "pooled ar order", "(1x,a,t21,i5,i13,t42,a39)", poolcode, labels10},
    {11, 1, {serorder, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 20, r11,
     "(t2,'[11] series ar order',t26,i5,t47,a)", "",
     "(/ 1x,'series ar model order options (/ to exit, h for help):'/ 1x,'same order as pooled ar model',t38,'<0>'/ 1x,'minimum aic order selection',t38,'-1'/ 1x,'user-fixed ar order (max=10)',t38,'ip', t45,'==> ',$)",
     true, 0, serorder_ok, true, true,
     "", none, nullptr,
     "series ar order", "(1x,a,t21,i5,t42,a50)", nullptr, labels11},
    {12, 4, {meanchron, bootstrap, bootspl, bootplot}, {2, 0, 0, 0}, {1, 5, 9, 14}, 27, r12,
     "(t2,'[12] mean chronology',t27,2i4,i5,i4,t47,a)", "",
     "(/ 1x,'mean chronology options (/ to exit, h for help):'/ 1x,'no mean chronologies computed',t38,' 0'/ 1x,'non-robust (arithmetic) mean',t38,' 1'/ 1x,'robust (biweight) mean',t38,'<2>'/ 1x,'quantile (min -1 to max -100)',t38,'<0', t45,'==> ',$)",
     true, 2, meanchron_ok, true, true,
     "", none, nullptr,
     "mean chronology", "(1x,a,t22,i4,i4,i5,i4,t42,a50)", meancodes, labels12},
    {13, 1, {stabilize, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 20, r13,
     "(t2,'[13] stabilize variance',t26,i5,t47,a)", "",
     "(/ 1x,'variance stabilization (/ to exit, h for help):'/ 1x,'no variance stabilization',t38,'<0>'/ 1x,'briffa rbar-weighted method',t38,' 1'/ 1x,'both briffa & 67%n spline methods',t38,' 2'/ 1x,'smoothing spline (fixed n cutoff)',t38,'>9'/ 1x,'smoothing spline (pct n cutoff)',t37,'<-9', t45,'==> ',$)",
     true, 0, stabilize_ok, true, true,
     "", none, nullptr,
     "stabilize variance", "(1x,a,t21,i5,t42,a50)", nullptr, labels13},
    {14, 2, {cpfirst, cplast, none, none}, {0, 0, keep, keep}, {1, 7, 0, 0}, 20, r14,
     "(t2,'[14] common period years',t27,3x,2i5,t47,a)", "",
     "(/1x,'common period analysis (/ to exit, h for help):'/ 1x,'first year (<ret> for none)',t45,'==> ',$)",
     true, 0, year_ok, true, true,
     "", none, nullptr,
     "common period years", "(1x,a,t25,i5,i5,t42,a50)", nullptr, labels14},
    {15, 0, {none, none, none, none}, {keep, keep, keep, keep}, {1, 0, 0, 0}, 20, anylog,
     "(t2,'[15] site-tree-core mask',t27,6x,a,t47,a)", "",
     "(/1x,'enter the 8-character site-tree-core mask as'/ 1x,'something like ssstttcc, whatever the consistent'/ 1x,'separation of the site, tree, and core ids may be'/ 1x,'for the series ids (/ to exit, h for help):'// 1x,'site-tree-core mask',t45,'==> ',$)",
     false, 0, any, true, true,
     "", none, nullptr,
     "site-tree-core mask", "(1x,a,t28,a8,t42,a50)", nocode, labels15},
    {16, 3, {rbarwin, rbarlap, rbarplot, none}, {50, 25, 0, keep}, {1, 7, 14, 0}, 20, r16,
     "(t2,'[16] running rbar',t26,4x,2i5,i4,t47,a)", "",
     "(/1x,'running rbar options (/ to exit, h for help):'/ 1x,'enter rbar window length, <ret> for none', t45,'==> ',$)",
     true, 0, rbarwin_ok, true, true,
     "(/ 1x,'plot running rbar and eps? y/<n>',t45,'==> ',$)", rbarplot, nullptr,
     "running rbar", "(1x,a,t25,i5,i5,i4,t42,a50)", rbarcode, labels16},
    {17, 1, {printout, none, none, none}, {2, keep, keep, keep}, {1, 0, 0, 0}, 20, r17,
     "(t2,'[17] printout option',t26,i5,t47,a)", "",
     "(/1x,'output options (/ to exit, h for help):'/ 1x,'summary statistics of all series',t38,' 1'/ 1x,'+ individual series statistics',t38,'<2>'/ 1x,'+ long list of mean chronology',t38,' 3'/ 1x,'+ plots of series curve fits',t38,' 4', t45,'==> ',$)",
     true, 2, printout_ok, true, true,
     "", none, nullptr,
     "printout option", "(1x,a,t21,i5,t42,a50)", nullptr, labels17},
    {18, 1, {savefmt, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 30, r18,
     "(t2,'[18] core series save',t26,i5,t47,a)", "",
     "(/1x,'save core series (/ to exit, h for help):'/ 1x,'no core series saved',t38,'<0>'/ 1x,'save in tucson raw data format',t38,' 1'/ 1x,'save in tucson index format',t38,' 2'/ 1x,'save in uea cru index format',t38,' 3'/ 1x,'save in rlh compact data format',t38,' 4'/ 1x,'save in sas space-delimited columns',t38,' 5'/ 1x,'save in tab-delimited columns',t38,' 6'/ 1x,'save in comma-delimited columns',t38,' 7', t45,'==> ',$)",
     true, 0, savefmt_ok, true, true,
     "", none, nullptr,
     "core series save", "(1x,a,t21,i5,t42,a50)", nullptr, labels18},
    {19, 1, {sumplots, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 20, r19,
     "(t2,'[19] summary plots',t26,i5,t47,a)", "",
     "(/1x,'summary hi-res plot options', 1x,'(/ to exit, h for help):'/ 1x,'no summary hi-res plots',t38,'<0>'/ 1x,'spaghetti plots of all series',t38,' 1'/ 1x,'various summary plots (try it!)',t38,' 2'/ 1x,'all of the above (lots!!!)',t38,' 3', t45,'==> ',$)",
     true, 0, sumplots_ok, true, true,
     "", none, nullptr,
     "summary plot displays", "(1x,a,t24,i2,t42,a50)", nullptr, labels19},
    {20, 2, {standdyn, standplot, none, none}, {0, keep, keep, keep}, {1, 14, 0, 0}, 20, r20,
     "(t2,'[20] stand dynamics stuff',t28,i3,i13,t47,a)", "",
     "(/1x,'stand dynamics analysis', 1x,'(/ to exit, h for help):'/ 1x,'no stand dynamics analyses',t38,'<0>'/ 1x,'endogenous disturbance outliers',t38,' 1'/ 1x,'nowacki/abrams release detection',t38,' 2'/ 1x,'modified nowacki/abrams (by quellan)',t38,' 3', t45,'==> ',$)",
     true, 0, standdyn_ok, true, true,
     "(/ 1x,'plot the stand dynamics analyses? y/<n>',t45,'==> ',$)", standplot, positive,
     "stand dynamics stuff", "(/1x,a,t22,i4,i13,t42,a50)", nullptr, labels20},
    // Option 20's sub-settings, asked for release detection (standdyn 2 or 3):
    // help is option 20's page; no '/' and no default.
    {21, 1, {rmwindow, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 20, r21,
     "(t7,'running mean window',t28,i3,t47,a)", "",
     "(/1x,'enter running mean width for calculating'/ 2x,'percent growth changes (range 5-50)', t45,'==> ',$)",
     false, 0, [](int v) { return rmwindow_ok(v, 2); }, true, false,
     "", none, nullptr,
     "running mean window", "(1x,a,t21,i5,t42,a50)", nullptr, labels21},
    {22, 1, {pgcthresh, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 20, r22,
     "(t7,'percent growth change',t28,i3,t47,a)", "",
     "(/1x,'enter percent growth change theshold'/ 2x,'for identifying releases (range 5-200)', t45,'==> ',$)",
     false, 0, [](int v) { return pgcthresh_ok(v, 2); }, true, false,
     "", none, nullptr,
     "percent growth change", "(1x,a,t23,i3,t42,a50)", nullptr, labels22},
    {23, 1, {sethresh, none, none, none}, {0, keep, keep, keep}, {1, 0, 0, 0}, 20, r23,
     "(t7,'std error threshold',t28,i3,t47,a)", "",
     "(/1x,'enter standard error theshold for'/ 2x,'identifying probable release (range 0-5)', t45,'==> ',$)",
     false, 0, [](int v) { return sethresh_ok(v, 3); }, true, false,
     "", none, nullptr,
     "std error threshold", "(1x,a,t21,i5,t42,a50)", nullptr, labels23},
}};

// One entry per option 1-20 (noptions), each a list of blocks; only option 4's page has more than
// one block (seven), and helpq pauses after every block of such a page. Rows 21-23 have no page of
// their own.
const std::array<Page, noptions> pages{{
    Page{{"tree-ring data formats that can be read in",
            "by korvel. the list of data types handles four",
            "different data formats: tucson raw measurements (1),",
            "uea cru tree-ring series (2), tucson indices (3)",
            "and the tree-ring compact format (4)."}},
    Page{{"the missing value flag for series gaps is",
            "any negative number other than -9999. gaps are",
            "bridged by estimated values, so that more of the",
            "low-frequency information is kept despite the",
            "segment-length limits of the series."}},
    Page{{"the data transformation options are pretty",
            "simple. no transformation followed by ratio indices",
            "is the traditional way. option 1 (log) works only",
            "for data above 0; a zero is replaced by the log of",
            "0.01. option 2 adds the constant 1/6 first, which",
            "avoids that problem and reduces the negative skew",
            "of the plain log (a constant suggested by tukey for",
            "tree-ring ranges). option 3, the inverse hypersine,",
            "   y(i) = log(y(i) + sqrt(y(i)*y(i) + 1.0)),",
            "handles zeros and is milder than the log. option 4",
            "finds from the relation between level and spread a",
            "power transformation for each series that",
            "stabilizes its variance."}},
    Page{{"the options for a growth curve f(i) used to",
            "detrend each series are:",
            "option -5: friedman variable span super smoother",
            "   f(i) = variable span smooth",
            "a locally adaptive smoother for disturbed series.",
            "option -4: lowess robust smoothing",
            "   f(i) = lowess smooth",
            "robustly fitted linear segments whose width is either",
            "fixed, 3 to n years, or an integer percentage of the",
            "series length given as -1 to -100. at -100 (width n)",
            "a robust linear trend is fitted."},
           {"option -3: median smoothing",
            "   f(i) = median smooth",
            "a robust median filter with widths chosen as for",
            "lowess, but odd. it also sharpens the edges of",
            "abrupt persistent changes. experimental in",
            "tree-ring work."},
           {"option -2: regional curve standardization",
            "   f(i) = one age-aligned curve",
            "all raw series are averaged after alignment by",
            "biological age, one curve (the negative exponential",
            "of option 1) is fitted to that mean and used to",
            "detrend every series aligned by calendar year.",
            "option -1: first differences",
            "   f(i) = y(i) - y(i-1)",
            "removes all low-frequency variance.",
            "option  0: no detrending is applied."},
           {"option   1: modified negative exponential curve",
            "   f(i) = a * exp(-b*t(i)) + d     (d>0)",
            "when the fit fails, a linear trend of any slope is",
            "fitted instead (option 4).",
            "option   2: the same curve, but a failed fit falls",
            "back to a line of negative or zero slope (option 5).",
            "option   3: negative exponential curve (any k)",
            "   f(i) = a * exp(-b*t(i+p)) + d  (any d)",
            "allows asymptotes of either sign and a pith offset p."},
           {"option   4: linear regression (any slope)",
            "   f(i) = +/-c*t(i) + d",
            "removes any linear trend.",
            "option   5: linear regression (negative slope)",
            "   f(i) = -c*t(i) + d",
            "fits a line, and uses the horizontal line through the",
            "mean instead when the slope is positive.",
            "option   6: horizontal line through the mean",
            "   f(i) = mean(y(i))",
            "removes the mean level only."},
           {"option   7: hugershoff growth curve",
            "   f(i) = a * t(i+p)**b * exp(-c*t(i+p)) + d",
            "rising juvenile growth followed by a curvilinear",
            "decline, with an asymptote of any sign and an",
            "estimated pith offset p.",
            "option   8: general negative exponential curve",
            "   f(i) = a * t(i+p) * exp(-c*t(i+p)) + d",
            "the special case of option 7 with b = 1."},
           {"option > 9: cubic smoothing spline filter",
            "a value above 9 is a spline with a fixed 50 percent",
            "variance cutoff at that period in years (100 removes",
            "50 percent of the variance at a period of 100 years).",
            "option <-9: a value below -9 sets the cutoff at that",
            "percentage of the series length; 2/3 of the length",
            "(-66) is a good rule of thumb."}},
    Page{{"the options for second detrending are the same as for",
            "the first detrending. with the regional curve method",
            "(option -2 of the first detrending) the second",
            "detrending is the curve fitted to the age-aligned",
            "mean ring widths."}},
    Page{{"right now only non-robust least squares curve",
            "fitting is available. robust methods are planned",
            "for a future release."}},
    Page{{"this option allows the user to interactively change",
            "the curve option series by series during detrending.",
            "this slows down batch processing, but gives more",
            "control over each fit."}},
    Page{{"you may compute tree-ring indices by the",
            "traditional ratios of ring width and growth curve",
            "(rt/gt), or as differences from the growth curve",
            "(rt-gt). differences suit measurements that were",
            "transformed to stabilize their variance, or data",
            "that are homoscedastic already."}},
    Page{{"the ar modeling options are (0) none if you",
            "want to skip the whole autoregressive phase of the",
            "korvel run; (1) non-robust modeling, the default",
            "standard prewhitening; (2) robust modeling that",
            "discounts outliers when the coefficients are",
            "estimated; (3) robust modeling that also removes",
            "innovational outliers iteratively. robust",
            "prewhitening is experimental and may remove common",
            "climatic extremes."}},
    Page{{"the pooled ar order options are pretty obvious.",
            "the default minimum aic option selects the",
            "best-fitting model for the pooled data; a user-fixed",
            "order (1 to 10) overrides it."}},
    Page{{"the options here for selecting the order of the",
            "series ar models are: the default (0) fits every",
            "core series with the order of the pooled model; -1",
            "chooses a minimum aic order for each series; the",
            "third choice forces a user-specified order (1 to 10)",
            "on all series."}},
    Page{{"the options here for computing a mean chronology",
            "are: skip it (0), the arithmetic mean (1), the",
            "biweight robust mean (2) or a quantile chronology.",
            "a quantile chronology ranks the values of each year",
            "and takes the jth quantile: median j=-50, lower",
            "hinge j=-25, upper hinge j=-75, minimum j=-1,",
            "maximum j=-100. quantiles are best used with large",
            "samples."}},
    Page{{"this option allows for the variance of a mean tree",
            "ring chronology to be adjusted for changing sample",
            "size in two ways: the briffa method (1), from the",
            "sample size of each year and the mean correlation",
            "between series (rbar) over all series overlaps",
            "(n>20); and an ad hoc method that removes any time",
            "trend of the absolute differences of the mean",
            "chronology with a smoothing spline (>9 a fixed",
            "cutoff in years, <-9 a percentage of the length),",
            "which also works when the changing variance has",
            "other causes. 2 applies both methods."}},
    Page{{"this option produces a common period analysis ala",
            "wigley, briffa and jones for the given common",
            "period: rbar, the signal-to-noise ratio (snr), the",
            "expressed population signal (eps) and the subsample",
            "signal strength (sss), for every chronology that",
            "korvel makes."}},
    Page{{"the site-tree-core mask tells how the series are",
            "separated into within-tree and between-tree groups",
            "for the common period analysis. it has up to 8",
            "characters, one letter per character of the series",
            "identifier: site 3, tree 2 and core 2 characters",
            "give SSSTTCC (seven characters, the eighth blank);",
            "2, 2 and 1 give ssttc. only a consistent convention",
            "matters. the series identifiers are scanned with it",
            "and every series is given a tree number 1 to m",
            "(shown in the batch detail file); the cores of one",
            "tree need not be adjacent in the data file."}},
    Page{{"a running rbar (i.e. the average correlation",
            "between series) is computed over all series and",
            "all years with at least 2 series. cores are not",
            "separated into within-tree and between-tree pairs,",
            "so the value is biased upward, little where the",
            "number of trees exceeds the mean number of cores",
            "per tree by 10 or more. enter a window width and",
            "an overlap; the overlap cannot exceed the width."}},
    Page{{"the options are mostly self-explanatory here. the",
            "amount of output grows markedly from option 1 to",
            "option 4."}},
    Page{{"you can save the individual tree-ring series in:",
            "  1 tucson raw measurement format",
            "  2 tucson index format",
            "  3 uea cru modified index format",
            "  4 tree-ring compact format",
            "  5 space-delimited columns",
            "  6 tab-delimited columns (good for spreadsheets)",
            "  7 comma-delimited columns",
            "the saved files hold the raw input series, the",
            "transformed series when a transformation is done,",
            "the indices, the fitted growth curves and, with ar",
            "modeling, the residuals. the option can also convert",
            "input data between the tucson, uea cru and compact",
            "formats."}},
    Page{{"high-resolution summary plots of tree-ring data.",
            "option 1 overlays the series of each processing",
            "stage (the spaghetti plots) and the fitted growth",
            "curves; option 2 shows the final chronologies, mean",
            "age and segment length, and running rbar and eps;",
            "option 3 shows both. pure batch runs should use 0."}},
    Page{{"this is the start of a stand dynamics analysis part",
            "of korvel. it identifies endogenous outliers,",
            "extreme values of single series that the mean",
            "chronology does not show, beyond 3.5 standard",
            "deviations from the mean, an a priori probability",
            "of about 1 in 1000. options 2 and 3 detect growth",
            "releases from percent growth changes of running",
            "means (nowacki/abrams, and as modified by quellan)."}},
}};

}  // namespace

// Any k outside 1-23 returns row 1, so callers get a row for any k; gmh tests k itself first,
// which keeps such k from showing row 1's data-type labels.
const Option& option(int k) {
  if (k < 1 || k > nlines) k = 1;
  // Rows are stored in order of k, so the kth row is option k.
  return kernel::vec(rows)(k);
}

// Reads the first nvals cells of the row from t in row order: option 12 gives {meanchron,
// bootstrap, bootspl, bootplot}, and option 15 (nvals 0) an empty vector, so the mask travels
// separately.
std::vector<int> values(int k, const Icommands& t) {
  const Option& o = option(k);
  std::vector<int> v;
  // nvals is at most 4 in the table, the size of cells, so the index stays inside the row.
  for (int i = 0; i < o.nvals; ++i) v.push_back(t[o.cells[static_cast<std::size_t>(i)]]);
  return v;
}

// Any k outside 1-20 gives option 1's page; helpq applies the same clamp before calling.
const Page& helppage(int k) {
  if (k < 1 || k > noptions) k = 1;
  return kernel::vec(pages)(k);
}

}  // namespace options
