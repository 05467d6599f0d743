// ticit, scale: tick intervals and tidy axis limits of a plot.
#pragma once

#include "plots/style.h"

namespace plots {

// ticit: the major tick interval and minor tick count of the x, y and z axes
//   from their limits (spans truncated to whole numbers).  The y and z maxima
//   are raised to the next half or whole unit (1, 10 or 100 by their size);
//   an x span over 2000 and a y or z span over 500 move their limits to the
//   marks of `scale` with 10 marks, whose step becomes the interval.
void ticit(float& xmin, float& xmax, float& ymin, float& ymax, float& zmin, float& zmax, int& nxsub, int& nysub,
           int& nzsub, float& xtick, float& ytick, float& ztick);

// ticit: the same on the limits, intervals and minor counts of a style set.
void ticit(Style& st);

// scale: nice marks for data from fmn to fmx with n marks: step is one of
//   1, 1.2, 1.6, 2, 2.5, 3, 4, 5, 6, 8, 10 times a power of ten; valmin is a
//   whole multiple of step at or below fmn and valmax = valmin + (n-1) step at
//   or above fmx.  ifault = 1 (nothing else set) when fmx < fmn or n < 2.
void scale(float fmn, float fmx, int n, float& valmin, float& step, float& valmax, int& ifault);

}  // namespace plots
