// comper: the common-period analysis of the series that cover the years
// first..last: their statistics over the period, the correlations of all
// their pairs, principal components and varimax (pca), the within- and
// between-tree correlations by tree number (cpa), and the signal measures
// built from them.
#pragma once
#include <array>
#include <string>
#include <vector>
#include "kernel/matview.h"
#include "signal/corsum.h"
#include "signal/pca.h"
#include "signal/wtcpa.h"
#include "state/store.h"
namespace signals {
// The series an analysis reads: values x (maxlen rows by maxser columns),
// the detail table iyr (maxser + 2 rows; ify, ily, column 10 cpa; row
// nser + 1 the span of all series) and the identifiers, of series 1..nser.
struct Seriesset {
  kernel::MatView<const float> x;
  kernel::MatView<const int> iyr;
  const std::vector<std::string>& ids;
  int nser = 0;
};
// The common period (cpfirst, cplast).
struct Period {
  int first = 0, last = 0;
  int years() const { return last - first + 1; }
};
// How far an analysis went.
enum class Cpstatus {
  fewer,     // fewer than two series
  tooshort,  // a period shorter than two years
  none,      // no series covers the period
  one,       // only one series covers it
  done,      // the analysis ran
};
// One series that covers the period, in store order: its statistics over
// the period (years, mean, sdev, skew, kurt, sens, ac(1)), or flat when it
// is constant over the period and so left out.
struct Cprow {
  int series = 0;
  bool flat = false;
  std::array<float, series::serstat_shown> stats{};
};
// What one call found.
struct Comperinfo {
  Cpstatus status = Cpstatus::fewer;
  std::vector<Cprow> rows;  // the series that cover the period, store order
  int nused = 0;            // series that cover the period and are not constant over it
  int ncorr = 0;            // all-series correlations
  int nwithin = 0, nbetween = 0;
  // the summary rows (mean, sd, median, interquartile range, minimum,
  // lower hinge, upper hinge, maximum) of each statistic over the series used
  std::array<std::array<float, series::serstat_shown>, 8> summary{};
  Corsum all;                   // the all-series correlations
  Corstats allstats;            // their statistics
  Treecors trees;               // the correlations by tree
  Classrbar within, between;    // their final rows
  Pcaresult pcares;             // principal components and varimax
  float rbar = 0, sdbt = 0, eps = 0;  // set when two or more series are used
  float ceff = 0, reff = 0, snr = 0;
  std::vector<std::string> used;  // identifiers of the series used, store order
  std::vector<float> sss;         // sss(1..nused)
  std::vector<float> epsi;        // eps by the number of trees, 1..nused
  bool pca = false;               // pca ran and its eigenvectors converged
  int c = 0, m = 0;               // components and retained components of pca
  int sweeps = 0;                 // varimax sweeps of pca
};
// comper: the analysis of the series s over the period per.  serstats
//   (maxser rows by 12): rows 1..N, columns 1-7 get the statistics of the
//   series used over the period (each column left sorted by the summary),
//   columns 8 and 9 are pca's work.  The correlation and work matrices are
//   sized by the series used, per call.
Comperinfo comper(const Seriesset& s, Period per, const kernel::MatView<float>& serstats);
// The signal measures of N series with mean correlation r, -99 where a
// denominator is zero: snr = N r / (1 - r);
// sss(i) = i (1 + (N - 1) r) / (N (1 + (i - 1) r)); reff = rbt / ((1 - rwt)/ceff + rwt).
float snr(float r, int n);
float sss(float r, int n, int i);
float reff(float rbt, float rwt, float ceff);
}  // namespace signals
