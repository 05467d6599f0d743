// arstages: the autoregressive part of the road of one data file: the pooled
// and per-series models, the residual chronology and the kvl chronology.
#pragma once

#include <array>
#include <vector>

#include "kernel/consts.h"

namespace driver {

// The pooled model of the data file in work, set by autoregressive_stages.
struct Pooled {
  int p = 0;                     // order 0-10
  std::array<float, 10> phi{};   // coefficients, lag 1 first
  float rsq = 0.0f;              // r-squared (fraction)
  float vinfl = 1.0f;            // variance inflation as a ratio (reported times 100)
  // the residual chronology as robsum built it, before the re-whitening: the
  // bootstrap limits belong to it
  std::vector<float> built = std::vector<float>(kernel::maxlen, 0.0f);
};
Pooled& pooled();

// autoregressive_stages: when `armethod` > 0: headings, pool (every series
//   selected), armod, the residual series saved as "_res" (`savefmt` > 0),
//   the residual spaghetti plot (`sumplots` 1 or 3 with `meanchron` 0) and
//   the signal statistics of the residuals.  False when `armethod` <= 0: the
//   whole autoregressive part is passed over.
bool autoregressive_stages();

// residual_chronology_stage: the residual chronology (frame with Chron::res)
//   with its bootstrap block before the re-whitening by a model of the
//   pooled order, and the tables of the re-whitened chronology.
void residual_chronology_stage(float rbar);

// endogenous_outlier_stage: when `armethod` > 0, `meanchron` not 0 and
//   `standdyn` > 0: every residual series replaced by its outlier series,
//   1.0 except the years whose deviation 1 + (residual - chronology in
//   xwork) lies more than 3.5 scale units (biwgt by `meanchron`) from the
//   series' location, which keep the deviation (a scale of 0: no outlier).
//   With the plot switch (a copy of `standplot`) each series with the
//   impulse response of its outliers through the pooled model; with
//   `standplot` > 0 all outlier series and the yearly counts and fractions;
//   saved as "_endo_outs" (label " eout", tag "out") when `savefmt` > 0.
//   Nothing goes to the report or the console.
void endogenous_outlier_stage();

// kvl_chronology_stage: the re-whitened residual chronology through the
//   pooled model, its statistics, its limits from the residual ones (factor
//   1 + sqrt(v - 1)), counts from the year table's `num`, errors the
//   residual ones times sqrt(v).
void kvl_chronology_stage();

}  // namespace driver
