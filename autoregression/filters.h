// filters: an autoregressive model of order p, phi(1..p), run over a series
// x(1..n) after p backcasts: prewhitening (albino, albino1) leaves the model's
// residuals, the inverse filters (commie, commie1, commie2, commie3) add its
// persistence back.  Arrays are 0-based spans: x[t-1] is x(t), phi[j-1] the
// coefficient of lag j.  The working array w holds the p backcasts followed
// by the n working values, so it needs room for n + p values; nmax is that
// room as the caller declares it.
#pragma once

#include <span>

#include "kernel/consts.h"

namespace autoregression {

// Room of the filters' working arrays: a series of the full 5000 years with
// the largest order (10) still fits, so no series inside the capacity stops.
constexpr int filter_room = kernel::maxlen + 10;

// bckcst: shifts w(1..n) up by nb and puts in front the backcasts
//   w(k) = sum phi(j) w(k+j), k = nb down to 1.  p = 0: nothing.  n + nb above
//   nmax: the backcast message, a pause and the end of the run.
void bckcst(std::span<float> w, int n, int p, std::span<const float> phi, int nb, int nmax);

// albino: x(1..n) replaced by its residuals under the model, the mean of x
//   added back.
void albino(std::span<float> x, std::span<float> w, int n, int p, std::span<const float> phi, int nmax);

// albino1: as albino over the years with mask > 0 (their mean is the
//   reference level; the others take part as 0 and come back as 1.0).
void albino1(std::span<float> x, std::span<const int> mask, std::span<float> w, int n, int p,
             std::span<const float> phi, int nmax);

// commie: x(1..n) through the inverse filter, the mean of x added back.
void commie(std::span<float> x, std::span<float> w, int n, std::span<const float> phi, int p, int nmax);

// commie1: as commie over the years with mask > 0; the others stay 0 in the
//   recursion and come back as 1.0.
void commie1(std::span<float> x, std::span<const int> mask, std::span<float> w, int n,
             std::span<const float> phi, int p, int nmax);

// commie2: y(t) = 1 + v(t), v the model's response to the shocks x(t) - 1;
//   y is also the working array (room for n + p); x is not changed.
void commie2(std::span<const float> x, std::span<float> y, int n, std::span<const float> phi, int p, int nmax);

// commie3: as commie1 over the years whose count is above 5; the others come
//   back as 0.0.
void commie3(std::span<float> x, std::span<const int> count, std::span<float> w, int n,
             std::span<const float> phi, int p, int nmax);

// A masked filter with no year taking part has no reference level: every
// year gets the value of a year without data.

}  // namespace autoregression
