// crnreport: the report section robsum writes about a mean chronology: the
// long listing of every year and the statistics tables after the years.
#pragma once

#include <span>
#include <string>

namespace chronology {

// The text bar of the long listing: one bar column covers `width`.
struct BarScale {
  float width = 0;
  const char* ruler = "";
  bool index = false;  // index stage: ':' marks at the values 0, 1 and 2
};

// barscale: the bar of a stage by the first letter of rdcode and maxmean.
BarScale barscale(char letter, float maxmean);

// crnbar: the 32-character bar of one year's mean.
std::string crnbar(const BarScale& scale, int year, float mean);

// crnhead: heading, unit line and column header of the long listing.
void crnhead(int meanchron, char kind, const BarScale& scale);

// crnline: the listing line of one year.
void crnline(const BarScale& scale, int year, int n, float mean, float s, float se, float eff, int iter);

// What crnstats summarizes, besides the store and options.
struct CrnStats {
  int meanchron = 0;
  char kind = 'n';
  char letter = 'n';           // first letter of rdcode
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

// moments_table: the two header lines (after an empty line) and the line of
//   first and last year, years, mean, standard deviation, skewness, kurtosis,
//   mean sensitivity and lag-1 autocorrelation of chron(1..nyrs) over the
//   years with depth above 0, to the report.
void moments_table(std::span<const float> chron, std::span<const int> depth, int first, int nyrs);

// acf_table: the autocorrelations, partial autocorrelations and their
//   two-standard-error bands at lags 1-10 of chron(1..nyrs) over the years
//   with depth above 0, under `heading` (80 characters), to the report.
//   work: a copy of the chronology (nyrs values).
void acf_table(const char* heading, std::span<const float> chron, std::span<const int> depth, int nyrs,
               std::span<float> work);

// armodel_table: the Burg model of chron(1..nyrs) over the years with depth
//   above 0 (kernel::memcof1 with maxp, at most 11, and fixed), its order,
//   r-squared and coefficients under `heading`, to the report.  w1 takes a
//   copy of the chronology, w2 and w3 are the fit's scratch (nyrs values).
void armodel_table(const char* heading, std::span<const float> chron, std::span<const int> depth, int nyrs, int maxp,
                   int fixed, std::span<float> w1, std::span<float> w2, std::span<float> w3);

// crnstats: chronology statistics, mean versus scale and efficiency counts,
//   efficiency gain and loss, and for kinds n, s, r the segment length
//   summary (letter n), autocorrelations and the autoregressive model.
void crnstats(const CrnStats& c);

}  // namespace chronology
