// smoothers: robust lowess, repeated running median and Friedman's super
// smoother, each of a series against its positions.
#pragma once

#include <span>

#include "kernel/matview.h"

namespace detrend {

// lowess: robust locally weighted line of y(1..n) against x = 1..n, window of
//   max(2, min(n, trunc(f*n))) values, two robustness passes; ys(1..n) out.
void lowess(std::span<const float> y, std::span<float> ys, int n, float f);

// lowest: the local line at xs over the points nleft..nright of (x, y);
//   w(nleft..nright) out, the local weights; with userw the robustness
//   weights rw multiply them.  ok false when every weight is 0 (ys untouched).
void lowest(std::span<const float> x, std::span<const float> y, int n, float xs, float& ys, int nleft, int nright,
            std::span<float> w, bool userw, std::span<const float> rw, bool& ok);

// msmoor: repeated running median of x(1..n) with window w into y(1..n),
//   at most 10 passes until the sum of absolute changes is below 1e-6.
//   x is overwritten by the passes; work holds maxlen values.
//   ier: 0 fine; 1 n < w or n > maxlen; 2 w < 1 or w > maxlen; 3 w still even
//   after the lowering; 20 the pass limit reached (y holds the tenth pass).
//   An input error leaves y unwritten (the caller tells the user,
//   report::fit_note).  An even w is lowered by one, in the caller's
//   variable too.
void msmoor(std::span<float> x, std::span<float> y, std::span<float> work, int n, int& w, int& ier, int& iter,
            int maxlen);

// msmoo: one running-median pass of x into y (same checks and codes).
void msmoo(std::span<const float> x, std::span<float> y, std::span<float> work, int n, int& w, int& ier, int maxlen);

// supsmu: Friedman's super smoother of (x, y) with weights w into smo(1..n);
//   iper 1 not periodic (2 periodic with x in 0..1); span > 0 a fixed span,
//   0 the span chosen per point; alpha the bass adjustment (0 < alpha <= 10).
//   sc: scratch of n rows by 7 columns.  Below 5 values the window is the
//   whole series.
void supsmu(int n, std::span<const float> x, std::span<const float> y, std::span<const float> w, int iper,
            float span, float alpha, std::span<float> smo, kernel::MatView<float> sc);

// smooth: running-lines smooth of span (fraction of n) into smo; with iper > 0
//   the cross-validated absolute residuals into acvr.  iper negative: no
//   residuals; |iper| 2 periodic.
void smooth(int n, std::span<const float> x, std::span<const float> y, std::span<const float> w, float span,
            int iper, float vsmlsq, std::span<float> smo, std::span<float> acvr);

}  // namespace detrend
