// rcs_align, rcs_indices, rcs_calendar, rcs_series_plots: the series of the
// store by cambial age and back, their indices against the regional curve,
// and the plots of those indices.
#include "detrend/rcs.h"

#include <algorithm>
#include <string>

#include "detrend/calind.h"
#include "detrend/curveopts.h"
#include "kernel/consts.h"
#include "kernel/moment.h"
#include "plots/crnplt1.h"

namespace detrend {

// Saves detail before any move; sets m and l0; moves each series from its calendar rows to age
// rows starting at po - m + 1; records each series' last age row in a.rows for rcs_calendar.
void rcs_align(series::Tsi1& s, kernel::VecView<const int> po, kernel::VecView<float> w5, RcsLayout& a) {
  const int nser = s.nseries;
  // 3. the detail rows as they stand
  a.saved.assign(static_cast<std::size_t>(series::detail_rows) * series::detail_cols, 0);
  // Copied before ify and ily change, so a.saved keeps the calendar first and last years that
  // rcs_calendar restores.
  std::copy_n(s.detail_data(), a.saved.size(), a.saved.begin());
  kernel::MatView<int> saved{a.saved.data(), series::detail_rows, series::detail_cols};
  // 4. the smallest offset
  a.m = 9999;
  for (int i = 1; i <= nser; ++i) a.m = std::min(a.m, po(i));
  a.l0 = -9999;
  a.calfirst = s.detail(nser + 1, series::ify);
  a.callast = s.detail(nser + 1, series::ily);
  a.rows.assign(static_cast<std::size_t>(nser), 0);
  const kernel::VecView<int> rows = kernel::vec(a.rows);
  // 5. every series to its age rows
  for (int i = 1; i <= nser; ++i) {
    const int p = po(i);
    // Written into saved as well, so the restore in rcs_calendar keeps the offsets and the
    // regional flag.
    s.detail(i, series::yfp) = saved(i, series::yfp) = p;
    s.detail(i, series::idt) = saved(i, series::idt) = regional;
    const int n = s.detail(i, series::ily) - s.detail(i, series::ify) + 1;
    // Row of the column holding the series' first calendar year, counted from the calendar start
    // in row nseries+1.
    const int calrow = s.detail(i, series::ify) - a.calfirst + 1;
    s.detail(i, series::ify) = p - a.m + 1;
    s.detail(i, series::ily) = p - a.m + n;
    // l0 ends as the highest last age row. Example: p = 3, m = 1, n = 10 gives age rows 3..12, so
    // l0 is at least 12.
    a.l0 = std::max(a.l0, n + p - a.m);
    rows(i) = p - a.m + n;
    float* col = s.column(i);
    // Source and target rows can overlap, so the values pass through w5 and the old rows are
    // blanked before the copy back.
    std::copy_n(col + (calrow - 1), n, w5.begin());
    std::fill_n(col + (calrow - 1), n, kernel::missing);
    std::copy_n(w5.begin(), n, col + (p - a.m));
  }
  // 6. first and last cambial ages; the age span in rows nseries+1 and +2
  for (int i = 1; i <= nser; ++i) {
    // Age rows become cambial ages: with p = 3, m = 1 the series' rows 3..12 turn into ages 4..13,
    // that is p + 1 .. p + n.
    s.detail(i, series::ify) += a.m;
    s.detail(i, series::ily) += a.m;
  }
  for (int row : {nser + 1, nser + 2}) {
    // Row nseries+1 is overwritten here in both places, which is why a.calfirst and a.callast were
    // read first.
    s.detail(row, series::ify) = saved(row, series::ify) = a.m + 1;
    s.detail(row, series::ily) = saved(row, series::ily) = a.m + a.l0;
  }
}

int rcs_shortest(series::Tsi1& s, const RcsLayout& a) {
  int shortest = 1;
  // ify - m is each series' first age row; the largest of them, and at least 1, is the shortest
  // curve that still reaches every series.
  for (int i = 1; i <= s.nseries; ++i) shortest = std::max(shortest, s.detail(i, series::ify) - a.m);
  return shortest;
}

void rcs_indices(series::Tsi1& s, std::span<const float> curve, int len, int indexcalc, kernel::VecView<float> mean,
                 kernel::VecView<float> sd) {
  // Row nseries+2 holds m + 1 from rcs_align, so this recovers m.
  const int m = s.detail(s.nseries + 2, series::ify) - 1;
  for (int i = 1; i <= s.nseries; ++i) {
    const int row = s.detail(i, series::ify) - m;  // its first age row
    int n = s.detail(i, series::ily) - s.detail(i, series::ify) + 1;
    // a series is cut at the last age row of the curve
    if (row + n - 1 > len) {
      n = len - row + 1;
      s.detail(i, series::ily) = s.detail(i, series::ify) + n - 1;
    }
    std::span<float> x(s.column(i) + (row - 1), static_cast<std::size_t>(n));
    if (indexcalc == 2) {
      float adev = 0, var = 0, skew = 0, kurt = 0, sens = 0, ac1 = 0;
      // Mean and deviation are taken from the measurements before calind turns them into indices;
      // rcs_series_plots uses them to rescale.
      kernel::moment(x, n, mean(i), adev, sd(i), var, skew, kurt, sens, ac1);
    }
    calind(x, curve.subspan(static_cast<std::size_t>(row - 1)), n, indexcalc);
  }
}

void rcs_calendar(series::Tsi1& s, const RcsLayout& a, kernel::VecView<float> w5) {
  const int nser = s.nseries;
  std::vector<int> firstrows(static_cast<std::size_t>(nser)), lenv(static_cast<std::size_t>(nser));
  const kernel::VecView<int> first = kernel::vec(firstrows), lens = kernel::vec(lenv);
  const kernel::VecView<const int> rows = kernel::vec(a.rows);
  // Age rows and cut lengths are read before the restore below overwrites ify and ily.
  for (int i = 1; i <= nser; ++i) {
    first(i) = s.detail(i, series::ify) - a.m;
    lens(i) = s.detail(i, series::ily) - s.detail(i, series::ify) + 1;
  }
  // 1. detail from the saved rows, row nseries+1 with the calendar span
  std::copy(a.saved.begin(), a.saved.end(), s.detail_data());
  s.detail(nser + 1, series::ify) = a.calfirst;
  s.detail(nser + 1, series::ily) = a.callast;
  // 2. every series to its calendar rows
  for (int i = 1; i <= nser; ++i) {
    const int n = lens(i), row = first(i);
    s.detail(i, series::ily) = s.detail(i, series::ify) + n - 1;
    float* col = s.column(i);
    std::copy_n(col + (row - 1), n, w5.begin());
    // rows(i) is the last age row before any cut, so this blanks every age row the series used,
    // its cut tail included.
    std::fill_n(col, rows(i), kernel::missing);
    std::copy_n(w5.begin(), n, col + (s.detail(i, series::ify) - a.calfirst));
  }
}

void rcs_series_plots(series::Tsi1& s, const RcsOptions& o, const RcsLayout& a, kernel::VecView<const float> curve,
                      kernel::VecView<const float> mean, kernel::VecView<const float> sd, kernel::VecView<float> w5,
                      std::span<float> w6, std::span<float> w7, std::span<float> w8, std::span<const int> depth,
                      std::span<float, ncoef> coef, RcsFit& f) {
  const int indexcalc = o.indexcalc;
  for (int i = 1; i <= s.nseries && f.plotsw == 1; ++i) {
    const int n = s.detail(i, series::ily) - s.detail(i, series::ify) + 1;
    // yfp holds the offset again after rcs_calendar, so this is the series' first age row, where
    // its curve values start.
    const int row = s.detail(i, series::yfp) - a.m + 1;  // its first age row
    const kernel::VecView<const float> x =
        kernel::VecView<const float>{s.column(i), kernel::maxlen}.from(s.detail(i, series::ify) - a.calfirst + 1);
    const kernel::VecView<const float> c = curve.from(row);
    // Mode 2 indices are differences from the curve, other modes ratios, so the measurements come
    // back by adding or multiplying.
    for (int k = 1; k <= n; ++k) w5(k) = indexcalc == 2 ? x(k) + c(k) : x(k) * c(k);
    if (indexcalc == 2 && n > 1) {
      float ave = 0, adev = 0, sdev = 0, var = 0, skew = 0, kurt = 0, sens = 0, ac1 = 0;
      kernel::moment(std::span<const float>(w5.data(), static_cast<std::size_t>(n)), n, ave, adev, sdev, var, skew,
                     kurt, sens, ac1);
      // A series with no spread gets its mean on every ring.
      for (int k = 1; k <= n; ++k) w5(k) = sdev > 0 ? (w5(k) - ave) / sdev * sd(i) + mean(i) : mean(i);
    }
    std::fill_n(w6.begin(), n, 1.0f);
    w8[0] = -999.0f;
    std::string id;
    for (char ch : s.idents[static_cast<std::size_t>(i - 1)])
      if (ch != ' ') id += ch;
    // The identifier without blanks, padded or cut to 8 characters.
    id.resize(8, ' ');
    int option = f.option;
    plots::crnplt1(w5.data(), c.data(), w7.data(), x.data(), w6.data(), w8.data(), depth.data(), n,
                   s.detail(i, series::ify), 1, id, " ", " ", "years", "measurements (y)", "years", "rcs indices (z)",
                   1, o.pltflag, f.plotsw, kernel::maxlen, coef.data(), option, o.datafile, o.batch);
  }
}

}  // namespace detrend
