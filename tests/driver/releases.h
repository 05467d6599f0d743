// Release fixtures: step and block series in hundredths (no run of five equal
// values, which the reader would take for a gap) and the test's own release
// detection, in double precision straight from the criterion.
#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace reltest {

// A wiggle of period 5 and mean 0: every window of 5 or 10 years has the same
// mean, so a step shows as a clean step in the running means.
inline int wiggle(int i) {
  static const int p[5] = {0, 3, -2, 1, -2};
  return p[i % 5];
}

// Widths in hundredths from year `first`: 1.00 before `step` and 60 % more
// from it on (no step when step is 0).
inline std::vector<int> step_series(int first, int n, int step) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) {
    const bool up = step != 0 && first + i >= step;
    v.push_back(up ? 160 + static_cast<int>(std::lround(1.6 * wiggle(i))) : 100 + wiggle(i));
  }
  return v;
}

// Blocks of `half` low and `half` high years: a release at every last low year.
inline std::vector<int> block_series(int n, int half) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back((i / half) % 2 ? 160 + wiggle(i) : 100 + wiggle(i));
  return v;
}

// The release years of x (years from first) by the plain (2) or modified (3)
// criterion, with the optional three-point smoothing.
inline std::vector<int> releases(std::vector<double> x, int first, int w, int pct, int k, int method, bool smooth) {
  if (smooth) {
    std::vector<double> s;
    for (std::size_t i = 1; i + 1 < x.size(); ++i) s.push_back(0.25 * x[i - 1] + 0.5 * x[i] + 0.25 * x[i + 1]);
    x = s;
    ++first;
  }
  const int n = static_cast<int>(x.size());
  std::vector<double> rm, se;
  for (int j = 0; j + w <= n; ++j) {
    double m = 0, ss = 0;
    for (int i = j; i < j + w; ++i) m += x[static_cast<std::size_t>(i)];
    m /= w;
    for (int i = j; i < j + w; ++i) ss += (x[static_cast<std::size_t>(i)] - m) * (x[static_cast<std::size_t>(i)] - m);
    rm.push_back(m);
    se.push_back(std::sqrt(ss / (w - 1)) / std::sqrt(double(w)));
  }
  std::vector<double> pgc;
  for (std::size_t j = 0; j + static_cast<std::size_t>(w) < rm.size(); ++j)
    pgc.push_back((rm[j + static_cast<std::size_t>(w)] - rm[j]) / rm[j]);
  std::vector<int> out;
  const int np = static_cast<int>(pgc.size());
  auto p = [&](int i) { return pgc[static_cast<std::size_t>(i - 1)]; };
  for (int i = 3; i <= np - 2; ++i) {
    const auto u = static_cast<std::size_t>(i - 1), uw = u + static_cast<std::size_t>(w);
    if (method == 3 && !(rm[u] + k * se[u] < rm[uw] - k * se[uw])) continue;
    if (!(p(i) > pct / 100.0 && p(i - 2) < p(i - 1) && p(i - 1) < p(i) && p(i + 1) <= p(i))) continue;
    const int year = first + w + i - 2;
    if (!out.empty() && year - out.back() <= w) continue;
    out.push_back(year);
  }
  return out;
}

inline std::vector<double> widths(const std::vector<int>& hundredths) {
  std::vector<double> x;
  for (int v : hundredths) x.push_back(v / 100.0);
  return x;
}

// Row r (0 the first) of the "Release dates:" list: up to ten years, each
// right-justified in five columns.
inline std::string release_row(const std::vector<int>& years, std::size_t r) {
  std::string s = r == 0 ? "Release dates:" : "";
  for (std::size_t i = 10 * r; i < years.size() && i < 10 * r + 10; ++i) {
    const std::string y = std::to_string(years[i]);
    s += std::string(y.size() < 5 ? 5 - y.size() : 0, ' ') + y;
  }
  return s;
}
inline std::string first_row(const std::vector<int>& years) { return release_row(years, 0); }

}  // namespace reltest
