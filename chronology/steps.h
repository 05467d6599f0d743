// steps: the optional steps of robsum: bootstrap limits of a year, variance
// stabilization of the finished chronology, and the biweight weights.
#pragma once

#include <cstddef>
#include <span>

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

// stabilize_chron: variance stabilization of chron(1..nyrs) by `stabilize`
//   (1 and 2 rbar weighted, |code| >= 10 spline); w8 receives the
//   unstabilized chronology, w9 the curve or the effective numbers.
void stabilize_chron(std::span<float> chron, std::span<const int> depth, std::span<float> w8, std::span<float> w9,
                     int first, int nyrs, float rbar);

// The weights step of a biweight chronology: wgtstart before the first year,
// wgtyear after each year's mean (sorted values and their weights, n = 0 for
// a year without series), wgtend after the stabilization (it saves the weights
// and, with summary plots asked for, plots their yearly median and hinges).
void wgtstart(int first, int nyrs);
void wgtyear(int row, int n, int iter, std::span<const float> sorted, std::span<const float> w);
void wgtend(char kind, int nyrs);

}  // namespace chronology

namespace chronology {

// stabbm: rbar-weighted variance stabilization (Briffa) of x(1..n), years
//   first..last with cnt series each: over the years with series, y =
//   sqrt(n')(x - m), n' = c / (1 + (c - 1) rbar), m the mean of x; then
//   out = (y - my)/sy * sx + mx with the means and standard deviations of x
//   and y over the reference years ref1..last.  ref1 = ref2 = 0 takes the
//   whole chronology (and writes it back).  Years without series are not
//   written in out; neff(1..n) gets n' (0 without series).
// rbar < 0: a console message, nothing changed.  n < 1 or an empty reference
//   period: a message, a wait for RETURN and the stop.
void stabbm(std::span<const float> x, std::span<const int> cnt, int first, int last, int n, int& ref1, int& ref2,
            float rbar, std::span<float> out, std::span<float> neff);

}  // namespace chronology
