// The layout engine against the output of a Fortran compiler for the same
// edit lists and values (expected strings were produced by compiling the same
// WRITE statements), and the input rules of fixed-column fields.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "kernel/layout.h"

using kernel::Arg;
using kernel::format;
using kernel::Layout;
using kernel::ReadStatus;
using kernel::Ref;

namespace {

std::string fmt1(const char* l, std::initializer_list<Arg> a) { return format(Layout(l), a); }

}  // namespace

TEST(LayoutWrite, ReversionWritesTenValuesALine) {
  std::vector<float> x(23);
  for (int i = 1; i <= 23; ++i) x[i - 1] = static_cast<float>(i) * 1.1f - 5.0f;
  EXPECT_EQ(format(Layout("(10f9.4)"), {std::span<const float>(x)}),
            "  -3.9000  -2.8000  -1.7000  -0.6000   0.5000   1.6000   2.7000   3.8000   4.9000   6.0000\n"
            "   7.1000   8.2000   9.3000  10.4000  11.5000  12.6000  13.7000  14.8000  15.9000  17.0000\n"
            "  18.1000  19.2000  20.3000\n");
}

TEST(LayoutWrite, DescriptorTable) {
  struct Case {
    const char* layout;
    std::vector<Arg> args;
    const char* want;
  };
  std::array<int, 10> v{};
  for (int i = 0; i < 10; ++i) v[i] = (i + 1) * 7;
  const std::vector<Case> cases = {
      {"(a8,i4,10i6,t75,a)", {"ab12    ", 1503, std::span<const int>(v), "trn"},
       "ab12    1503     7    14    21    28    35    42    49    56    63    70  trn\n"},
      {"(f5.2)", {-0.5f}, "-0.50\n"},      // leading zero kept when it fits
      {"(f4.2)", {-0.5f}, "-.50\n"},       // and dropped when it does not
      {"(f4.2)", {0.5f}, "0.50\n"},
      {"(f3.2)", {0.5f}, ".50\n"},
      {"(f5.2)", {-0.001f}, "-0.00\n"},
      {"(f5.0)", {2.5f}, "   2.\n"},
      {"(f5.0)", {0.4f}, "   0.\n"},
      {"(f6.3)", {123.456f}, "******\n"},  // overflow fills the field with stars
      {"(e12.4)", {1.23456f}, "  0.1235E+01\n"},
      {"(e12.4)", {-0.000123456f}, " -0.1235E-03\n"},
      {"(e10.4)", {-1.5f}, "-.1500E+01\n"},
      {"(e12.4)", {0.0f}, "  0.0000E+00\n"},
      {"(i3)", {1234}, "***\n"},
      {"(i4)", {-123}, "-123\n"},
      {"(a,5x,a)", {"abc", "d"}, "abc     d\n"},
      {"(a3)", {"abcdef"}, "abc\n"},
      {"(a6)", {"ab"}, "    ab\n"},
      {"(2(i3,1x),/,a)", {1, 2, "x"}, "  1   2\nx\n"},
      {"(a,2(i3,f6.2))", {"h", 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f}, "h  1  1.50  2  2.50\n  3  3.50  4  4.50\n"},
      {"(t10,a,t3,a)", {"x", "y"}, "  y      x\n"},
      {"(i5,' lit')", {5}, "    5 lit\n"},
      {"(3i4)", {1, 2}, "   1   2\n"},  // output stops at the first item without a value
      {"(f8.3)", {1.0005f}, "   1.000\n"},
      {"(f8.2)", {2.675f}, "    2.67\n"},
      {"(f10.4)", {0.00005f}, "    0.0000\n"},
      {"(i4.3)", {7}, " 007\n"},
      {"(f6.2)", {-0.004f}, " -0.00\n"},
      {"(' it''s',i2)", {3}, " it's 3\n"},
      {"(/' heading'/)", {}, "\n heading\n\n"},
      {"(' answer ==> ',$)", {}, " answer ==> "},
      {"(3('-'))", {}, "---\n"},
      {"(1x,f6.1)", {static_cast<double>(12.25)}, "   12.2\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format(Layout(c.layout), std::span<const Arg>(c.args)), c.want) << c.layout;
  }
}

TEST(LayoutWrite, NoNumberIsEverPrintedAsNanOrInfinity) {
  EXPECT_EQ(fmt1("(f8.3)", {std::numeric_limits<float>::quiet_NaN()}), "********\n");
  EXPECT_EQ(fmt1("(e10.3)", {std::numeric_limits<float>::infinity()}), "**********\n");
}

// A message is the formatted text less its last line end only: say() and
// stop() add that one back, so the lines come out as uwrite wrote them.
TEST(LayoutWrite, MessageTextDropsOnlyTheLastLineEnd) {
  struct Case { const char* layout; int value; const char* want; };
  for (const Case& c : {Case{"(i4)", 7, "   7"},
                        Case{"(/1x,'in spl2w ier from leq1pb =',i5,'.')", 129, "\n in spl2w ier from leq1pb =  129."},
                        Case{"(/t2,'*** too long:',i6,' values ***'/)", 5001, "\n *** too long:  5001 values ***\n"},
                        Case{"('go on? ',$)", 0, "go on? "}}) {
    const Layout l(c.layout);
    EXPECT_EQ(kernel::message_text(l, {c.value}), c.want) << c.layout;
  }
}

TEST(LayoutParse, RuntimeLayoutsAreBounded) {
  EXPECT_TRUE(Layout::runtime("(10f8.3)").has_value());
  EXPECT_TRUE(Layout::runtime("(a8,i4,10i6)").has_value());
  EXPECT_FALSE(Layout::runtime("(99999999f8.3)").has_value());  // repeat beyond the bound
  EXPECT_FALSE(Layout::runtime("(10f8.3").has_value());         // unbalanced
  EXPECT_FALSE(Layout::runtime("10f8.3)").has_value());
  EXPECT_FALSE(Layout::runtime("(%s%n)").has_value());           // never handed to printf
  EXPECT_FALSE(Layout::runtime("(((((((((((i3)))))))))))").has_value());  // nesting bound
  EXPECT_FALSE(Layout::runtime("(q3)").has_value());
  EXPECT_FALSE(Layout::runtime("").has_value());
}

TEST(LayoutRead, FixedColumnRules) {
  int a = -1, b = -1;
  EXPECT_EQ(kernel::read_text("  1 2   ", Layout("(2i4)"), {a, b}), ReadStatus::ok);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);  // blanks inside a field are ignored: " 2  " reads 2
  EXPECT_EQ(kernel::read_text("", Layout("(2i4)"), {a, b}), ReadStatus::ok);
  EXPECT_EQ(a, 0);  // an all-blank (or absent) field is zero
  EXPECT_EQ(b, 0);
  EXPECT_EQ(kernel::read_text("  1a", Layout("(i4)"), {a}), ReadStatus::error);
  EXPECT_EQ(kernel::read_text(" 1.0", Layout("(i4)"), {a}), ReadStatus::error);
  EXPECT_EQ(kernel::read_text("\t  5", Layout("(i4)"), {a}), ReadStatus::error);
  EXPECT_EQ(kernel::read_text("  -7", Layout("(i4)"), {a}), ReadStatus::ok);
  EXPECT_EQ(a, -7);

  struct FCase { const char* text; const char* layout; double want; };
  const FCase fc[] = {
      {"  1234", "(f6.2)", 12.34},   // no point: the last D digits are decimals
      {" 12.5 ", "(f6.2)", 12.5},    // a point overrides D
      {"  -125", "(f6.3)", -0.125},
      {"   42 ", "(f6.0)", 42.0},
      {"      ", "(f6.2)", 0.0},
      {" 1.5e2", "(f6.2)", 150.0},
      {"1 2 34", "(f6.2)", 12.34},
  };
  for (const auto& c : fc) {
    double v = -1;
    EXPECT_EQ(kernel::read_text(c.text, Layout(c.layout), {v}), ReadStatus::ok) << c.text;
    EXPECT_DOUBLE_EQ(v, c.want) << c.text;
  }
  float f = 0;
  EXPECT_EQ(kernel::read_text(" 1.2.3", Layout("(f6.2)"), {f}), ReadStatus::error);
}

TEST(LayoutRead, TextFieldsTabsAndRecords) {
  std::string id(8, '?');
  int year = 0;
  std::array<int, 10> v{};
  EXPECT_EQ(kernel::read_text("ab12    1503   100   200", Layout("(a8,i4,10i6)"), {id, year, std::span<int>(v)}),
            ReadStatus::ok);
  EXPECT_EQ(id, "ab12    ");
  EXPECT_EQ(year, 1503);
  EXPECT_EQ(v[0], 100);
  EXPECT_EQ(v[1], 200);
  EXPECT_EQ(v[2], 0);

  std::string six(6, '?');
  EXPECT_EQ(kernel::read_text("abcdefgh", Layout("(a8)"), {six}), ReadStatus::ok);
  EXPECT_EQ(six, "cdefgh");  // a wider field keeps its rightmost characters
  std::string ten(10, '?');
  EXPECT_EQ(kernel::read_text("abc", Layout("(a3)"), {ten}), ReadStatus::ok);
  EXPECT_EQ(ten, "abc       ");

  int n = 0, first = 0;
  std::string lay(8, ' ');
  EXPECT_EQ(kernel::read_text("  00000012  00001900  (10f8.3)", Layout("(2(2x,i8),t23,a)"), {n, first, lay}),
            ReadStatus::ok);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(first, 1900);
  EXPECT_EQ(lay, "(10f8.3)");

  // reversion and slashes move through records; running out is the end
  std::vector<std::string> recs = {"   1   2   3", "   4   5", "   6"};
  std::array<int, 6> w{};
  EXPECT_EQ(kernel::read_records(recs, Layout("(3i4)"), {std::span<int>(w)}), ReadStatus::ok);
  EXPECT_EQ(w[3], 4);
  EXPECT_EQ(w[4], 5);
  EXPECT_EQ(w[5], 0);
  std::array<int, 10> w10{};
  EXPECT_EQ(kernel::read_records(recs, Layout("(3i4)"), {std::span<int>(w10)}), ReadStatus::end);
  int p = 0, q = 0;
  EXPECT_EQ(kernel::read_records(recs, Layout("(i4/i4)"), {p, q}), ReadStatus::ok);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(q, 4);
}
