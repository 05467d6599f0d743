/*
 * Looks up curve option rows, turns spline codes into cutoffs in years, and checks whether a curve
 * can be formed on n values.
 */
#include "detrend/curveopts.h"

#include <cmath>

#include "kernel/spline.h"

namespace detrend {

const CurveOption* curve_option(int code) {
  // Clamping folds each spline code onto its family row, e.g. 25 finds the splinefix row and -40
  // the splinepct row.
  if (code >= splinefix) code = splinefix;
  if (code <= splinepct) code = splinepct;
  for (const auto& o : curve_options)
    if (o.code == code) return &o;
  return nullptr;
}

int spline_cutoff(int code, int n) {
  if (code >= splinefix) return code;
  // single precision on purpose: -21 on 300 values gives 62, not 63
  const float years = static_cast<float>(code) / 100.0f * static_cast<float>(n);
  // Percent codes are negative, so the product is negative: -10 on 300 values gives -30, then 30
  // years.
  return static_cast<int>(std::fabs(years));
}

bool curve_fits(int code, int n) {
  if (!is_spline(code)) return true;
  // Code -10 on 9 values gives trunc(0.9) = 0 years, so it fails whatever the value count.
  return n >= kernel::spline_min_values && spline_cutoff(code, n) >= 1;
}

}  // namespace detrend
