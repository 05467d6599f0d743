// Helpers of the whole-run tests of the driver: command logs with chosen
// options, the files a run writes read as their layouts say, and the three
// means of a chronology year computed straightforwardly.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/oracles.h"
#include "support/runlog.h"
#include "support/testing.h"

namespace runfiles {

// The command log of `name`: the default options with `set` applied.
using testing_support::log_text;

// A series file in the TAB-separated column format (`savefmt` 6): series
// identifier (trimmed) -> year -> value; "-9.9900" cells are left out.
using Columns = std::map<std::string, std::map<int, double>>;
inline Columns read_columns(const std::string& path) {
  Columns out;
  auto lines = testing_support::read_lines(path);
  if (lines.empty()) return out;
  std::vector<std::string> ids;
  {
    std::stringstream ss(lines[0]);
    std::string cell;
    std::getline(ss, cell, '\t');  // " year"
    while (std::getline(ss, cell, '\t')) {
      const auto e = cell.find_last_not_of(' ');
      ids.push_back(e == std::string::npos ? "" : cell.substr(0, e + 1));
    }
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::stringstream ss(lines[i]);
    std::string cell;
    std::getline(ss, cell, '\t');
    const int year = std::stoi(cell);
    for (std::size_t k = 0; k < ids.size() && std::getline(ss, cell, '\t'); ++k)
      if (cell.find("-9.9900") == std::string::npos) out[ids[k]][year] = std::stod(cell);
  }
  return out;
}

// The year table "_tabs": the field names of its header and a row of
// numbers per year (field 0 is the year).
struct Tabs {
  std::vector<std::string> names;
  std::vector<std::vector<double>> rows;
  int field(const std::string& name) const {
    for (std::size_t k = 0; k < names.size(); ++k)
      if (names[k] == name) return static_cast<int>(k);
    return -1;
  }
};
inline Tabs read_tabs(const std::string& path) {
  Tabs t;
  auto lines = testing_support::read_lines(path);
  if (lines.empty()) return t;
  std::stringstream hs(lines[0]);
  std::string cell;
  while (std::getline(hs, cell, '\t')) t.names.push_back(cell);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<double> row;
    std::stringstream ss(lines[i]);
    while (std::getline(ss, cell, '\t')) row.push_back(std::stod(cell));
    t.rows.push_back(row);
  }
  return t;
}

inline bool int_field(const std::string& f, long& out) {
  std::string t;
  for (char c : f)
    if (c != ' ') t += c;
  if (t.empty()) {
    out = 0;
    return true;
  }
  std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return false;
  for (std::size_t k = i; k < t.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
  out = std::stol(t);
  return true;
}

// A chronology record: a year and ten value-count pairs (any other line of a
// chronology file is a header line).
inline bool is_record(const std::string& line) {
  if (line.size() != 85) return false;
  long x = 0;
  bool record = int_field(line.substr(6, 4), x);
  for (int s = 0; s < 10 && record; ++s)
    record = int_field(line.substr(10 + 7 * s, 4), x) && int_field(line.substr(14 + 7 * s, 3), x);
  return record;
}

// The chronology records with `tag` that follow the header lines carrying
// `label` in a "_crns"/"_errs"/run file: year -> (value, count).
inline std::map<int, std::pair<int, int>> read_records(const std::string& path, const std::string& tag,
                                                        const std::string& label) {
  std::map<int, std::pair<int, int>> out;
  bool inblock = false;
  for (const std::string& line : testing_support::read_lines(path)) {
    if (line.size() != 85) continue;
    long year = 0;
    bool record = int_field(line.substr(6, 4), year);
    std::vector<long> v(10), c(10);
    for (int s = 0; s < 10 && record; ++s)
      record = int_field(line.substr(10 + 7 * s, 4), v[s]) && int_field(line.substr(14 + 7 * s, 3), c[s]);
    if (!record) {
      inblock = line.substr(80) == label;
      continue;
    }
    if (!inblock || line.substr(82, 3) != tag) continue;
    const int start = static_cast<int>(year) - ((static_cast<int>(year) % 10) + 10) % 10;
    for (int s = 0; s < 10; ++s)
      if (v[s] != 9990) out[start + s] = {static_cast<int>(v[s]), static_cast<int>(c[s])};
  }
  return out;
}

// ---- the three means of a year ----

using oracle::arithmetic;
using oracle::biweight;
using oracle::median;

// The mean of `meanchron`: 1 arithmetic, 2 biweight, negative the median
// (the 50th percentile).
inline double chron_mean(int meanchron, const std::vector<double>& x) {
  return meanchron == 1 ? arithmetic(x) : meanchron == 2 ? biweight(x) : median(x);
}

}  // namespace runfiles
