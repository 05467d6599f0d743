// trnfrm: the data transformation of every series of the store, with its
// spread-versus-level statistics.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace detrend {

// Logarithm floors of the transformations: ln 0.01 for code 1 (ln rt), ln 0.05
// for the power transform with p = 0.
inline constexpr float lnrt_floor = -4.6051702f;
inline constexpr float power_floor = -2.9957323f;

// transform_value: v transformed by code (1 ln v, 2 ln(v + 1/6), 3 the inverse
//   hyperbolic sine, 4 and above the power transform with power p; 0 and
//   every other code below 4 leave v as it is).
float transform_value(float v, int code, float p);

// trnfrm: transforms every series 1..nser of x (xser, maxlen rows by maxser
//   columns, aligned on row 1 = ify of row nser+1 of iyr) in place by the
//   option transform (in batch mode by each series' itn, where a code above 3
//   asks for the power to be estimated again), mapping the result back onto
//   the series' own minimum and maximum.
// out: serstats (maxser rows by 12 columns): per series 1-6 the moments of the
//   transformed series, 7 the number of spread-versus-level pairs before, 8 and
//   9 their correlation before and after, 10 the power; after the summary each
//   column 1-10 holds its values sorted with rows 1-8 replaced by its summary
//   statistics.  Year-table rows 1..nser, columns 1-6: skewness before, corr1,
//   power, skewness after, corr2, 1 - slope after.  Outside batch mode itn of
//   each series: the code for transform 1-3, else trunc(1000 p) or 4 (p below
//   0.004); 0 for a series left as it was because its transformed values had
//   no spread.
// work: w1, w2, w4, w5, w6 (maxlen values each).
// side effects: console lines, the report tables (per-series with printout
//   above 1, the summary always).
void trnfrm(float* x, std::span<float> w1, std::span<float> w2, std::span<float> w4, std::span<float> w5,
            std::span<float> w6, int* iyr, const std::vector<std::string>& ids, int nser, float* serstats);

}  // namespace detrend
