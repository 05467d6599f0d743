// detrend: one detrending pass over every series of the store.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "detrend/detrend1.h"
#include "kernel/consts.h"
#include "state/icommands.h"
#include "state/store.h"

namespace detrend {

// The work vectors of a pass (and of regional curve standardization): the
// curve, four work arrays of maxlen values and the coefficients of a fit.
struct PassWork {
  std::vector<float> curve = std::vector<float>(kernel::maxlen, 0.0f);
  std::vector<float> w1 = curve, w2 = curve, w3 = curve, w4 = curve;
  std::array<float, ncoef> coef{};
};

// What a pass reads besides the store and the options.
struct PassRun {
  int ipass = 1;          // the pass: 1 with `det1`, 2 with `det2`
  bool batch = false;     // batch mode: nothing waits
  std::string datafile;   // the data file's name; the curve file is named after it
  std::string pltflag;    // the plot flag of the plot library
  // called with the store number of a series just before the pass takes it
  // out of the store (may be empty)
  std::function<void(int)> left_out;
};

// detrend: fits the growth curve of the pass option (`det1` in pass 1,
//   `det2` in pass 2) to every series of the store, replaces the series by its
//   indices (calind with `indexcalc`; first differences: value - mean + 1),
//   lists the fits in the report (`printout` >= 2), records the option fitted
//   in idt, keeps the curves ("_crv1"/"_crv2" with `savefmt` > 0, with the
//   header lines hdrlines; their mean in xwork and their plot with `sumplots`
//   1 or 3) and ends with sstat into serstats.
//   After each fit the curve dialogue (curvedlg) may show the series and let
//   the user refit it with another option and width.
//   A curve with a value of 0 or below is never turned into indices: in an
//   interactive run the dialogue is forced until the curve is replaced or
//   the user ends the run; in batch mode nothing waits: the series is
//   refitted with option 6 (horizontal line through the mean), and a series
//   whose mean is not positive is left out: named on the console and in the
//   report, handed to run.left_out and taken out of the store.  Only when it
//   is the last series of the store does it end the run ("*** negative growth
//   curve value ***", non-zero status).  First differences move the series'
//   first year up one; when the series left no longer reach the first (last)
//   years of the span, the span row follows them and every column of the
//   store moves up to the new first year.
void detrend(series::Tsi1& s, const options::Icommands& opts, const PassRun& run,
             std::span<std::string> hdrlines, PassWork& w, std::span<float> serstats);

}  // namespace detrend
