#include "series/mia.h"

#include <array>
#include <span>

#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/units.h"

namespace series {

namespace {

// The lists are sized for the longest series the store holds: every year of a
// maxlen-year series may be missing, and the gaps of such a series alternate
// with valid years, so there are at most (maxlen + 1) / 2 of them.
constexpr int maxmiss = kernel::maxlen;
constexpr int maxgaps = (kernel::maxlen + 1) / 2;

}  // namespace

int mia_mark(float* x, int* mask, int n, int trflag) {
  // Runs of five or more equal positive values become missing.
  for (int i = 0; i < n - 1; ++i) {
    if (!(x[i] > 0.0f)) continue;
    int k = 0;
    while (i + k + 1 < n && x[i + k + 1] == x[i]) ++k;
    if (k >= 4)
      for (int j = i; j <= i + k; ++j) x[j] = -x[j];
  }

  int nmiss = 0;
  for (int i = 0; i < n; ++i) {
    mask[i] = 1;
    const bool miss = (trflag == 0 && x[i] < 0.0f) || (trflag > 0 && x[i] <= 0.0f);
    if (!miss) continue;
    mask[i] = 0;
    ++nmiss;
  }
  return nmiss;
}

void mia_list(const int* mask, int n, int first, std::string_view id, int iser, int unit) {
  std::vector<int> missyr(maxmiss);
  std::vector<int> gapyr(2 * maxgaps);  // first and last year of each gap, in turn
  static const kernel::Layout head("(i12,7x,a8,7x,'missing values found:',i4,' in',i4,' gaps')");
  static const kernel::Layout gaps("((13x,'/',4(i5,1x,i5,' /')))");
  static const kernel::Layout rule("(7x,68('-'))");

  int nmiss = 0;
  for (int i = 0; i < n; ++i) {
    if (mask[i] != 0) continue;
    // n never exceeds maxlen here: the reader of the data file stops longer series first.
    if (nmiss < maxmiss) missyr[nmiss] = first + i;
    ++nmiss;
  }
  if (nmiss == 0) return;

  const int listed = nmiss < maxmiss ? nmiss : maxmiss;
  int ngap = 0;
  for (int k = 0; k < listed; ++k) {
    if (ngap > 0 && missyr[k] == gapyr[2 * ngap - 1] + 1) {
      gapyr[2 * ngap - 1] = missyr[k];
    } else if (ngap < maxgaps) {
      gapyr[2 * ngap] = missyr[k];
      gapyr[2 * ngap + 1] = missyr[k];
      ++ngap;
    }
  }

  std::string ident(id.substr(0, 8));
  ident.resize(8, ' ');
  kernel::uwrite(unit, head, {iser, ident, nmiss, ngap});
  kernel::uwrite(unit, gaps, {std::span<const int>(gapyr.data(), 2 * ngap)});
  kernel::uwrite(unit, rule);
}

void mia(float* x, std::string_view id, int iser, int* mask, int n, int& nmiss, int first, int trflag,
         int unit) {
  nmiss = mia_mark(x, mask, n, trflag);
  mia_list(mask, n, first, id, iser, unit);
}

}  // namespace series
