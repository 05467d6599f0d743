// trnreport: the report and console lines of the transformation stage.
#pragma once

#include <string>

#include "kernel/matview.h"

namespace detrend::trnreport {

// begin: the console line that opens the transformation.
void begin();

// which: the console line of series i while it is transformed.
void which(int i, const std::string& id);

// row: series i's line of the per-series table from its serstats row
//   (columns 1-6, 8-10), after the table's heading before series 1 and its
//   header again before every 20th.
void row(int i, const std::string& id, kernel::MatView<const float> ss);

// summary: the summary table of rows 1-8 of serstats columns 1-10.
void summary(kernel::MatView<const float> ss);

// The console line of a plotted series' spline whose system could not be solved.
void spline_singular();

}  // namespace detrend::trnreport
