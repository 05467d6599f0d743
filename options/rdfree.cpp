#include "options/rdfree.h"

#include <climits>

namespace options {

namespace {

bool blankish(char c) { return c == ' ' || c == '\t'; }
bool ends_token(char c) { return blankish(c) || c == ',' || c == '/'; }

// One value token: [+-]digits, within the range of int.
bool to_int(std::string_view tok, int& out) {
  std::size_t p = 0;
  bool neg = false;
  if (p < tok.size() && (tok[p] == '+' || tok[p] == '-')) neg = tok[p++] == '-';
  if (p == tok.size()) return false;
  long long mag = 0;
  for (; p < tok.size(); ++p) {
    if (tok[p] < '0' || tok[p] > '9') return false;
    mag = mag * 10 + (tok[p] - '0');
    if (mag > static_cast<long long>(INT_MAX) + 1) return false;  // bounded: no overflow
  }
  if (neg) mag = -mag;
  if (mag < INT_MIN || mag > INT_MAX) return false;
  out = static_cast<int>(mag);
  return true;
}

}  // namespace

kernel::ReadStatus rdfree(std::string_view first, const std::function<bool(std::string&)>& next,
                          std::span<int> v) {
  for (int& x : v) x = 0;
  std::string held;          // the current continuation line
  std::string_view line = first;
  std::size_t p = 0;
  std::size_t i = 0;
  bool comma_open = false;   // a value was read and its separating comma not seen yet
  while (i < v.size()) {
    while (p < line.size() && blankish(line[p])) ++p;
    if (p == line.size()) {  // the end of a line separates like a blank
      if (!next(held)) return kernel::ReadStatus::end;
      line = held;
      p = 0;
      continue;
    }
    const char c = line[p];
    if (c == ',') {
      if (comma_open) comma_open = false;  // the separator of the value before
      else ++i;                            // an empty value: stays 0
      ++p;
      continue;
    }
    if (c == '/') return kernel::ReadStatus::ok;
    std::size_t e = p;
    while (e < line.size() && !ends_token(line[e])) ++e;
    if (!to_int(line.substr(p, e - p), v[i])) return kernel::ReadStatus::error;
    ++i;
    p = e;
    comma_open = true;
  }
  return kernel::ReadStatus::ok;
}

bool free_int(std::string_view line, int& v) {
  int a[1] = {0};
  if (rdfree(line, [](std::string&) { return false; }, a) != kernel::ReadStatus::ok) return false;
  v = a[0];
  return true;
}

}  // namespace options
