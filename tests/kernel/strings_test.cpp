// Tests of the fixed-length text helpers.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "kernel/strings.h"

namespace {

// All eight characters, the point included, become blanks, and an empty string stays empty.
TEST(Blank, ClearsWholeDeclaredLength) {
  std::string s = "ab.cd  x";
  kernel::blank(s);
  EXPECT_EQ(s, std::string(8, ' '));
  std::string e;
  kernel::blank(e);
  EXPECT_TRUE(e.empty());
}

TEST(Setstr, PadsAndTruncatesToDeclaredLength) {
  std::string s(6, 'z');
  // The target keeps its size, 6 here: shorter text is padded with blanks, and longer text is cut
  // to six characters.
  kernel::setstr(s, "abc");
  EXPECT_EQ(s, "abc   ");
  kernel::setstr(s, "abcdefgh");
  EXPECT_EQ(s, "abcdef");
}

TEST(Trimmed, OnlyTrailingBlanksGo) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"   ", ""}, {"abc", "abc"}, {"abc   ", "abc"}, {"  a b  ", "  a b"}, {"a\t ", "a\t"}};
  // Only spaces count as trailing blanks: the tab in "a\t " stays, and so do leading and inner
  // spaces.
  for (const auto& [in, out] : cases) EXPECT_EQ(kernel::trimmed(in), out) << '"' << in << '"';
}

struct CsrCase {
  std::string s;
  int mode;
  int expected;  // -7 stands for "k left as it was"
};

TEST(Csr, TableOfCases) {
  // By this table, mode 1 gives the length before the first blank and mode 2 the length up to the
  // last non-blank. Mode 3 gives the length before the first point or blank, and leaves k alone
  // when the text has neither.
  const CsrCase cases[] = {
      {"abc def", 1, 3}, {"abc def", 2, 7}, {"abc def", 3, 3},
      {"name.ext    ", 3, 4}, {"name.ext    ", 1, 8}, {"name.ext    ", 2, 8},
      {"abc", 1, 3}, {"abc", 2, 3}, {"abc", 3, -7},
      {"     ", 1, 0}, {"     ", 2, 0}, {"     ", 3, 0},
      {" abc", 1, 0}, {" abc", 3, 0}, {" abc", 2, 4},
      // any other mode acts as mode 1
      {"abc def", 0, 3}, {"abc def", 9, 3}, {"abc", -4, 3},
      // a point before the first blank ends the name in mode 3 only
      {"a.b c", 3, 1}, {"a.b c", 1, 3},
  };
  for (const auto& c : cases) {
    // The -7 sentinel shows whether csr wrote k at all.
    int k = -7;
    kernel::csr(c.s, k, c.mode);
    EXPECT_EQ(k, c.expected) << "'" << c.s << "' mode " << c.mode;
  }
}

TEST(Csr, EmptyTextLeavesK) {
  for (int mode : {1, 2, 3}) {
    int k = 42;
    kernel::csr(std::string(), k, mode);
    EXPECT_EQ(k, 42);
  }
}

struct IntfrmCase {
  std::string in;
  std::string moved;
  std::string layout;
};

TEST(Intfrm, TableOfCases) {
  // N counts the non-blank characters. N characters, starting at the first non-blank, move to the
  // front and the rest become blanks, while fmt gets "(iN)". So "  1 2   " gives "1       " and
  // "(i2)".
  const IntfrmCase cases[] = {
      {"   7    ", "7       ", "(i1)"},
      {"12345678", "12345678", "(i8)"},
      {"        ", "        ", "(i0)"},
      {"  42    ", "42      ", "(i2)"},
      {"1 2     ", "1 2     ", "(i2)"},   // blanks between digits are not counted
      {"  1 2   ", "1       ", "(i2)"},   // only N characters move to the front
      {" -15    ", "-15     ", "(i3)"},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    // Filling fmt with 'q' shows that all 20 characters are rewritten, with blanks after the
    // layout.
    std::string fmt(20, 'q');
    kernel::intfrm(s, fmt);
    EXPECT_EQ(s, c.moved) << "'" << c.in << "'";
    EXPECT_EQ(fmt, c.layout + std::string(20 - c.layout.size(), ' ')) << "'" << c.in << "'";
  }
}

TEST(Intfrm, TwoDigitWidth) {
  std::string s(12, '9');
  std::string fmt(20, ' ');
  kernel::intfrm(s, fmt);
  EXPECT_EQ(fmt.substr(0, 6), "(i12) ");
  EXPECT_EQ(fmt.size(), 20u);
}

TEST(Intfrm1, TableOfWidths) {
  // The width is the digit count plus one for a minus sign. From 1000000 or -1000000 outward, fmt
  // is left all blank.
  const std::pair<int, const char*> cases[] = {
      {0, "(i1)"}, {9, "(i1)"}, {-1, "(i2)"}, {-9, "(i2)"}, {10, "(i2)"}, {99, "(i2)"},
      {-10, "(i3)"}, {-99, "(i3)"}, {100, "(i3)"}, {999, "(i3)"},
      {-100, "(i4)"}, {-999, "(i4)"}, {1000, "(i4)"}, {9999, "(i4)"},
      {-1000, "(i5)"}, {-9999, "(i5)"}, {10000, "(i5)"}, {99999, "(i5)"},
      {-10000, "(i6)"}, {-99999, "(i6)"}, {100000, "(i6)"}, {999999, "(i6)"},
      {-100000, "(i7)"}, {-999999, "(i7)"},
      {1000000, ""}, {-1000000, ""}, {2147483647, ""}, {-2147483647 - 1, ""},
  };
  for (const auto& [v, layout] : cases) {
    std::string fmt(20, 'x');
    kernel::intfrm1(v, fmt);
    std::string want = layout;
    want.resize(20, ' ');
    EXPECT_EQ(fmt, want) << v;
  }
}

TEST(Intfrm1, ClearsExactlyTwentyCharacters) {
  std::string fmt(24, 'x');
  kernel::intfrm1(-5, fmt);
  // Only the first 20 characters are cleared, so the four beyond keep their 'x'.
  EXPECT_EQ(fmt, "(i2)" + std::string(16, ' ') + "xxxx");
}

}  // namespace
