// arhist1: the page of the pooled autoregressive model.
#pragma once

#include <string>

namespace plots {

// arhist1: four bar-chart panels over the lags 0..10 of c (ld rows by 4
//   columns, column by column; row 1 lag 0): autocorrelations with the
//   Bartlett band of nyrs years, partial autocorrelations with 2/sqrt(nyrs),
//   model coefficients, impulse response.  Axes fixed at x 0..10.5 and
//   y -0.5..1.0 whatever the menu.  Title: name (trimmed), six blanks and
//   "POOLED AUTOREGRESSION RESULTS", cut at 65; save name name (trimmed, as
//   given: the data file's) + "_ACF_DATA.PLTS".  Menu: 1-7 style options, 0 replot, 99 reset, s save;
//   n returns like c.
// batch: a batch run (a page on the screen then never waits on its window).
void arhist1(const float* c, int ld, const std::string& name, int nyrs, bool batch);

// arbands: the two-standard-error bands of lags 1..10 (index k - 1):
//   autocorrelations (Bartlett, from the lags 1..k-1 of column 1 of c) and
//   partial autocorrelations.
void arbands(const float* c, float n, float* acf_band, float* pacf_band);

}  // namespace plots
