// hooks: the plots the stages ask for, reached through replaceable entries
// (the plot routines themselves unless a test puts a recorder in their place).
#pragma once

#include <string>

namespace plots {

// crnplt3: all series of the store with xwork as their mean (xwork(1) = -9.99:
//   no mean line), with a title, axis labels and the plot variant.
using Crnplt3 = void (*)(const std::string& title, const std::string& xlab, const std::string& ylab, int variant);
extern Crnplt3 crnplt3_hook;

// pltdec1: the character plot of nblk-year block means of meas, fitted and
//   index (n values from year `first`) on `unit` (mode 4: the report).
using Pltdec1 = void (*)(const float* meas, const float* fitted, const float* index, int n, int first, int nblk,
                         int unit, int mode, int screen);
extern Pltdec1 pltdec1_hook;

}  // namespace plots
