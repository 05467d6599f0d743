// windows: the questions for a new smoother width, the option list and the
// block length of the block-mean plot, shared by the curve dialogue of the
// detrending passes and the regional curve dialogue.
#pragma once

#include <span>
#include <string_view>

namespace detrend {

// The smallest window of the median filter and the lowess smoother.
constexpr int min_window = 3;

// The widest spline code and cutoff a dialogue takes: five columns, as the
// report's curve lines show them.
constexpr int max_spline_code = 99999, min_spline_code = -9999;

// choice_ok: a curve option the dialogues accept for a series (or curve) of
//   n values: -5, 1 to 8; -4 and -3 when n holds their smallest window; a
//   spline code of five columns that fits the n values (curve_fits) with a
//   cutoff of five digits at most.  Any other code shows the option list
//   again.
bool choice_ok(int code, int n);

// ask_window: asks the window of the median filter (opt medianflt) or of the
//   lowess smoother (opt lowessflt) for a series (or curve) of n values and
//   returns it in values.  The prompt names n ("and < the series length (",
//   n in columns 27-30); a positive answer is a fixed width, capped at n; a
//   negative one a per cent of n (below -100 taken as -100), trunc(|answer|/
//   100 * n) formed in single precision.  An answer that is no integer, 0,
//   or a width below 3 asks again from the first line.  A median window that
//   comes out even is lowered by one.  End of input ends the run.
int ask_window(int opt, int n);

// ask_alpha: asks the bass alpha of the super smoother with its five lines
//   and returns 0..9.  An answer that is no integer asks again; a number
//   outside 0..9 shows "wake up! bad alpha: " with the number in columns
//   22-23 and asks again.  End of input ends the run.
int ask_alpha();

// show_choices: the heading "you can change the current curve fit with any
//   one of the following options:" and the option list `lines` on the
//   console, each line from column 1, or from column 3 when `indented`.
void show_choices(std::span<const std::string_view> lines, bool indented);

// block_length: the block length of the report's block-mean plot of a
//   series (or regional curve) of n values.
constexpr int block_length(int n) {
  if (n <= 200) return 5;
  if (n <= 400) return 10;
  if (n <= 800) return 20;
  if (n <= 1600) return 40;
  if (n <= 2000) return 50;
  return 100;
}

}  // namespace detrend
