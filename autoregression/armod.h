// armod: one autoregressive model per series of the store; every series is
// replaced by its residual indices.
#pragma once

#include <span>

#include "autoregression/arouts.h"
#include "kernel/matview.h"

namespace autoregression {

// Order rule of a series handed to robar (see kernel::memcof): order option
// v 0 the pooled order, below 0 the AICc choice up to 10, 1-10 fixed.
struct OrderRule {
  int fixed = 1;
  int maxp = 1;
};
OrderRule order_rule(int v, int pooled);

// The work vectors of armod (w1 the filters' working array, its size the
// room they may use; each at least the years of the data set).
struct ArVectors {
  std::span<float> w1, w2, w3, w4, w5, w6;
};

// armod: every series of the store through robar (method `armethod`, order
//   by `serorder`, in batch mode by the series' `ips` cell), its residuals
//   (centred) turned into residual indices (+1, negatives raised to 0).
//   Report: the coefficient table (`printout` > 1) and its summary, the
//   statistics of the residual indices (`printout` > 1) and their summary.
// crntab: the year table (5000 x 16): columns 13-16 of the years of the data
//   set are set to 0, and with the robust methods (armethod 2, 3) hold the
//   yearly counts and fractions of the outliers (see arouts.h, books), whose
//   series are plotted and saved as "_auto_outs".  arcoef (12 x 1500): rows
//   1-10 each series' coefficients (0 above its order), 11 its r-squared, 12
//   its order.  p: the pooled order.  serstats (1500 x 12): columns 1-7 the
//   number of years, mean, standard deviation, skewness, kurtosis, mean
//   sensitivity and lag-1 autocorrelation of the residual indices.
// side effects: `ips` of every series := `serorder`.  An `ips` above 10 shows
//   a console line and the series takes `serorder`'s rule.
void armod(series::Tsi1& st, const options::Icommands& opt, driver::Commands& cmd, bool batch, OutBooks& books,
           kernel::MatView<float> crntab, const ArVectors& w, kernel::MatView<float> arcoef, int p,
           kernel::MatView<float> serstats);

}  // namespace autoregression
