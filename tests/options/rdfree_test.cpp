// Free-format integers of command log records.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "options/rdfree.h"

namespace {

using kernel::ReadStatus;

// One call of rdfree: lines[0] is passed as the record itself and the later lines are handed out
// one by one by the next callback; st is the status expected, and the first n entries of v are
// compared only when st is ok.
struct Case {
  std::vector<std::string> lines;  // the record's line and what follows it
  // How many values are asked for, which is the length of the span given to rdfree; at most 4, the
  // size of the arrays used in the loop.
  int n;
  ReadStatus st;
  std::array<int, 4> v;  // expected values (the first n)
  const char* what;
};

TEST(Rdfree, Cases) {
  const Case cases[] = {
      {{"1                  !tucson"}, 1, ReadStatus::ok, {1}, "value then label"},
      {{"-9           0     !missing"}, 2, ReadStatus::ok, {-9, 0}, "columns do not matter"},
      {{"  -50 ,1,  20 , 1"}, 4, ReadStatus::ok, {-50, 1, 20, 1}, "commas with blanks around"},
      {{"-50,1,20,1"}, 4, ReadStatus::ok, {-50, 1, 20, 1}, "commas alone"},
      {{"+7 8"}, 2, ReadStatus::ok, {7, 8}, "plus sign"},
      {{"5,,6"}, 3, ReadStatus::ok, {5, 0, 6}, "two commas: that value stays 0"},
      {{"5 , , 6"}, 3, ReadStatus::ok, {5, 0, 6}, "two commas with blanks between"},
      {{",4"}, 2, ReadStatus::ok, {0, 4}, "comma before the first value"},
      {{"3/ 9 9"}, 3, ReadStatus::ok, {3, 0, 0}, "slash ends the values"},
      {{"3 /"}, 3, ReadStatus::ok, {3, 0, 0}, "slash after blanks"},
      {{"1\t2\t3"}, 3, ReadStatus::ok, {1, 2, 3}, "TAB counts as a blank"},
      {{"1 2 3 4 5"}, 2, ReadStatus::ok, {1, 2}, "values beyond the count are not read"},
      {{"1 2 xyz"}, 2, ReadStatus::ok, {1, 2}, "the rest of the line is not read"},
      {{"2147483647 -2147483648"}, 2, ReadStatus::ok, {2147483647, -2147483647 - 1}, "int range"},
      {{"-25", "1  20  0 !label"}, 4, ReadStatus::ok, {-25, 1, 20, 0}, "goes on over the next line"},
      {{"-25,", ",20 1"}, 4, ReadStatus::ok, {-25, 0, 20, 1}, "a comma ends a line, a comma starts the next"},
      {{"", "", "7"}, 1, ReadStatus::ok, {7}, "empty lines are passed over"},
      {{"0 !no data"}, 2, ReadStatus::error, {0}, "the label where a value stands"},
      {{"!label"}, 1, ReadStatus::error, {}, "label only"},
      {{"x"}, 1, ReadStatus::error, {}, "a letter"},
      {{"5x 3"}, 2, ReadStatus::error, {}, "a letter behind digits"},
      {{"5!label"}, 1, ReadStatus::error, {}, "label right behind the value"},
      {{"-"}, 1, ReadStatus::error, {}, "a sign alone"},
      {{"--5"}, 1, ReadStatus::error, {}, "two signs"},
      {{"1.5"}, 1, ReadStatus::error, {}, "a point"},
      {{"2147483648"}, 1, ReadStatus::error, {}, "beyond the int range"},
      {{"99999999999999999999999"}, 1, ReadStatus::error, {}, "far beyond"},
      {{"-2147483649"}, 1, ReadStatus::error, {}, "below the int range"},
      {{"1 2"}, 3, ReadStatus::end, {1, 2}, "the input ends first"},
      {{""}, 1, ReadStatus::end, {}, "empty and nothing after"},
  };
  for (const Case& c : cases) {
    // Starts at 1 because lines[0] is already the record; when the lines run out the callback
    // returns false, which is how "1 2" with n 3 reaches ReadStatus::end.
    std::size_t next_line = 1;
    auto next = [&](std::string& s) {
      if (next_line >= c.lines.size()) return false;
      s = c.lines[next_line++];
      return true;
    };
    // Sentinels: the span covers only v[0..n), so entries from n on must still hold these after
    // the call; with n 2, v[2] and v[3] stay 33 and 44.
    const std::array<int, 4> before{11, 22, 33, 44};
    std::array<int, 4> v = before;
    const ReadStatus st = options::rdfree(c.lines[0], next, std::span<int>(v.data(), c.n));
    EXPECT_EQ(st, c.st) << c.what;
    // On error or end the contents of the span are not compared at all.
    if (st == ReadStatus::ok) {
      for (int i = 0; i < c.n; ++i) EXPECT_EQ(v[i], c.v[i]) << c.what << " value " << i;
    }
    for (int i = c.n; i < 4; ++i) EXPECT_EQ(v[i], before[i]) << c.what;  // beyond the count: untouched
  }
}

// Values not reached before the slash are set to 0 rather than left as they were: the 9s in v[1]
// and v[2] turn to 0, and the callback supplies no further line.
TEST(Rdfree, EveryValueIsZeroedFirst) {
  std::array<int, 3> v{9, 9, 9};
  auto none = [](std::string&) { return false; };
  EXPECT_EQ(options::rdfree("4/", none, v), ReadStatus::ok);
  EXPECT_EQ(v, (std::array<int, 3>{4, 0, 0}));
}

}  // namespace
