// rrbar, runrtab: the running rbar with the expressed population signal
// (EPS), in windows of a width that overlap by a number of years.
#pragma once
#include "kernel/matview.h"
namespace signals {
constexpr int segcols = 7;   // columns of a running rbar table
constexpr int segprint = 50; // more segments than this go to the file only
// The windows of a running rbar: their width (rbarwin) and overlap (rbarlap).
struct Window {
  int width = 0, overlap = 0;
};
// The statistics of one window: ncorr pairs used; rbar their mean
//   correlation, sd the standard deviation and se the standard error of it
//   (sd = se = 0 for one pair; rbar = sd = se = -99.9 when no pair covers
//   the window).
struct Winstats {
  int ncorr = 0;
  float rbar = 0, sd = 0, se = 0;
};
// rrbar: the rbar of the window of w years from wstart, over the pairs of
//   series 1..nser that both cover every year of it (x maxlen rows by
//   maxser columns, iyr maxser + 2 rows, row nser + 1 the span of all).
Winstats rrbar(const kernel::MatView<const float>& xv, const kernel::MatView<const int>& iyrv, int nser, int w,
               int wstart);
// runrtab: the windows and their statistics.  seg (maxlen rows by 7),
//   column by column: 1 mid-year, 2 correlations, 3 rbar, 4 sdev, 5 serr,
//   6 EPS, 7 nss (mean number of series present per year).
// out: nseg rows filled.  false (nseg = 0) when the window step
//   width - overlap is not positive.
bool runrtab(const kernel::MatView<const float>& xv, const kernel::MatView<const int>& iyrv, int nyrs, int nser,
             Window win, const kernel::MatView<float>& seg, int& nseg);
// eps: the expressed population signal of rbar among nss series,
//   nss rbar / (1 + (nss - 1) rbar); -99 where that divides by zero.
float eps(float rbar, float nss);
}  // namespace signals
