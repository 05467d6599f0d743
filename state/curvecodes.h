// curvecodes: the curve option codes of the two detrendings (options 4 and
// 5), named once for every folder that compares them.
#pragma once

namespace curves {

// The codes (t is the position in the series, 1..n).
constexpr int supersmooth = -5;  // variable-span super smoother, parameter bass alpha 0-9
constexpr int lowessflt = -4;    // robust lowess smooth, window width in values
constexpr int medianflt = -3;    // repeated running median, odd window width in values
constexpr int regional = -2;     // regional curve standardization (no curve of detrend1)
constexpr int firstdiff = -1;    // first differences, rescaled (the series itself is replaced)
constexpr int nodetrend = 0;     // no detrending (no curve of detrend1)
constexpr int negexp4 = 1;       // a*exp(-b*t) + d with b > 0, d >= 0, else option 4
constexpr int negexp5 = 2;       // as 1, else option 5
constexpr int negexpany = 3;     // a*exp(-b*t) + d with any d (simplex), else option 4
constexpr int linear = 4;        // least-squares straight line, any slope
constexpr int linearneg = 5;     // straight line if its slope is not positive, else option 6
constexpr int hmean = 6;         // horizontal line through the mean
constexpr int hugershoff = 7;    // a*(t+p)^b*exp(-c*(t+p)) + d
constexpr int genexp = 8;        // a*(t+p)*exp(-c*(t+p)) + d
constexpr int splinefix = 10;    // 10 and above: spline with 50% cutoff at code years
constexpr int splinepct = -10;   // -10 and below: spline with 50% cutoff at trunc(|code|/100*n) years

// The second curve that choosing the regional curve first brings when none
// is set: a spline of 67 per cent of the series length.
constexpr int regional_second = -67;

// is_spline: the code is one of the two spline families.
constexpr bool is_spline(int code) { return code >= splinefix || code <= splinepct; }

}  // namespace curves
