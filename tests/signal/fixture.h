// A small series table for the signal tests: x(maxlen, maxser) and the
// span table iyr(maxser + 2, 10), filled series by series, with plain
// double-precision oracles of the statistics.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/consts.h"

namespace sigtest {

struct Table {
  int maxlen, maxser, nser = 0;
  std::vector<float> x;
  std::vector<int> iyr;
  std::vector<std::string> ids;
  int y0 = 0;  // year of row 1

  Table(int len, int ser, int first)
      : maxlen(len), maxser(ser), x(static_cast<std::size_t>(len) * ser, kernel::missing),
        iyr(static_cast<std::size_t>(ser + 2) * 10, 0), ids(static_cast<std::size_t>(ser), std::string(8, ' ')),
        y0(first) {}
  float& at(int year, int col) { return x[static_cast<std::size_t>(year - y0) + static_cast<std::size_t>(col - 1) * maxlen]; }
  int& ify(int i) { return iyr[static_cast<std::size_t>(i - 1)]; }
  int& ily(int i) { return iyr[static_cast<std::size_t>(i - 1 + maxser + 2)]; }
  // Adds a series from `first` to `last` with value f(year); the span row
  // (nser + 1) follows.
  template <class F>
  void add(const std::string& id, int first, int last, F f) {
    ++nser;
    ids[static_cast<std::size_t>(nser - 1)] = (id + "        ").substr(0, 8);
    for (int y = first; y <= last; ++y) at(y, nser) = static_cast<float>(f(y));
    ify(nser) = first;
    ily(nser) = last;
    int lo = first, hi = last;
    for (int i = 1; i < nser; ++i) {
      lo = std::min(lo, ify(i));
      hi = std::max(hi, ily(i));
    }
    ify(nser + 2) = ily(nser + 2) = 0;
    ify(nser + 1) = lo;
    ily(nser + 1) = hi;
  }
};

// A common signal and a series' own noise, all values well above zero.
inline double common(int y) { return std::sin(0.37 * y) + 0.5 * std::cos(1.3 * y); }
inline double noise(int y, int k) { return std::sin(2.1 * y * (k + 1) + k) + 0.4 * std::cos(0.77 * y * (k + 2)); }
inline auto tree(int k, double a) {
  return [k, a](int y) { return 2.385 + common(y) + a * noise(y, k); };
}

// Pearson correlation of series i and j over the years a..b, in double.
inline double corr(Table& t, int i, int j, int a, int b) {
  const int n = b - a + 1;
  double mx = 0, my = 0;
  for (int y = a; y <= b; ++y) {
    mx += t.at(y, i);
    my += t.at(y, j);
  }
  mx /= n;
  my /= n;
  double sxy = 0, sxx = 0, syy = 0;
  for (int y = a; y <= b; ++y) {
    const double dx = t.at(y, i) - mx, dy = t.at(y, j) - my;
    sxy += dx * dy;
    sxx += dx * dx;
    syy += dy * dy;
  }
  return sxy / std::sqrt(sxx * syy);
}

}  // namespace sigtest

#include <cstdio>

#include "kernel/units.h"
#include "state/logunits.h"
#include "support/console_script.h"
#include "support/testing.h"

namespace sigtest {

// Catches the report (unit luout) and the console of a call.
struct Capture {
  testing_support::TempDir dir;
  testing_support::ConsoleScript con;
  std::string report, console;
  Capture() { kernel::uopen(series::luout, dir.file("rep_out"), kernel::Open::fresh); }
  void finish() {
    kernel::uclose(series::luout);
    report = testing_support::read_file(dir.file("rep_out"));
    console = con.text();
  }
};

// The fields of a line separated by `sep`.
inline std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> f;
  std::size_t p = 0;
  for (std::size_t q; (q = line.find(sep, p)) != std::string::npos; p = q + 1) f.push_back(line.substr(p, q - p));
  f.push_back(line.substr(p));
  return f;
}

// A number as a report field fW.D shows it (the test's own formatting).
inline std::string fixed(double v, int w, int d) {
  char b[64];
  std::snprintf(b, sizeof b, "%*.*f", w, d, v);
  return b;
}

}  // namespace sigtest
