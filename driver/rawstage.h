// rawstage: the first stage of a data file: read, align, settle the title and
// header lines, save the raw series, fill the gaps.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kernel/matview.h"
#include "series/trread.h"
#include "state/store.h"

namespace driver {

void raw_data_stage();

// read_data: the reading of the data file open on ludata into the store with
//   its report sections (series::trread, the raw stage's report writer): the
//   heading, the header lines, the gaps, the series left out, the statistics
//   of each series (printout >= 2), the span and, with two or more series, the
//   summary of their statistics (rows 1-8 of serstats).
// in: work (maxlen reals), mask (maxlen integers) scratch; mode; printout.
// out: as trread; maxmean, the largest series mean (the mean of one series,
//   the maximum row of the summary of more).
// returns: the number of series in the data file.
// Stops (message, pause) where trread does and on a span longer than maxlen.
int read_data(series::Tsi1& st, kernel::VecView<float> work, kernel::VecView<int> mask, const series::ReadMode& mode,
              int printout, std::array<std::string, 3>& hdr, std::string& datatitle, float& maxmean,
              const kernel::MatView<float>& serstats, int& ngaps, std::vector<series::Unusable>* unusable = nullptr);

}  // namespace driver
