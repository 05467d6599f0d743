// robsum: the mean chronology by year of the series in the store.
#pragma once

#include <array>
#include <span>

namespace chronology {

// The three generator seeds robsum sets on every call, so that every
// bootstrap of the run starts from the same state.
inline constexpr std::array<int, 3> robsum_seeds{12848, 13079, 22085};

// robsum: for every year i of the span (row nseries+1 of detail, or
//   nseries+2 for kind 'b') the mean of the series present in row i of xser
//   (not exactly -9.99) by the method of `meanchron` through biwgt (7.5).
// out (rows 1..nyrs of the span, later rows untouched):
//   depth   number of series present
//   segmean mean full length ily-ify+1 of the series present (0 without series)
//   agemean mean of year-ify+1 of the series present (0 without series)
//   chron   the mean, a negative mean set to 0; a year without series gets 0
//           when rdcode starts with 'n', else 1
//   sd, se  scale and standard error of the year (0 without series)
//   lo, hi  bootstrap limits, written only when `bootstrap` is 1 (0 in a
//           year without series)
// scratch: w5, w6, w8, w9 (each at least the span and the series count).
// kind: 'n' raw, 's' standard, 'r' residual, 'b' age-aligned regional mean;
//   it picks the console line, headings and tables, while the first letter
//   of rdcode picks the value of an empty year, the listing's bar scale and
//   whether variance stabilization may run (never for kind 'b').
// side effects: console progress, the chronology's section of the report
//   (luout), the generator seeds.
void robsum(std::span<int> depth, std::span<float> segmean, std::span<float> agemean, std::span<float> chron,
            std::span<float> w5, std::span<float> w6, std::span<float> sd, std::span<float> w8,
            std::span<float> w9, float maxmean, float rbar, char kind, std::span<float> se,
            std::span<float> lo, std::span<float> hi);

}  // namespace chronology
