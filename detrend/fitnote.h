// fitnote: what a growth-curve fit has to tell the user; the stage writes it
// (report::fit_note), the fit itself writes nothing.
#pragma once

namespace detrend {

struct FitNote {
  enum Kind {
    none,
    few_values,      // the exponential curve: too few values (value: their number)
    no_convergence,  // the exponential curve: the search used all its cycles
    median_input,    // the running median: an input error (value: its code 1-3)
    median_passes,   // the running median: the pass limit reached
    simplex_limit,   // the simplex search of options 3, 7, 8: its evaluation limit reached
    spline_singular, // a spline's system could not be solved (value: how many times)
  };
  Kind kind = none;
  int value = 0;
};

}  // namespace detrend
