// negend: the end of the run at a growth curve that goes negative, shared
// by the curve dialogue of the detrending passes and the regional curve
// dialogue.
#pragma once

#include <initializer_list>

namespace detrend {

// negative_pause: the pause after the console lines of a negative curve,
//   " hit <ret> to display the dirty dog!".
void negative_pause();

// negative_question: the four lines "the program will terminate now if" ..
//   "is that what you really want? y/n".  n or N returns (the caller shows
//   the curve again and asks again); any other answer, an empty one too,
//   ends the run by negative_end(scratch).  End of input ends the run.
void negative_question(std::initializer_list<int> scratch);

// negative_end: "okay, hasta la vista, baby!" between empty lines; closes
//   and deletes the data file's year table, chronology and error chronology
//   files (units lutabs, lucrns, luerrs) and the caller's scratch files still
//   open on the units in `scratch`; then ends the run with
//   "*** negative growth curve value ***" and a non-zero status.  The report
//   and the run chronology files are left as at any error end.
[[noreturn]] void negative_end(std::initializer_list<int> scratch);

}  // namespace detrend
