// arstages: the autoregressive part of the road of one data file: the pooled
// and per-series models, the residual chronology and the kvl chronology.
#pragma once

#include <array>
#include <vector>

#include "autoregression/arouts.h"
#include "autoregression/filters.h"
#include "kernel/consts.h"

namespace driver {

struct ChronWork;  // the chronologies' yearly work of a data file (chronstage.h)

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

// Work of the autoregressive stages: armod's six vectors (the first is the
// filters' working array), its model table, the selection of the pooled
// model and the outlier books; the filters' working array of the chronology
// stages is the sixth vector.
struct ArWork {
  std::array<std::vector<float>, 6> w{std::vector<float>(autoregression::filter_room),
                                      std::vector<float>(autoregression::filter_room),
                                      std::vector<float>(autoregression::filter_room),
                                      std::vector<float>(autoregression::filter_room),
                                      std::vector<float>(autoregression::filter_room),
                                      std::vector<float>(autoregression::filter_room)};
  std::vector<float> arcoef = std::vector<float>(static_cast<std::size_t>(12) * kernel::maxser, 0.0f);
  std::vector<int> sel = std::vector<int>(kernel::maxser, 1);
  autoregression::OutBooks books;
};

// Work of the endogenous outlier stage: per-series vectors (the response
// needs room for the backcasts), per-year counts and fractions for the
// summary plot.
struct EndoWork {
  std::vector<float> res = std::vector<float>(kernel::maxlen), dev = res, work = res, wts = res, outs = res,
                     mean = res, spare = res;
  std::vector<float> response = std::vector<float>(autoregression::filter_room);
  std::vector<float> neg = res, pos = res, negfrac = res, posfrac = res;
  std::vector<int> depth = std::vector<int>(kernel::maxlen, 0);
};

// The autoregressive road of one data file: its work areas and its pooled
// model, made by the driver for each data file and handed to every stage of
// the road.
struct ArRoad {
  ArWork work;
  Pooled pooled;
  EndoWork endo;
};

// autoregressive_stages: when `armethod` > 0: headings, pool (every series
//   selected), armod, the residual series saved as "_res" (`savefmt` > 0),
//   the residual spaghetti plot (`sumplots` 1 or 3 with `meanchron` 0) and
//   the signal statistics of the residuals.  False when `armethod` <= 0: the
//   whole autoregressive part is passed over.
bool autoregressive_stages(ArRoad& ar);

// residual_chronology_stage: the residual chronology (frame with Chron::res)
//   with its bootstrap block before the re-whitening by a model of the
//   pooled order, and the tables of the re-whitened chronology.
void residual_chronology_stage(ChronWork& w, float rbar, ArRoad& ar);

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
void endogenous_outlier_stage(ArRoad& ar);

// kvl_chronology_stage: the re-whitened residual chronology through the
//   pooled model, its statistics, its limits from the residual ones (factor
//   1 + sqrt(v - 1)), counts from the year table's `num`, errors the
//   residual ones times sqrt(v).
void kvl_chronology_stage(ChronWork& w, ArRoad& ar);

}  // namespace driver
