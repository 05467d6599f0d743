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

// crnstats: chronology statistics, mean versus scale and efficiency counts,
//   efficiency gain and loss, and for kinds n, s, r the segment length
//   summary (letter n), autocorrelations and the autoregressive model.
void crnstats(const CrnStats& c);

}  // namespace chronology
