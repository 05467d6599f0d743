#include "options/defaults.h"

namespace options {

void defaults(Icommands& t, std::string& mask) {
  t[datatype] = 1;
  t[missflag] = -9;
  t[transform] = 0;
  t[transplot] = 0;
  t[det1] = 1;
  t[det1par] = 0;
  t[det1plot] = 0;
  t[det2] = 0;
  t[det2par] = 0;
  t[det2plot] = 0;
  t[robdet] = 1;
  t[interact] = 0;
  t[indexcalc] = 1;
  t[armethod] = 1;
  t[arplot] = 0;
  t[poolorder] = 0;
  t[poolplot] = 0;
  t[serorder] = 0;
  t[meanchron] = 2;
  t[bootplot] = 0;
  t[bootstrap] = 0;
  t[bootspl] = 0;
  t[stabilize] = 0;
  t[cpfirst] = 0;
  t[cplast] = 0;
  t[rbarwin] = 50;
  t[rbarlap] = 25;
  t[rbarplot] = 0;
  t[printout] = 2;
  t[savefmt] = 0;
  t[sumplots] = 0;
  t[standdyn] = 0;
  t[rmwindow] = 0;
  t[pgcthresh] = 0;
  t[sethresh] = 0;
  mask = "SSSTTCC ";
}

}  // namespace options
