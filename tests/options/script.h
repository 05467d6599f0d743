// Scripted console for the dialogue tests: typed answers come from a string,
// everything written to the console is collected.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kernel/units.h"
#include "support/console_script.h"

namespace dialogue_test {

struct Transcript {
  std::string out;   // everything written to the console
  std::string rest;  // the typed lines that were not read
};

// Runs f with `input` on the console.
inline Transcript scripted(const std::string& input, const std::function<void()>& f) {
  testing_support::ConsoleScript console(input);
  f();
  Transcript t;
  t.out = console.text();
  t.rest = console.rest();
  return t;
}

// The lines of a text (a final line end does not start another line).
inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      v.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) v.push_back(cur);
  return v;
}

// How often `what` occurs in `text`.
inline int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// "<number right-aligned in w columns><text blank-padded to n columns>"
inline std::string field(int v, int w, const std::string& text, std::size_t n) {
  std::string num = std::to_string(v);
  if (num.size() < static_cast<std::size_t>(w)) num.insert(0, static_cast<std::size_t>(w) - num.size(), ' ');
  std::string t = text;
  t.resize(n, ' ');
  return num + t;
}

// A line built by columns (1-based), for expected screens written from the
// column positions of the layouts.
struct Cols {
  std::string s;
  Cols& at(int col, const std::string& text) {
    if (s.size() < static_cast<std::size_t>(col - 1 + text.size())) s.resize(col - 1 + text.size(), ' ');
    s.replace(static_cast<std::size_t>(col - 1), text.size(), text);
    return *this;
  }
  // an integer right-aligned so that it ends in column `end`, in a field of
  // w columns (blanks in front of it are written too)
  Cols& num(int end, int v, int w = 0) {
    std::string t = std::to_string(v);
    if (static_cast<int>(t.size()) < w) t.insert(0, static_cast<std::size_t>(w) - t.size(), ' ');
    return at(end - static_cast<int>(t.size()) + 1, t);
  }
  // a label of 50 characters from column 47 (cut to n characters)
  Cols& label(const std::string& l, std::size_t n = 50) {
    std::string t = l;
    t.resize(50, ' ');
    return at(47, t.substr(0, n));
  }
};

}  // namespace dialogue_test
