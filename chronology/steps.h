// steps: the optional steps of robsum: bootstrap limits of a year, variance
// stabilization of the finished chronology, and the biweight weights.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "kernel/consts.h"

namespace series {
struct Tsi1;
}
namespace options {
struct Icommands;
}
namespace driver {
struct Commands;
}

namespace chronology {

// yearlimits: bias-corrected and accelerated 95% bootstrap limits of the
//   year's mean theta by `method` (the option meanchron) from its n values in
//   pool (series order), drawing from the generator's seeds, which it
//   advances by the draws.
void yearlimits(std::span<const float> pool, int n, float theta, int method, float& lo, float& hi);

// Bootyear: a year whose limits are wanted: its row of lo and hi (0-based),
//   its number of values and its mean.
struct Bootyear {
  std::size_t row;
  int n;
  float theta;
};

// bootlimits: yearlimits for every year of years in turn, their values one
//   after the other in pools; the years are worked on all workers at once,
//   each drawing from the stretch of the generator's sequence that the years
//   before it leave, so the limits are those of the years taken in turn.
//   The seeds end advanced by the draws of every year.
void bootlimits(std::span<const float> pools, std::span<const Bootyear> years, int method, std::span<float> lo,
                std::span<float> hi);

// BootRun: bootlimits for years added one after another while the caller
//   goes on with its own work: the years are worked on the other workers as
//   they come, and finish() works along and waits for the last.  The limits
//   are those of the years taken in turn, on any number of workers; finish()
//   leaves the seeds advanced by the draws of every year.  most_values: the
//   most values a year has; most_years: the most years added.  Until
//   finish() returns the caller writes no row of lo and hi that a year added
//   holds.
class BootRun {
 public:
  BootRun(int method, std::span<float> lo, std::span<float> hi, int most_values, int most_years);
  BootRun(const BootRun&) = delete;
  BootRun& operator=(const BootRun&) = delete;
  ~BootRun();
  // a year, its values copied from values(0..n-1)
  void add(const Bootyear& year, const float* values);
  // the values of the years added
  std::size_t values() const;
  void finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// stabilize_chron: variance stabilization of chron(1..nyrs) by the code of
//   `stabilize` (1 and 2 rbar weighted, |code| >= 10 spline), from the
//   unstabilized chronology in w8 (w9 ones on entry); w9 receives the curve
//   or the effective numbers.  Returns the spline's cutoff in years (the
//   code for the rbar weighting).  A negative rbar leaves chron as it is.
//   singular: set when the spline's system could not be solved.
int stabilize_chron(int code, std::span<float> chron, std::span<const int> depth, std::span<float> w8,
                    std::span<float> w9, int first, int nyrs, float rbar, bool& singular);

// stabilizes: the code of `stabilize` asks for a stabilization; rbar_weighted:
// by the effective number of series (codes 1 and 2).
inline bool rbar_weighted(int code) { return code == 1 || code == 2; }
inline bool stabilizes(int code) { return rbar_weighted(code) || code <= -10 || code >= 10; }

// The weights step of a biweight chronology: wgtstart before the first year,
// wgtyear after each year's mean (sorted values and their weights, n = 0 for
// a year without series), wgtend after the stabilization (it saves the weights
// and, with summary plots asked for, plots their yearly median and hinges).
// Its state lives in the caller's Weights, made once per data file.
struct Weights {
  bool on = false;       // the step runs in this call
  bool iterated = false; // some year had 6 or more series
  int first = 0, nyrs = 0;
  std::vector<float> row = std::vector<float>(kernel::maxser);  // one record's values
};

// wgtstart: false when the weights are not kept because the store holds more
//   series than a scratch record carries (the caller says so).
bool wgtstart(Weights& w, const series::Tsi1& st, const options::Icommands& opt, int first, int nyrs);
void wgtyear(Weights& w, series::Tsi1& st, int row, int n, int iter, std::span<const float> sorted,
             std::span<const float> wts);
void wgtend(Weights& w, series::Tsi1& st, const options::Icommands& opt, driver::Commands& cmd, char kind, int nyrs);

}  // namespace chronology

namespace chronology {

// stabbm: rbar-weighted variance stabilization (Briffa) of x(1..n), years
//   first..last with cnt series each: over the years with series, y =
//   sqrt(n')(x - m), n' = c / (1 + (c - 1) rbar), m the mean of x; then
//   out = (y - my)/sy * sx + mx with the means and standard deviations of x
//   and y over the reference years ref1..last.  ref1 = ref2 = 0 takes the
//   whole chronology (and writes it back).  Years without series are not
//   written in out; neff(1..n) gets n' (0 without series).
// Returns false, nothing changed, for rbar < 0 (the caller says why).  n < 1
//   or an empty reference period: the stop path, after a wait for RETURN.
bool stabbm(std::span<const float> x, std::span<const int> cnt, int first, int last, int n, int& ref1, int& ref2,
            float rbar, std::span<float> out, std::span<float> neff);

}  // namespace chronology
