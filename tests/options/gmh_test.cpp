// Option labels: one row per case, the expected label typed from the label table.
#include <gtest/gtest.h>

#include <string>

#include "options/gmh.h"

namespace {

// Pads with blanks (or cuts) to n columns; the default of 50 is the label width these tests
// assume.
std::string pad(const std::string& s, std::size_t n = 50) {
  std::string r = s;
  r.resize(n, ' ');
  return r;
}

std::string label_of(int k, int code, std::size_t len = 50) {
  // Every column starts as 'x', so any column that gmh leaves unwritten shows up in the
  // comparison.
  std::string l(len, 'x');  // junk: gmh must blank it first
  options::gmh(k, code, l);
  return l;
}

struct Case {
  int k;
  int code;
  // An empty text is compared after padding, so the whole label must come back blank.
  const char* text;  // "" for a blank label
};

TEST(Gmh, LabelsByOptionAndCode) {
  // For several options the sign of the code selects "w/ plots" or "no plots". Codes outside an
  // option's set give a blank label, and options outside 1-23 give the catch-all label.
  const Case cases[] = {
      {1, 1, "!tucson ring-width format"},
      {1, 4, "!tree-ring compact data format"},
      {1, 5, "!user-defined data format"},
      {1, 0, ""},
      {1, 6, ""},
      {2, 0, "!missing values estimated (no plots)"},
      {2, -1, "!missing values estimated (w/ plots)"},  // only 0 means no plots
      {2, 7, "!missing values estimated (w/ plots)"},
      {3, 0, "!no data transformation (no plots)"},
      {3, 2, "!log (rt+1/6) transform (no plots)"},
      {3, -3, "!inverse hypersine transform (w/ plots)"},
      {3, 4, "!spread/level power transform (no plots)"},
      {3, -4, "!spread/level power transform (w/ plots)"},
      {3, 5, "!adaptive power transform (no plots)"},
      {3, -5, "!adaptive power transform (w/ plots)"},
      {3, 6, ""},
      {3, -6, ""},
      {4, 23, "!    spline curve (fixed 50% cutoff)"},
      {5, 23, "!    spline curve (fixed 50% cutoff)"},
      {4, 10, "!    spline curve (fixed 50% cutoff)"},
      {4, -50, "!    spline curve (pct n 50% cutoff)"},
      {4, -10, "!    spline curve (pct n 50% cutoff)"},
      {5, -67, "!    spline curve (pct n 50% cutoff)"},
      {4, -5, "!    friedman super smoother & alpha"},
      {4, -2, "!    regional curve method (briffa rcs)"},
      {5, 0, "!    no detrending performed"},
      {4, 8, "!    general negative exponential curve"},
      {4, 9, ""},
      {4, -7, ""},
      {4, -6, ""},
      {4, -9, ""},
      {6, 0, "!no detrending - raw data or differences"},
      {6, 2, "!robust detrending methods used"},
      {7, 3, "!interactive gap and detrend"},
      {8, 0, "!no indices - raw data or differences used"},
      {8, 2, "!residuals or differences (rt-gt)"},
      {9, 1, "!non-robust autoregressive modeling"},
      {9, -3, "!robust ar + outliers removed (w/ plots)"},
      {9, -1, ""},
      {10, 0, "!minimum aic pooled ar model order fit (no plots)"},
      {10, 5, "!user-supplied pooled ar model order fit (no plots"},
      {10, -1, "!minimum aic pooled ar model order fit (w/ plots)"},
      {10, -6, "!user-supplied pooled ar model order fit (w/ plots"},
      {11, -1, "!each series order fit by minimum aic"},
      {11, 10, "!supplied ar order fit to all series"},
      {11, -2, ""},
      {12, 0, "!no mean chronologies computed"},
      {12, 2, "!robust (biweight) mean chronology"},
      {12, 3, "!robust (biweight) mean chronology"},
      {12, 4, ""},
      {12, -30, ""},
      {12, 8, "!jth quantile with bootstrap limits"},
      {12, 9, ""},
      {13, 0, "!no variance stabilization performed"},
      {13, 1, "!rbar weighted stabilization method"},
      {13, 2, "!rbar weighted & 67%n spline stabilization"},
      {13, 3, ""},
      {13, 9, ""},
      {13, -9, ""},
      {13, 10, "!spline stabilized (fixed 50% cutoff)"},
      {13, -10, "!spline stabilized (pct n 50% cutoff)"},
      {14, 0, "!no common period analysis performed"},
      {14, -1850, "!no common period analysis performed"},
      {14, 1900, "!first and last years of common period"},
      {15, -123, "!site-tree-core separation mask"},
      {16, 0, "!no running rbar analysis performed"},
      {16, 50, "!running rbar window/overlap (no plots)"},
      {16, -50, "!running rbar window/overlap (w/ plots)"},
      {17, 5, "!full output plus interactive detrending"},
      {17, 0, ""},
      {18, 7, "!series saved in comma-delimited columns"},
      {18, 8, ""},
      {19, 3, "!spaghetti and mean chronology plots"},
      {20, 3, "!nowacki/abrams (modified by quellan)"},
      {20, 4, ""},
      {21, -999, "!running mean window width"},
      {22, 0, "!percent growth change threshold"},
      {23, 77, "!standard error limit threshold"},
      {0, 1, "!bloody hell if i know!"},
      {24, 1, "!bloody hell if i know!"},
      {-5, 0, "!bloody hell if i know!"},
  };
  // Each expected text is padded to 50 before the comparison, so trailing columns must be blank
  // too.
  for (const Case& c : cases)
    EXPECT_EQ(label_of(c.k, c.code), pad(c.text)) << "option " << c.k << " code " << c.code;
}

// The two user-supplied pooled labels run past 50 characters, so the closing parenthesis is lost
// and the last kept character is the 's' of "plots".
TEST(Gmh, UserSuppliedPooledLabelsAreCutAtFifty) {
  EXPECT_EQ(label_of(10, 5).size(), 50u);
  EXPECT_EQ(label_of(10, 5).back(), 's');   // "(no plots" without ')'
  EXPECT_EQ(label_of(10, -6).back(), 's');
}

// The label fills exactly the caller's string: 30 columns cut the text, 60 pad it with blanks, and
// 0 leaves an empty string.
TEST(Gmh, LabelTakesTheCallersLength) {
  EXPECT_EQ(label_of(1, 1, 30), std::string("!tucson ring-width format     "));
  EXPECT_EQ(label_of(3, -3, 30), std::string("!inverse hypersine transform ("));
  EXPECT_EQ(label_of(1, 1, 60), pad("!tucson ring-width format", 60));
  EXPECT_EQ(label_of(24, 1, 60), pad("!bloody hell if i know!", 60));
  EXPECT_EQ(label_of(1, 1, 0), "");
}

TEST(Gmh, PassPrefixes) {
  // Callers write the prefix into label columns 2-5, which the curve labels leave blank.
  struct P {
    // For each case, k is the option (4 or 5) and det1 is the first detrending code that
    // passprefix chooses its prefix from.
    int k, det1;
    const char* prefix;
  } ps[] = {{4, 1, "1st-"}, {4, -2, "1st-"}, {5, 1, "2nd-"}, {5, 0, "2nd-"}, {5, -2, "rcs-"}};
  for (const P& p : ps) {
    std::string l = label_of(p.k, 1);
    // Indices 1 to 4 are label columns 2 to 5, which gmh leaves blank for curve code 1.
    l.replace(1, 4, options::passprefix(p.k, p.det1));
    EXPECT_EQ(l, pad(std::string("!") + p.prefix + "neg expon curve (k>0), no = opt 4"));
  }
}

// Calls in between with other arguments must not change the result of a later call.
TEST(Gmh, NoStateBetweenCalls) {
  const std::string first = label_of(9, -2);
  // k*7-40 gives codes from -54 (k = -2) up to 135 (k = 25), covering out-of-range options as
  // well.
  for (int k = -2; k <= 25; ++k) label_of(k, k * 7 - 40);
  EXPECT_EQ(label_of(9, -2), first);
  EXPECT_EQ(first, pad("!robust ar modeling (w/ plots)"));
}

TEST(Gmh, EveryLabelStartsWithBangAndFitsFifty) {
  for (int k = 1; k <= 23; ++k)
    for (int code = -120; code <= 120; ++code) {
      // With a 60-column buffer, columns 51 to 60 must stay blank, which shows that no label is
      // longer than 50.
      const std::string l = label_of(k, code, 60);
      EXPECT_TRUE(l[0] == '!' || l == std::string(60, ' ')) << k << " " << code;
      EXPECT_EQ(l.substr(50), std::string(10, ' ')) << k << " " << code;
    }
  // Options 15, 21, 22 and 23 give a non-blank label for any code, including both int extremes.
  for (int k : {15, 21, 22, 23})
    for (int code : {-2147483647 - 1, -1, 0, 1, 2147483647}) EXPECT_NE(label_of(k, code), pad("")) << k;
}

}  // namespace
