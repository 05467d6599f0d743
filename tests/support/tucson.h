// Test-side readers and oracles for whole runs: a Tucson ring-width file read
// the plain way, correlations in double, and a command log file written from
// the defaults with a few options changed.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/runlog.h"
#include "support/testing.h"

namespace runtest {

// A series of a Tucson file: identifier, span, values in the file's units.
struct Series {
  std::string id;
  int first = 0, last = 0;
  std::vector<double> v;
  bool covers(int a, int b) const { return first <= a && last >= b; }
  double at(int y) const { return v[static_cast<std::size_t>(y - first)]; }
};

// Id in columns 1-8, decade year in 9-12, ten values of six columns; 999
// (or -9999) ends a series.  The first `skip` lines (the header lines of a
// saved file) are passed over.
inline std::vector<Series> read_tucson(const std::string& path, std::size_t skip = 0) {
  std::vector<Series> all;
  std::string cur;
  const auto lines = testing_support::read_lines(path);
  for (std::size_t l = skip; l < lines.size(); ++l) {
    std::string line = lines[l];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.resize(72, ' ');
    const std::string id = line.substr(0, 8);
    const int year = std::stoi(line.substr(8, 4));
    if (id != cur) {
      all.push_back(Series{id, year, year - 1, {}});
      cur = id;
    }
    Series& s = all.back();
    for (int k = 0; k < 10; ++k) {
      const std::string f = line.substr(12 + 6 * static_cast<std::size_t>(k), 6);
      if (f.find_first_not_of(' ') == std::string::npos) break;
      const int v = std::stoi(f);
      if (v == 999 || v == -9999) break;
      s.v.push_back(v);
      s.last = year + k;
    }
  }
  return all;
}

// Pearson correlation of x and y over the years a..b, in double.
inline double corr(const Series& x, const Series& y, int a, int b) {
  const int n = b - a + 1;
  double mx = 0, my = 0;
  for (int t = a; t <= b; ++t) {
    mx += x.at(t);
    my += y.at(t);
  }
  mx /= n;
  my /= n;
  double sxy = 0, sxx = 0, syy = 0;
  for (int t = a; t <= b; ++t) {
    sxy += (x.at(t) - mx) * (y.at(t) - my);
    sxx += (x.at(t) - mx) * (x.at(t) - mx);
    syy += (y.at(t) - my) * (y.at(t) - my);
  }
  return sxy / std::sqrt(sxx * syy);
}

// The command log file of data file `name`: the defaults, changed by `edit`.
using testing_support::log_text;

}  // namespace runtest
