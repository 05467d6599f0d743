/*
 * Summarizes the per-series statistics table over all series. For each of its seven columns,
 * moment and mfs reduce the nser values to eight figures, which overwrite rows 1-8 of that column.
 * The eight rows are then printed with labels. Because the table is overwritten in place, rows 1-8
 * no longer hold those series' own statistics after summarize, so the write must follow it, as
 * sersum does.
 */
#include "series/sersum.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kernel/layout.h"
#include "kernel/mfs.h"
#include "kernel/moment.h"
#include "kernel/units.h"

namespace series {

void summarize(const kernel::MatView<float>& stat, int nser, std::span<float> work) {
  for (int k = 1; k <= 7; ++k) {
    // The span takes rows 1..nser of column k from that column's first element; a negative nser
    // gives an empty span.
    const std::span<const float> col(&stat(1, k), static_cast<std::size_t>(std::max(nser, 0)));
    float ave, adev, sdev, var, skew, kurt, sens, ac1;
    kernel::moment(col, nser, ave, adev, sdev, var, skew, kurt, sens, ac1);
    // mfs receives a copy in work, so the column itself keeps its values for the writes below.
    std::copy(col.begin(), col.end(), work.begin());
    float median, uhinge, lhinge, hspread, xmin, xmax;
    kernel::mfs(work, nser, median, uhinge, lhinge, hspread, xmin, xmax);
    // The order of the summary matches the eight row labels of write_summary: mean, sdev, median,
    // spread, min, lower hinge, upper hinge, max.
    std::array<float, 8> summary{ave, sdev, median, hspread, xmin, lhinge, uhinge, xmax};
    for (int r = 1; r <= 8; ++r) stat(r, k) = kernel::vec(summary)(r);
  }
}

void write_summary(const kernel::MatView<const float>& stat, int unit) {
  static const kernel::Layout sumcols("(t33,'year    mean   stdev   skew   kurt   sens   ','ac(1)')");
  static const std::array<kernel::Layout, 8> sumrows{
      kernel::Layout("(t2,'arithmetic mean',t33,i4,2f8.3,3f7.3,f8.3)"),
      kernel::Layout("(t2,'standard deviation',t33,i4,2f8.3,3f7.3,f8.3)"),
      kernel::Layout("(t2,'median (50th quantile)',t33,i4,2f8.3,3f7.3,f8.3)"),
      kernel::Layout("(t2,'interquartile range',t33,i4,2f8.3,3f7.3,f8.3)"),
      kernel::Layout("(t2,'minimum value',t33,i4,2f8.3,3f7.3,f8.3)"),
      kernel::Layout("(t2,'lower hinge (25th quantile)',t33,i4,2f8.3,3f7.3,f8.3)"),
      kernel::Layout("(t2,'upper hinge (75th quantile)',t33,i4,2f8.3,3f7.3,f8.3)"),
      kernel::Layout("(t2,'maximum value',t33,i4,2f8.3,3f7.3,f8.3)"),
  };
  const auto rows = kernel::vec(sumrows);
  kernel::uwrite(unit, sumcols);
  for (int r = 1; r <= 8; ++r) {
    // the count of values: rounded in the row of means, truncated in the others
    const int years = r == 1 ? static_cast<int>(std::lround(stat(r, 1))) : static_cast<int>(stat(r, 1));
    kernel::uwrite(unit, rows(r), {years, stat(r, 2), stat(r, 3), stat(r, 4), stat(r, 5), stat(r, 6), stat(r, 7)});
  }
}

void sersum(std::span<float> serstats, int nser, int maxser, std::span<float> work, int unit) {
  // The buffer is viewed as maxser rows by 7 columns, so it must hold at least 7*maxser values.
  const kernel::MatView<float> stat{serstats.data(), maxser, 7};
  summarize(stat, nser, work);
  write_summary(stat, unit);
}

}  // namespace series
