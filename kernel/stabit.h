// stabit, stabit1: variance stabilization of a chronology by a smoothing spline.
#pragma once

#include <span>

#include "kernel/spline.h"

namespace kernel {

// stabit: evens out the spread of the chronology x(1..n) over time.  The
//   chronology is centred on its reference mean m0, the absolute deviations
//   are smoothed by `spline` with cutoff `stiff`, the deviations are divided
//   by that curve and brought back to the reference mean m0 and standard
//   deviation s0.  The reference years are those with cnt > 3 when they are
//   more than n/3 of the years, else all years.  A stiffness below -9 is
//   |stiff| percent of n, converted to years and written back into stiff.
// out: out(1..n) the stabilized chronology (below 0 set to 0); c(1..n) the
//   spline of the absolute deviations.
// side effects: x(i) becomes |x(i) - m0|; stiff may be rewritten.
// failure: when the curve cannot be used (the spline failed, a cutoff below
//   one year, a curve value not above 0, no spread) out is the chronology
//   as given, unstabilized.
// returns: the status of the spline of the deviations (ok when none was
//   fitted); on SplineStatus::singular the caller owes the console
//   spline_singular_line.
[[nodiscard]] SplineStatus stabit(std::span<float> x, std::span<float> c, std::span<float> out, std::span<const int> cnt, int n,
            int& stiff);

// stabit1: as stabit over the years with cnt > 0 (m0, s0 from moment1 over
//   them, no depth rule); the other years enter the spline with the values
//   they hold, keep their x and are not written in out.  declared is the
//   declared length of the arrays.  Returns as stabit.
[[nodiscard]] SplineStatus stabit1(std::span<float> x, std::span<float> c, std::span<float> out, std::span<const int> cnt, int n,
             int& stiff, int declared);

}  // namespace kernel
