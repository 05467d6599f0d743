// crnreport: the figures of a mean chronology's statistics tables
// (crnstats.cpp computes them) and the one writer of the chronology stage's
// console lines and report section (crnreport.cpp): the long listing of every
// year, the variance stabilization, and the statistics tables after the years.
#pragma once

#include <array>
#include <span>
#include <string>

namespace series {
struct Tsi1;
}

namespace chronology {

// ---- the figures ----

constexpr int nlags = 10;     // lags of the autocorrelation table
constexpr int maxorder = 10;  // highest autoregressive order of the model table

// The moments of a chronology over the years with depth above 0.
struct Moments {
  float ave = 0, adev = 0, sdev = 0, var = 0, skew = 0, kurt = 0, sens = 0, ac1 = 0;
};
Moments chron_moments(std::span<const float> chron, std::span<const int> depth, int nyrs);

// Autocorrelations, partial autocorrelations and their two-standard-error
// bands at lags 1-10 (index k - 1 is lag k).
struct Acf {
  std::array<float, nlags + 1> ac{}, pac{}, se{};
};
// chron_acf: of chron(1..nyrs) over the years with depth above 0; work takes
//   a copy of the chronology (nyrs values).
Acf chron_acf(std::span<const float> chron, std::span<const int> depth, int nyrs, std::span<float> work);

// The Burg model of a chronology: its order, r-squared and coefficients.
struct ArModel {
  int p = 0;
  float rsq = 0;
  std::array<float, maxorder + 1> phi{};
};
// chron_armodel: of chron(1..nyrs) over the years with depth above 0
//   (kernel::memcof1 with maxp, at most 11, and fixed).  w1 takes a copy of
//   the chronology, w2 and w3 are the fit's scratch (nyrs values).
ArModel chron_armodel(std::span<const float> chron, std::span<const int> depth, int nyrs, int maxp, int fixed,
                      std::span<float> w1, std::span<float> w2, std::span<float> w3);

// A five-number summary with the hinge spread (every figure -99 for an empty list).
struct FiveNum {
  float median = 0, hspread = 0, xmin = 0, lhinge = 0, uhinge = 0, xmax = 0;
};

// What the statistics tables of a mean chronology summarize.
struct CrnStats {
  int meanchron = 0;
  char kind = 'n';
  char letter = 'n';           // the stage letter
  int first = 0, nyrs = 0;     // span of the chronology
  std::span<const int> depth;  // sample depth (mask of the years with series)
  std::span<const float> chron; // the chronology
  std::span<const float> sd;   // scale of each year
  std::span<float> gain;       // efficiencies above 1 (sorted on return)
  int ngain = 0;
  std::span<float> loss;       // efficiencies of at most 1 (sorted on return)
  int nloss = 0;
  std::span<float> w1, w2, w3; // work arrays of at least nyrs values (w1 also
                               // takes the length of every series)
};

// The figures of the statistics tables; the flags say which tables apply.
struct CrnTables {
  Moments moments;
  bool scale = false;          // mean versus scale (gaussian and robust means)
  float r = 0, a = 0, b = 0;   // correlation, intercept and slope of mean on scale
  bool efficiency = false;     // gain and loss (robust mean)
  FiveNum gain, loss;
  bool series = false;         // autocorrelations and model (kinds n, s, r)
  bool segments = false;       // segment lengths (stage letter n)
  FiveNum seglen;
  Acf acf;
  ArModel ar;
};

// crnstats: the figures of chronology statistics, mean versus scale,
//   efficiency gain and loss, and for kinds n, s, r the segment lengths of
//   the series of st (letter n), autocorrelations and the autoregressive model.
CrnTables crnstats(const CrnStats& c, series::Tsi1& st);

// ---- the writer ----

// The console line of robsum's method and kind, and its progress line.
void robsum_start(int meanchron, char kind);
void robsum_progress(int year);
// The console line of a spline whose system could not be solved.
void spline_singular();

// The console line of a weights step that cannot keep the weights.
void weights_refused();

// The text bar of the long listing: one bar column covers `width`.
struct BarScale {
  float width = 0;
  const char* ruler = "";
  bool index = false;  // index stage: ':' marks at the values 0, 1 and 2
};

// barscale: the bar of a stage by its stage letter and maxmean.
BarScale barscale(char letter, float maxmean);

// crnbar: the 32-character bar of one year's mean.
std::string crnbar(const BarScale& scale, int year, float mean);

// crnhead: heading, unit line and column header of the long listing.
void crnhead(int meanchron, char kind, const BarScale& scale);

// crnline: the listing line of one year.
void crnline(const BarScale& scale, int year, int n, float mean, float s, float se, float eff, int iter);

// stabilization_before: the line that names the stabilization (`printout`
//   above 0) and, from printout 4, the text plot of the chronology before it
//   (w8 the chronology, w9 ones).  stabilization_after: from printout 4, the
//   plot of the curve (w9; ones for the rbar weighting) and the stabilized
//   chronology, with the spline's cutoff `stiff`.
void stabilization_before(int code, float rbar, int printout, std::span<const float> w8, std::span<const float> w9,
                          std::span<const float> chron, int first, int nyrs);
void stabilization_after(int code, int stiff, int printout, std::span<const float> w8, std::span<const float> w9,
                         std::span<const float> chron, int first, int nyrs);

// moments_table: the two header lines (after an empty line) and the line of
//   first and last year, years, mean, standard deviation, skewness, kurtosis,
//   mean sensitivity and lag-1 autocorrelation, to the report.
void moments_table(const Moments& m, int first, int nyrs);

// kvl_moments_table: the statistics heading of the kvl chronology by
//   `meanchron` (1 gaussian, else robust) and its moments line, to the report.
void kvl_moments_table(int meanchron, const Moments& m, int first, int nyrs);

// acf_table: the autocorrelations under `heading` (80 characters), to the report.
void acf_table(const char* heading, const Acf& a);

// armodel_table: the model's order, r-squared and coefficients under
//   `heading`, to the report.
void armodel_table(const char* heading, const ArModel& m);

// crnreport: the statistics tables of a mean chronology, to the report.
void crnreport(const CrnStats& c, const CrnTables& t);

}  // namespace chronology
