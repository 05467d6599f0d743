// sstat: statistics of every series of the store and their summary.
#include "detrend/sstat.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "detrend/detreport.h"
#include "kernel/consts.h"
#include "kernel/matview.h"
#include "kernel/moment.h"
#include "series/sersum.h"

namespace detrend {

namespace {

// Work area of the summary: one value per series (maxser values).
std::array<float, kernel::maxser> sumwork;

}  // namespace

void sstat(std::span<const float> x, std::span<float> serstats, std::span<const int> detail,
           std::span<const std::string> idents, int nseries, int maxlen, int maxser, int unit, int printout) {
  // Columns of x are series, with their rows counted from det(nseries+1, ify), the first of all
  // series.
  const kernel::MatView<const float> xs{x.data(), maxlen, std::max(nseries, 1)};
  const kernel::MatView<float> stat{serstats.data(), maxser, 12};
  const kernel::MatView<const int> det{detail.data(), maxser + 2, 10};
  constexpr int ify = 1, ily = 2;
  const int first_all = det(nseries + 1, ify);
  for (int i = 1; i <= nseries; ++i) {
    // A series with ify 1950 against a first_all of 1900 begins at row 51 of its column.
    const int n = det(i, ily) - det(i, ify) + 1;
    float ave, adev, sdev, var, skew, kurt, sens, ac1;
    kernel::moment(std::span<const float>(&xs(det(i, ify) - first_all + 1, i), static_cast<std::size_t>(n)), n, ave,
                   adev, sdev, var, skew, kurt, sens, ac1);
    const float s[7] = {static_cast<float>(n), ave, sdev, skew, kurt, sens, ac1};
    // Only columns 1-7 of row i are written here.
    for (int k = 1; k <= 7; ++k) stat(i, k) = s[k - 1];
  }
  report::series_stats(unit, printout, idents, det, stat, nseries);
  // nseries 0 still prints the summary head and runs sersum.
  if (nseries == 1) return;
  report::series_summary_head(unit);
  // sersum works in sumwork, one value per series.
  series::sersum(serstats, nseries, maxser, sumwork, unit);
}

}  // namespace detrend
