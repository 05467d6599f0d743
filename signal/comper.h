// comper: the common-period analysis of the series that cover the years
// cpfirst..cplast (options table): their statistics over the period, the
// correlations of all their pairs, principal components and varimax (pca),
// the within- and between-tree correlations by tree number (cpa), and the
// signal measures built from them, all written to the report.
#pragma once

#include <string>
#include <vector>

namespace signals {

// What one call found, besides its report section.
struct Comperinfo {
  int nused = 0;         // series that cover the period and are not constant over it
  int ncorr = 0;         // all-series correlations
  int nwithin = 0, nbetween = 0;
  float rbar = 0, sdbt = 0, eps = 0;
  float ceff = 0, reff = 0, snr = 0;
  std::vector<std::string> used;  // identifiers of the series used, store order
  std::vector<float> sss;         // sss(1..nused)
  bool pca = false;               // pca ran and its eigenvectors converged
  int c = 0, m = 0;               // components and retained components of pca
  int sweeps = 0;                 // varimax sweeps of pca
};

// comper: the analysis of series 1..nser of x (leading dimension maxlen)
//   with iyr the detail table (leading dimension maxser + 2; ify, ily, cpa;
//   row nser + 1 the span of all series).  serstats is REAL(maxser, 12):
//   rows 1..N, columns 1-7 get the statistics of the series used over the
//   period (each column left sorted), columns 8 and 9 are pca's work.  The
//   correlation and work matrices are sized by the series used, per call.
//   datafile names pca's files; level (1-4) gives their tag.
// out: rbar, sdbt (between-tree standard deviation) and epsn, the EPS of the
//   N series (signals::eps of runr.h), set only when
//   two or more series are used; the report section on luout.
Comperinfo comper(const float* x, const int* iyr, const std::vector<std::string>& ids, int nser, int maxlen,
                  int maxser, float* serstats, const std::string& datafile, float& rbar, float& sdbt, float& epsn,
                  int level);

// The signal measures of N series with mean correlation r, -99 where a
// denominator is zero: snr = N r / (1 - r);
// sss(i) = i (1 + (N - 1) r) / (N (1 + (i - 1) r)); reff = rbt / ((1 - rwt)/ceff + rwt).
float snr(float r, int n);
float sss(float r, int n, int i);
float reff(float rbt, float rwt, float ceff);

}  // namespace signals
