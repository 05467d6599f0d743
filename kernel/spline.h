// spline: cubic smoothing spline of an equally spaced series.
#pragma once

#include <span>
#include <string_view>

namespace kernel {

// The fewest values a spline fits.
inline constexpr int spline_min_values = 4;

// How a spline fit (or a routine built on one) came out.
enum class SplineStatus {
  ok,         // fitted
  too_short,  // fewer than spline_min_values values: f(1) = spline_short
  singular,   // the system is not positive definite: f(1) = spline_singular
};

// The console line the caller writes for SplineStatus::singular.
inline constexpr std::string_view spline_singular_line = ">> sbr spline: matrix not positive definite";

// spline: smooths y(1..n) into f(1..n) with a cubic smoothing spline whose
//   frequency response is 0.5 at the cutoff `period` (years).
// out: p, the spline parameter 6(cos t - 1)^2 / (cos t + 2), t = 2 pi / period
//   (written whenever spline_min_values <= n <= maxlen); f, the smoothed values.
// returns: the status.  n < spline_min_values puts spline_short in f(1); a
//   system that is not positive definite (a period of 0 years makes one) puts
//   spline_singular in f(1), and the caller owes the console
//   spline_singular_line; the rest of f is then left alone.
//   n > maxlen stops the program.
[[nodiscard]] SplineStatus spline(int n, std::span<const float> y, std::span<float> f, float& p, int period);

}  // namespace kernel
