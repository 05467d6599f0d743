// accepted: the values an option may take, one rule per cell.
//
// The per-option questions and the command log reader both ask these rules,
// so a value that a question refuses is refused in a log file too (and the
// other way round).  Where the two legitimately differ (the questions offer
// fewer choices than a hand-edited log may hold), the reader's rule is named
// `_log` and the question's rule stays with the question.
#pragma once

#include "kernel/consts.h"
#include "state/curvecodes.h"

namespace options {

inline bool in_range(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The numbers that reach arithmetic are held to what they can mean, so that
// no later sum or product leaves the integer range.
//
// A spline cutoff (curve codes, stabilize, the bootstrap smoothing) of at
// most 100 times the longest series, in years or in per cent of a series.
constexpr int max_cutoff_lengths = 100;
inline bool cutoff_ok(int v) {
  return in_range(v, -max_cutoff_lengths * 100, max_cutoff_lengths * kernel::maxlen);
}
// A year: what a year field of six characters holds.
inline bool year_ok(int y) { return in_range(y, -99999, 999999); }
// The common period: 0 in either year for none, else first <= last.
inline bool period_ok(int first, int last) {
  return year_ok(first) && year_ok(last) && (first == 0 || last == 0 || first <= last);
}
// Running rbar: a window of the years a chronology may hold (0 for none),
// an overlap (a gap when negative) of no more years.
inline bool rbarwin_ok(int w) { return in_range(w, 0, kernel::maxlen); }
inline bool rbarlap_ok(int o) { return in_range(o, -kernel::maxlen, kernel::maxlen); }

// A plot switch or yes/no cell: 0 or 1.
inline bool switch_ok(int v) { return v == 0 || v == 1; }

inline bool datatype_ok(int v) { return in_range(v, 1, 4); }
inline bool transform_ok(int v) { return in_range(v, 0, 5); }
inline bool interact_ok(int v) { return in_range(v, 0, 3); }
inline bool armethod_ok(int v) { return in_range(v, 0, 3); }
inline bool poolorder_ok(int v) { return in_range(v, 0, 10); }
inline bool serorder_ok(int v) { return in_range(v, -1, 10); }
// meanchron: 0 none, 1 arithmetic, 2 biweight, -1 .. -100 a quantile.
inline bool meanchron_ok(int v) { return in_range(v, -100, 2); }
inline bool printout_ok(int v) { return in_range(v, 1, 4); }
inline bool savefmt_ok(int v) { return in_range(v, 0, 7); }
inline bool sumplots_ok(int v) { return in_range(v, 0, 3); }
inline bool standdyn_ok(int v) { return in_range(v, 0, 3); }

// stabilize: 0 none, 1 rbar weighting, 2 rbar weighting and the 67% spline,
// 10 or more a spline of that cutoff in years, -10 or less a spline of that
// percentage of the chronology length.  3 .. 9 and -9 .. -1 name nothing.
inline bool stabilize_ok(int v) { return (v == 0 || v == 1 || v == 2 || v >= 10 || v <= -10) && cutoff_ok(v); }

// Curve options of the two detrendings: -6 .. -9 and 9 name no curve (9 is
// refused too: taken, it would end the run when the first series is fitted);
// the regional curve (-2) belongs to the first detrending only.
inline bool det1_ok(int v) { return !in_range(v, -9, -6) && v != 9 && cutoff_ok(v); }
inline bool det2_ok(int v) { return det1_ok(v) && v != curves::regional; }

// Window widths of the lowess (-4) and median (-3) curves: a number of years
// above 2 (odd for the median) that a series can hold, or -1 .. -100 percent
// of the series length.
inline bool lowess_width_ok(int w) { return in_range(w, 3, kernel::maxlen) || in_range(w, -100, -1); }
inline bool median_width_ok(int w) { return (in_range(w, 3, kernel::maxlen) && w % 2 == 1) || in_range(w, -100, -1); }
// Sensitivity of the super smoother (-5).
inline bool tweeter_ok(int v) { return in_range(v, 0, 9); }

// Release detection sub-settings of option 20.  Release detection (standdyn 2
// or 3) needs the full range; with endogenous outliers only (1) or none (0)
// the settings are unused and only their upper bound is held.
inline bool releases(int mode) { return mode == 2 || mode == 3; }
inline bool rmwindow_ok(int v, int mode) { return v <= 50 && (!releases(mode) || v >= 5); }
inline bool pgcthresh_ok(int v, int mode) { return v <= 200 && (!releases(mode) || v >= 5); }
inline bool sethresh_ok(int v, int mode) { return v <= 5 && (!releases(mode) || v >= 0); }

// Log reader only: a hand-edited log may hold the "none" codes that the
// questions never offer (robdet 0, indexcalc 0).
inline bool robdet_log_ok(int v) { return in_range(v, 0, 2); }
inline bool indexcalc_log_ok(int v) { return in_range(v, 0, 2); }

// The regional curve's growth curve (det2 while det1 is -2): a curve the
// second detrending offers that is a growth curve of the age-aligned mean:
// not none (regional curve standardization has no indices without it) and
// not first differences (no curve, and one value short of the mean), as the
// regional curve's own change question refuses them.
inline bool rcs_curve_ok(int v) { return det2_ok(v) && v != curves::nodetrend && v != curves::firstdiff; }

// Log reader only: a curve option with its parameter.  The parameter is held
// to its range for the curves that read it: the median and lowess curves
// their window (widths 0-2 and below -100 follow the reader's width rules; no
// window wider than a series can be), the super smoother its bass alpha: the
// first detrending's as its sensitivity question asks it, the second
// detrending's (which asks none and keeps what the cell holds) as any value
// the window questions can leave there.  No other curve reads the parameter,
// so any value passes.  The second detrending of regional curve
// standardization (`rcs`, det1 -2) must name a growth curve (rcs_curve_ok).
inline bool curve_log_ok(int code, int par, bool first, bool rcs = false) {
  if (!(first ? det1_ok(code) : rcs ? rcs_curve_ok(code) : det2_ok(code))) return false;
  if (code == curves::medianflt || code == curves::lowessflt) return par <= kernel::maxlen;
  if (code == curves::supersmooth) return first ? tweeter_ok(par) : in_range(par, -100, kernel::maxlen);
  return true;
}

}  // namespace options
