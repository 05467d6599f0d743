// accepted: the values an option may take, one rule per cell.
//
// The per-option questions and the command log reader both ask these rules,
// so a value that a question refuses is refused in a log file too (and the
// other way round).  Where the two legitimately differ (the questions offer
// fewer choices than a hand-edited log may hold), the reader's rule is named
// `_log` and the question's rule stays with the question.
#pragma once

namespace options {

inline bool in_range(int v, int lo, int hi) { return v >= lo && v <= hi; }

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
inline bool stabilize_ok(int v) { return v == 0 || v == 1 || v == 2 || v >= 10 || v <= -10; }

// Curve options of the two detrendings: -6 .. -9 name no curve; the regional
// curve (-2) belongs to the first detrending only.
inline bool det1_ok(int v) { return !in_range(v, -9, -6); }
inline bool det2_ok(int v) { return det1_ok(v) && v != -2; }

// Window widths of the lowess (-4) and median (-3) curves: a number of years
// above 2 (odd for the median), or -1 .. -100 percent of the series length.
inline bool lowess_width_ok(int w) { return w >= 3 || in_range(w, -100, -1); }
inline bool median_width_ok(int w) { return (w >= 3 && w % 2 == 1) || in_range(w, -100, -1); }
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

}  // namespace options
