// detrend: one detrending pass over every series of the store.
#pragma once

#include <span>

#include "detrend/detrend1.h"

namespace detrend {

// detrend: fits the growth curve of the pass option (`det1` when ipass is 1,
//   `det2` when 2) to every series of the store, replaces the series by its
//   indices (calind with `indexcalc`; first differences: value - mean + 1),
//   lists the fits in the report (`printout` >= 2), records the option fitted
//   in idt, keeps the curves ("_crv1"/"_crv2" with `savefmt` > 0, their mean
//   in xwork and their plot with `sumplots` 1 or 3) and ends with sstat.
//   After each fit the curve dialogue (curvedlg) may show the series and let
//   the user refit it with another option and width.
//   A curve with a value of 0 or below is never turned into indices: in an
//   interactive run the dialogue is forced until the curve is replaced or
//   the user ends the run; in batch mode nothing waits: the series is
//   refitted with option 6 (horizontal line through the mean), and a series
//   whose mean is not positive is left out: named on the console and in the
//   report, handed to left_out_hook and taken out of the store.  Only when it
//   is the last series of the store does it end the run ("*** negative growth
//   curve value ***", non-zero status).  First differences move the series'
//   first year up one; when the series left no longer reach the first (last)
//   years of the span, the span row follows them and every column of the
//   store moves up to the new first year.
// left_out_hook (when set): called with the store number of a series just
//   before the pass takes it out of the store.
inline void (*left_out_hook)(int i) = nullptr;

// work: curve, w1, w2, w3, w4 (maxlen reals each), coef; serstats (maxser rows by 12) for sstat.
void detrend(std::span<float> curve, std::span<float> w1, std::span<float> w2, std::span<float> w3,
             std::span<float> w4, std::span<float, ncoef> coef, std::span<float> serstats);

}  // namespace detrend
