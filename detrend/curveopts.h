// curveopts: the curve option codes of the growth-curve fits, one table shared
// by the detrending passes, the curve dialogue, regional curve standardization
// and the detail column idt.
#pragma once

#include <array>
#include <string_view>

#include "state/curvecodes.h"

namespace detrend {

// The codes, named in state/curvecodes.h.
using curves::supersmooth;
using curves::lowessflt;
using curves::medianflt;
using curves::regional;
using curves::firstdiff;
using curves::nodetrend;
using curves::negexp4;
using curves::negexp5;
using curves::negexpany;
using curves::linear;
using curves::linearneg;
using curves::hmean;
using curves::hugershoff;
using curves::genexp;
using curves::splinefix;
using curves::splinepct;

// One row per code (the two spline families by their bound).
struct CurveOption {
  int code;               // the code; 10 stands for 10 and above, -10 for -10 and below
  std::string_view name;  // the code's name
  std::string_view line;  // its line of the report's option list (from column 3), "" for none
};

inline constexpr std::array<CurveOption, 16> curve_options{{
    {supersmooth, "supersmooth", "   -5: variable span smoother         f(i) = variable span smooth"},
    {lowessflt, "lowessflt", "   -4: lowess robust smoother         f(i) = lowess robust smooth"},
    {medianflt, "medianflt", "   -3: median smoothing               f(i) = median sharp/smooth"},
    {regional, "regional", "  -2:  regional curve detrending      f(i) = one age-aligned curve"},
    {firstdiff, "firstdiff", "  -1:  first-differences              f(i) = y(i) - y(i-1)"},
    {nodetrend, "nodetrend", ""},
    {negexp4, "negexp4", "   1:  neg expon curve, no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)"},
    {negexp5, "negexp5", "   2:  neg expon curve, no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)"},
    {negexpany, "negexpany", "   3:  neg expon curve  (general)     f(i) = a*exp(-b*t(i)) + d   (any d)"},
    {linear, "linear", "   4:  linear regression (any slope)  f(i) = +/-c*t(i) + d"},
    {linearneg, "linearneg", "   5:  linear regression (neg slope)  f(i) = -c*t(i) + d   "},
    {hmean, "hmean", "   6:  horizontal line through mean   f(i) = mean(y(i)) = d"},
    {hugershoff, "hugershoff", "   7:  hugershoff growth function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d"},
    {genexp, "genexp", "   8:  general exponential (b = 1)    f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d"},
    {splinefix, "splinefix", "  >9:  cubic smoothing spline         fixed 50 pct variance cutoff"},
    {splinepct, "splinepct", " <-9:  cubic smoothing spline         pct n 50 pct variance cutoff"},
}};

// curve_option: the row of a code (any code >= 10 gives the splinefix row,
// any code <= -10 the splinepct row); nullptr for a code outside the table
// (9 and -6 to -9).
const CurveOption* curve_option(int code);

// is_spline: the code is one of the two spline families.
using curves::is_spline;

// spline_cutoff: the 50% cutoff in years of a spline code for a series of n
// values: the code itself (splinefix), or trunc(|code/100 * n|) formed in
// single precision (splinepct).
int spline_cutoff(int code, int n);

// curve_fits: a curve of option `code` can be formed on n values without a
//   failure mark: a spline needs kernel::spline_min_values values and a
//   cutoff of a year or more on them; every other curve, or its fallback,
//   fits any n.
bool curve_fits(int code, int n);

}  // namespace detrend
