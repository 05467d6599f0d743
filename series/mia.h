// mia: the missing-value scan of one series read from a data file.
#pragma once

#include <string_view>

namespace series {

// mia: scans x(1..n) (years first..first+n-1) of series number iser for
//   missing values: every run of five or more equal positive values is made
//   negative first; then a value is missing when it is negative (trflag = 0)
//   or not above zero (trflag > 0); with trflag < 0 nothing is missing.
// out: mask(1..n) 1 valid / 0 missing, nmiss; the runs made negative in x.
// side effects: lists the gaps of the series on unit (nothing when none).
void mia(float* x, std::string_view id, int iser, int* mask, int n, int& nmiss, int first, int trflag,
         int unit);

// mia_mark: the scan of mia without the listing: the runs made negative in
//   x, mask(1..n); returns nmiss.
int mia_mark(float* x, int* mask, int n, int trflag);

// mia_list: the listing of mia for the missing values that mask(1..n) marks.
void mia_list(const int* mask, int n, int first, std::string_view id, int iser, int unit);

}  // namespace series
