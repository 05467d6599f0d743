// sersum: the eight-row summary over all series of their statistics, shared
// by the table of the raw series and the table of the indices.
#pragma once

#include <span>

#include "kernel/matview.h"

namespace series {

// summarize: for each column k = 1..7 of serstats (rows 1..nser the
//   statistics of the series: n, mean, sdev, skew, kurt, sens, ac(1)) rows
//   1-8 := mean, standard deviation, median, H-spread, minimum, lower hinge,
//   upper hinge, maximum of its nser values (moment and mfs on a copy sorted
//   in work, which holds nser values); the other rows keep their values.
void summarize(const kernel::MatView<float>& serstats, int nser, std::span<float> work);

// write_summary: the column header and the eight labelled rows of the
//   summary in rows 1-8 of serstats on `unit` (the count column rounded in the
//   first row, truncated in the others).
void write_summary(const kernel::MatView<const float>& serstats, int unit);

// sersum: summarize, then write_summary; serstats has maxser rows.
void sersum(std::span<float> serstats, int nser, int maxser, std::span<float> work, int unit);

}  // namespace series
