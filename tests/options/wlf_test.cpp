// Command log writer: the default log file byte for byte, and records whose
// values need more room than their columns.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "batchio.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "options/defaults.h"
#include "state/icommands.h"
#include "options/wlf.h"
#include "state/logunits.h"
#include "support/testing.h"

namespace {

using options::Icommands;

// A record as the file format lays it out: each text starting at its column,
// blanks elsewhere, the label in columns 20-69.
std::string rec(std::vector<std::pair<int, std::string>> at, const std::string& label, int labelcol = 20) {
  // Starts with labelcol - 1 blanks so the label begins at column labelcol; a text reaching past
  // that grows the line, and the label then follows it directly. With the default 20, 19 blanks
  // plus the 50-character label give the 69 characters checked below.
  std::string line(static_cast<std::size_t>(labelcol - 1), ' ');
  for (auto& [col, text] : at) {
    if (line.size() < col - 1 + text.size()) line.resize(col - 1 + text.size(), ' ');
    line.replace(static_cast<std::size_t>(col - 1), text.size(), text);
  }
  // Cut or blank-padded to exactly 50 characters, like the label field of a record.
  std::string l = label;
  l.resize(50, ' ');
  return line + l;
}

// defaults fills both the commands and the mask; the mask comes back through the reference because
// log_of takes it as a separate argument.
Icommands fresh_defaults(std::string& mask) {
  Icommands t;  // all zero, as at the start of a run
  options::defaults(t, mask);
  return t;
}

// The whole log of the defaults: a data-file line, then 23 records, each value at its fixed column
// with the label from column 20.
TEST(Wlf, DefaultLogFileByteForByte) {
  std::string mask;
  Icommands t = fresh_defaults(mask);
  const std::vector<std::string> want = {
      "data file #  1  --  ca533.rwl                               ",
      rec({{1, "1"}}, "!tucson ring-width format"),
      rec({{1, "-9"}, {14, "0"}}, "!missing values estimated (no plots)"),
      rec({{1, "0"}, {14, "0"}}, "!no data transformation (no plots)"),
      rec({{1, "1"}, {8, "0"}, {14, "0"}}, "!1st-neg expon curve (k>0), no = opt 4"),
      rec({{1, "0"}, {8, "0"}, {14, "0"}}, "!2nd-no detrending performed"),
      rec({{1, "1"}}, "!non-robust detrending methods used"),
      rec({{1, "0"}}, "!no interactive detrending"),
      rec({{1, "1"}}, "!tree-ring indices or ratios (rt/gt)"),
      rec({{1, "1"}, {14, "0"}}, "!non-robust autoregressive modeling"),
      rec({{1, "0"}, {14, "0"}}, "!minimum aic pooled ar model order fit (no plots)"),
      rec({{1, "0"}}, "!pooled ar order fit to all series"),
      rec({{1, "2"}, {5, "0"}, {9, "0"}, {14, "0"}}, "!robust (biweight) mean chronology"),
      rec({{1, "0"}}, "!no variance stabilization performed"),
      rec({{1, "0"}, {7, "0"}}, "!no common period analysis performed"),
      rec({{1, "SSSTTCC "}}, "!site-tree-core separation mask"),
      rec({{1, "50"}, {7, "25"}, {14, "0"}}, "!running rbar window/overlap (no plots)"),
      rec({{1, "2"}}, "!summary & series statistics printed"),
      rec({{1, "0"}}, "!no individual core series saved"),
      rec({{1, "0"}}, "!no spaghetti and mean chronology plots"),
      rec({{1, "0"}, {14, "0"}}, "!no stand dynamics analyses done"),
      rec({{1, "0"}}, "!running mean window width"),
      rec({{1, "0"}}, "!percent growth change threshold"),
      rec({{1, "0"}}, "!standard error limit threshold"),
  };
  // log_of ends every line, the last one too, with a line feed.
  std::string text;
  for (const std::string& l : want) text += l + "\n";
  EXPECT_EQ(batchio::log_of(t, mask), text);
  // Index 0 is the data-file line, which has its own length, so only the records are measured.
  for (std::size_t i = 1; i < want.size(); ++i) EXPECT_EQ(want[i].size(), 69u);
}

// Single records: the values of one option, its expected text.
struct RecCase {
  const char* what;
  // Changes applied on top of fresh defaults, so each case differs from the default log only in
  // what it sets.
  void (*set)(Icommands&);
  // Index of the expected line in the log: 0 is the data-file line, so k is the record's number,
  // e.g. 4 for the first detrending record.
  int k;
  std::string want;
};

// Where a value is wider than its column, the next value moves right to keep one blank: -123456 at
// column 8 ends in column 14, so the following 0 goes to 16; -2147483648 fills columns 1-11,
// moving 25 to column 13 and the switch to 16; 2147483647 at column 14 ends in 23, and the label
// moves to 25.
TEST(Wlf, RecordsOfTheWriterCases) {
  // The label of a record can depend on other options: record 5 reads rcs-spline for det2 -67 only
  // with det1 -2, and each plot switch chooses between the "no plots" and "w/ plots" labels.
  const RecCase cases[] = {
      {"det1 -2", [](Icommands& t) { t[options::det1] = -2; t[options::det2] = -67; }, 4,
       rec({{1, "-2"}, {8, "0"}, {14, "0"}}, "!1st-regional curve method (briffa rcs)")},
      {"det2 -67 under rcs", [](Icommands& t) { t[options::det1] = -2; t[options::det2] = -67; }, 5,
       rec({{1, "-67"}, {8, "0"}, {14, "0"}}, "!rcs-spline curve (pct n 50% cutoff)")},
      {"det2 22", [](Icommands& t) { t[options::det2] = 22; }, 5,
       rec({{1, "22"}, {8, "0"}, {14, "0"}}, "!2nd-spline curve (fixed 50% cutoff)")},
      {"pool 3 plots", [](Icommands& t) { t[options::poolorder] = 3; t[options::poolplot] = 1; }, 10,
       rec({{1, "3"}, {14, "1"}}, "!user-supplied pooled ar model order fit (w/ plots")},
      {"pool 0 plots", [](Icommands& t) { t[options::poolplot] = 1; }, 10,
       rec({{1, "0"}, {14, "1"}}, "!minimum aic pooled ar model order fit (w/ plots)")},
      {"transform 4 plots", [](Icommands& t) { t[options::transform] = 4; t[options::transplot] = 1; }, 3,
       rec({{1, "4"}, {14, "1"}}, "!spread/level power transform (w/ plots)")},
      {"rbar 0 plots", [](Icommands& t) { t[options::rbarwin] = 0; t[options::rbarplot] = 1; }, 16,
       rec({{1, "0"}, {7, "25"}, {14, "1"}}, "!no running rbar analysis performed")},
      {"no mean, bootstrap", [](Icommands& t) { t[options::meanchron] = 0; t[options::bootstrap] = 1; }, 12,
       rec({{1, "0"}, {5, "1"}, {9, "0"}, {14, "0"}}, "!no mean chronologies computed")},
      {"median with bootstrap",
       [](Icommands& t) {
         // A negative mean method such as -50 gives the quantile label; the bootstrap switch, its
         // value and its plot switch go to columns 5, 9 and 14.
         t[options::meanchron] = -50; t[options::bootstrap] = 1; t[options::bootspl] = 20; t[options::bootplot] = 1;
       },
       12, rec({{1, "-50"}, {5, "1"}, {9, "20"}, {14, "1"}}, "!jth quantile with bootstrap limits")},
      // -100 fills the mean method's four columns: the bootstrap moves one column right.
      {"maximum quantile",
       [](Icommands& t) { t[options::meanchron] = -100; t[options::bootstrap] = 1; t[options::bootspl] = 20; }, 12,
       rec({{1, "-100"}, {6, "1"}, {9, "20"}, {14, "0"}}, "!jth quantile with bootstrap limits")},
      {"stabilize 2", [](Icommands& t) { t[options::stabilize] = 2; }, 13,
       rec({{1, "2"}}, "!rbar weighted & 67%n spline stabilization")},
      {"stabilize -67", [](Icommands& t) { t[options::stabilize] = -67; }, 13,
       rec({{1, "-67"}}, "!spline stabilized (pct n 50% cutoff)")},
      {"arith", [](Icommands& t) { t[options::meanchron] = 1; }, 12,
       rec({{1, "1"}, {5, "0"}, {9, "0"}, {14, "0"}}, "!non-robust (arithmetic) mean chronology")},
      {"common period", [](Icommands& t) { t[options::cpfirst] = 1850; t[options::cplast] = 1980; }, 14,
       rec({{1, "1850"}, {7, "1980"}}, "!first and last years of common period")},
      {"release", [](Icommands& t) { t[options::standdyn] = 3; t[options::standplot] = 1; }, 20,
       rec({{1, "3"}, {14, "1"}}, "!nowacki/abrams (modified by quellan)")},
      {"records 21-23 with standdyn 0", [](Icommands& t) { t[options::sethresh] = 4; }, 23,
       rec({{1, "4"}}, "!standard error limit threshold")},
      // Values the dialogue never gives: never cut, always a blank between two values.
      {"wide det1par", [](Icommands& t) { t[options::det1] = -4; t[options::det1par] = -123456; }, 4,
       rec({{1, "-4"}, {8, "-123456"}, {16, "0"}}, "!1st-lowess filter and percent length")},
      {"wide cpfirst", [](Icommands& t) { t[options::cpfirst] = -123456; t[options::cplast] = 7; }, 14,
       rec({{1, "-123456"}, {9, "7"}}, "!no common period analysis performed")},
      {"pooled order at the end of the range, with plots",
       [](Icommands& t) { t[options::poolorder] = 2147483647; t[options::poolplot] = 1; }, 10,
       rec({{1, "2147483647"}, {14, "1"}}, "!user-supplied pooled ar model order fit (w/ plots")},
      {"running rbar window at the end of the range, with plots",
       [](Icommands& t) { t[options::rbarwin] = -2147483647 - 1; t[options::rbarplot] = 1; }, 16,
       rec({{1, "-2147483648"}, {13, "25"}, {16, "1"}}, "!running rbar window/overlap (no plots)")},
      {"wide plot switch", [](Icommands& t) { t[options::gapplot] = 2147483647; }, 2,
       rec({{1, "-9"}, {14, "2147483647"}}, "!missing values estimated (w/ plots)", 25)},
  };
  // Each case starts from its own fresh defaults, so the settings of one case never carry into the
  // next.
  for (const RecCase& c : cases) {
    std::string mask;
    Icommands t = fresh_defaults(mask);
    c.set(t);
    const std::vector<std::string> lines = batchio::lines_of(batchio::log_of(t, mask));
    // The 24 lines, the data-file line and 23 records, are required before indexing by k.
    ASSERT_EQ(lines.size(), 24u) << c.what;
    EXPECT_EQ(lines[static_cast<std::size_t>(c.k)], c.want) << c.what;
  }
}

// Record 15 is the mask as given to log_of, not the one defaults produced; its leading and inner
// blanks are kept.
TEST(Wlf, MaskIsWrittenAsItIs) {
  std::string mask;
  Icommands t = fresh_defaults(mask);
  EXPECT_EQ(batchio::lines_of(batchio::log_of(t, " SS TT C"))[15], rec({{1, " SS TT C"}}, "!site-tree-core separation mask"));
  // a short mask is blank padded to 8
  EXPECT_EQ(batchio::lines_of(batchio::log_of(t, "abc"))[15], rec({{1, "abc"}}, "!site-tree-core separation mask"));
}

}  // namespace
