// pltdec1: the character plot of N-year block means in the report.
#pragma once

namespace plots {

// pltdec1: the means of consecutive blocks of nblk values of meas, fitted
//   and index (n values each, the first at year or age `first`), one row per
//   block labelled from (first / nblk) * nblk on: the three means, meas
//   (tens digit of the label) and fitted ('x') on a scale of 33 positions,
//   index (digit) on a scale of 21 positions with '|' at 1.0.  Written to
//   `unit` when mode < 5, else to the console when screen is 2, else nowhere.
//   A scale without spread puts its marks at its first position; the bar at
//   1.0 is drawn only where it falls on the line.
void pltdec1(const float* meas, const float* fitted, const float* index, int n, int first, int nblk, int unit,
             int mode, int screen);

}  // namespace plots
