// trnfrm: the data transformation of every series of the store, with its
// spread-versus-level statistics.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "kernel/consts.h"
#include "kernel/matview.h"
#include "state/store.h"

namespace detrend {

// Logarithm floors of the transformations: ln 0.01 for code 1 (ln rt), ln 0.05
// for the power transform with p = 0.
inline constexpr float lnrt_floor = -4.6051702f;
inline constexpr float power_floor = -2.9957323f;

// transform_value: v transformed by code (1 ln v, 2 ln(v + 1/6), 3 the inverse
//   hyperbolic sine, 4 and above the power transform with power p; 0 and
//   every other code below 4 leave v as it is).
float transform_value(float v, int code, float p);

// What the transformation reads besides the store.
struct TrnOptions {
  int transform = 0;    // the transformation code (`transform`)
  int printout = 0;     // `printout`: the per-series table above 1
  int transplot = 0;    // `transplot`: 1 plots every series
  int sumplots = 0;     // `sumplots`: 2 or 3 draw the statistics page
  bool batch = false;   // batch mode: each series' own itn
  std::string pltflag;  // the plot flag of the plot library
  std::string datafile; // the data file's name, for the statistics page
};

// The work vectors of the transformation: maxlen values each.
struct TrnWork {
  std::vector<float> w1 = std::vector<float>(kernel::maxlen), w2 = w1, w4 = w1, w5 = w1, w6 = w1;
};

// trnfrm: transforms every series 1..nseries of the store (row 1 = ify of row
//   nseries+1 of detail) in place by o.transform (in batch mode by each
//   series' itn, where a code above 3 asks for the power to be estimated
//   again), mapping the result back onto the series' own minimum and maximum.
// out: serstats (maxser rows by 12 columns): per series 1-6 the moments of the
//   transformed series, 7 the number of spread-versus-level pairs before, 8 and
//   9 their correlation before and after, 10 the power; after the summary each
//   column 1-10 holds its values sorted with rows 1-8 replaced by its summary
//   statistics.  Year-table (tab) rows 1..nseries, columns 1-6: skewness
//   before, corr1, power, skewness after, corr2, 1 - slope after.  Outside
//   batch mode itn of each series: the code for transform 1-3, else
//   trunc(1000 p) or 4 (p below 0.004); 0 for a series left as it was because
//   its transformed values had no spread.
// side effects: console lines, the report tables (per-series with printout
//   above 1, the summary always), through trnreport; the plots.
void trnfrm(series::Tsi1& s, kernel::MatView<float> tab, const TrnOptions& o, TrnWork& w,
            std::span<float> serstats);

}  // namespace detrend
