// arreport: the one writer of the autoregressive stage's console lines and
// report sections: the pooled model, the per-series models and the
// statistics of the prewhitened series.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "autoregression/pool.h"
#include "kernel/matview.h"

namespace series {
struct Tsi1;
}

namespace autoregression {

// The eight statistics of a summary row, in row order: mean, standard
// deviation, median, H-spread, minimum, lower hinge, upper hinge, maximum.
using Summary = std::array<float, 8>;

// The summaries of the model table: orders, r-squared and the coefficients
// of lags 1..ncoef.
struct CoefSummaries {
  Summary order{}, rsq{};
  std::array<Summary, poolmax> coef{};
  int ncoef = 0;
};

// pool_start: the console line before the pooled model.  pool_left_out: the
//   console line of a series left out of it (its offset).
void pool_start();
void pool_left_out(int offset);

// poolreport: the report section of the pooled model and its console lines.
void poolreport(const PoolFit& f, int poolorder);

// armod_start: the console line of the per-series models and, with
//   `printout` above 1, the heading of their coefficients by method.
void armod_start(int method, int printout);

// order_too_high: the console line of a batch order option above 10.
void order_too_high(const std::string& ident, int order, int serorder);

// coefficient_table: every series' order, r-squared and coefficients
//   (arcoef, 12 x nser), the header repeated every 20 series.
void coefficient_table(const std::vector<std::string>& idents, kernel::MatView<float> arcoef, int nser);

// coefficient_summary: the summary of the model table by method; with the
//   AICc choice (`serorder` < 0) orders and r-squared only.
void coefficient_summary(int method, int serorder, const CoefSummaries& s);

// residual_listing: the statistics of every prewhitened series (serstats
//   columns 1-7) with its span from the store.
void residual_listing(series::Tsi1& st, kernel::MatView<float> serstats, int nser);

// residual_summary: the summary of the seven statistics columns.
void residual_summary(const std::array<Summary, 7>& col);

}  // namespace autoregression
