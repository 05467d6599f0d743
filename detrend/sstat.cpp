// sstat: statistics of every series of the store and their summary.
#include "detrend/sstat.h"

#include <array>
#include <string_view>

#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/moment.h"
#include "kernel/units.h"
#include "series/sersum.h"

namespace detrend {

namespace {

// Work area of the summary: one value per series (maxser values).
std::array<float, kernel::maxser> sumwork;

}  // namespace

void sstat(std::span<const float> x, std::span<float> serstats, std::span<const int> detail,
           std::span<const std::string> idents, int nseries, int maxlen, int maxser, int unit, int printout) {
  static const kernel::Layout head(
      "(/t2,'|-------------------- statistics of single tree-ring series -------------------|')");
  static const kernel::Layout cols(
      "(/t2,'series   ident   frst   last   year    mean   stdev   skew   kurt   sens   ac(1)')");
  static const kernel::Layout row("(t2,i5,2x,a8,i6,2i7,2f8.3,3f7.3,f8.3)");
  static const kernel::Layout sumhead(
      "(/t2,'|---------------- summary of single tree-ring series statistics ---------------|'/)");

  const int rows = maxser + 2;  // leading dimension of detail
  auto det = [&](int r, int c) { return detail[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * rows]; };
  auto stat = [&](int r, int c) -> float& {
    return serstats[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * maxser];
  };
  constexpr int ify = 1, ily = 2;

  if (printout > 1) kernel::uwrite(unit, head);
  const int first_all = det(nseries + 1, ify);
  for (int i = 1; i <= nseries; ++i) {
    const int n = det(i, ily) - det(i, ify) + 1;
    const std::size_t start = static_cast<std::size_t>(det(i, ify) - first_all) + static_cast<std::size_t>(i - 1) * maxlen;
    float ave, adev, sdev, var, skew, kurt, sens, ac1;
    kernel::moment(x.subspan(start, static_cast<std::size_t>(n)), n, ave, adev, sdev, var, skew, kurt, sens, ac1);
    const float s[7] = {static_cast<float>(n), ave, sdev, skew, kurt, sens, ac1};
    for (int k = 1; k <= 7; ++k) stat(i, k) = s[k - 1];
    if (printout > 1) {
      if (i == 1 || i % 20 == 0) kernel::uwrite(unit, cols);
      kernel::uwrite(unit, row,
                     {i, std::string_view(idents[i - 1]).substr(0, 8), det(i, ify), det(i, ily), n, ave, sdev, skew,
                      kurt, sens, ac1});
    }
  }
  if (nseries == 1) return;
  kernel::uwrite(unit, sumhead);
  series::sersum(serstats, nseries, maxser, sumwork, unit);
}

}  // namespace detrend
