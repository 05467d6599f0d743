// Command log round trip: tables written by wlf and read back by batch, over
// every code (extremes included); the width rules, the mask record and the
// accepted values, on logs written by the writer.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "batchio.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "options/accepted.h"
#include "options/batch.h"
#include "options/defaults.h"
#include "state/icommands.h"
#include "options/wlf.h"
#include "state/logunits.h"
#include "support/testing.h"

namespace {

using namespace options;
using batchio::log_of;
using batchio::pad80;

constexpr int mark = -4321;

Icommands marked() {
  Icommands t;
  t.icom.fill(mark);
  return t;
}

// Reads a log into a marked table.
batchio::Run read_back(const std::string& log) {
  batchio::tab() = marked();
  batchio::mask() = "########";
  return batchio::run_batch(log);
}

struct Gen {
  std::mt19937 rng{20240611u};
  int uni(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  int pick(std::initializer_list<int> v) { return *(v.begin() + uni(0, static_cast<int>(v.size()) - 1)); }
  // A cell that the reader takes whatever it holds.
  int any() {
    if (uni(0, 3) == 0) return pick({INT_MIN, INT_MAX, -1000000, 1000000, -999999, 0, 1, -1});
    return uni(-3000, 3000);
  }
  // A plot switch.
  int sw() { return uni(0, 1); }
  int curve(bool first) {
    const int c = pick({-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 23, 300, 500000, -10, -67, -100, -10000});
    return !first && c == -2 ? -1 : c;
  }
  int width(int curve, bool first) {
    if (curve == -3) return uni(0, 1) ? 2 * uni(1, 2499) + 1 : pick({-1, -100, uni(-100, -1)});
    if (curve == -4) return uni(0, 1) ? uni(3, 5000) : pick({-1, -100, uni(-100, -1)});
    if (curve == -5) return first ? uni(0, 9) : pick({-100, 5000, uni(-100, 5000)});
    return any();  // a parameter that the curve does not use
  }
  int stab() { return pick({0, 1, 2, 10, 11, 67, 500000, -10, -11, -67, -100, -10000}); }
  // A year of the common period (0: none).
  int year() { return pick({0, -99999, 999999, uni(-3000, 3000)}); }
};

TEST(LogRoundTrip, RandomValidTablesReadBackUnchanged) {
  Gen g;
  int seen_q100 = 0, seen_subs = 0, seen_rcs = 0;
  for (int n = 0; n < 400; ++n) {
    Icommands t = marked();
    t[datatype] = g.uni(1, 4);
    t[missflag] = g.any();
    t[gapplot] = g.sw();
    t[transform] = g.uni(0, 5);
    t[transplot] = g.sw();
    t[det1] = g.curve(true);
    t[det1par] = g.width(t[det1], true);
    t[det1plot] = g.sw();
    t[det2] = g.curve(false);
    if (t[det1] == -2 && (t[det2] == 0 || t[det2] == -1)) t[det2] = -67;  // the regional curve names a curve
    t[det2par] = g.width(t[det2], false);
    t[det2plot] = g.sw();
    t[robdet] = g.uni(0, 2);
    t[interact] = g.uni(0, 3);
    t[indexcalc] = g.uni(0, 2);
    t[armethod] = g.uni(0, 3);
    t[arplot] = g.sw();
    t[poolorder] = g.uni(0, 10);
    t[poolplot] = g.sw();
    t[serorder] = g.uni(-1, 10);
    t[meanchron] = g.pick({-100, -99, -50, -1, 0, 1, 2, g.uni(-100, 2)});
    t[bootstrap] = g.uni(0, 1);
    t[bootspl] = g.pick({-10000, 0, 4, 20, 500000, g.uni(-3000, 3000)});
    t[bootplot] = g.uni(0, 1);
    t[stabilize] = g.stab();
    t[cpfirst] = g.year();
    t[cplast] = g.year();
    if (t[cpfirst] != 0 && t[cplast] != 0 && t[cpfirst] > t[cplast]) std::swap(t[cpfirst], t[cplast]);
    t[stcflag] = g.any();
    t[rbarwin] = g.pick({0, 5000, g.uni(0, 5000)});
    t[rbarlap] = g.pick({-5000, 5000, g.uni(-5000, 5000)});
    t[rbarplot] = g.sw();
    t[printout] = g.uni(1, 4);
    t[savefmt] = g.uni(0, 7);
    t[sumplots] = g.uni(0, 3);
    t[standdyn] = g.uni(0, 3);
    t[standplot] = g.sw();
    if (releases(t[standdyn])) {
      t[rmwindow] = g.pick({5, 50, g.uni(5, 50)});
      t[pgcthresh] = g.pick({5, 200, g.uni(5, 200)});
      t[sethresh] = g.pick({0, 5, g.uni(0, 5)});
    } else if (t[standdyn] == 1) {
      t[rmwindow] = g.pick({50, INT_MIN, g.uni(-100, 50)});
      t[pgcthresh] = g.pick({200, INT_MIN, g.uni(-100, 200)});
      t[sethresh] = g.pick({5, INT_MIN, g.uni(-100, 5)});
    } else {
      t[rmwindow] = g.any();  // not read back: standdyn 0 makes them 0
      t[pgcthresh] = g.any();
      t[sethresh] = g.any();
    }
    std::string mask(8, ' ');
    for (char& c : mask) c = static_cast<char>(g.uni(32, 126));
    if (n % 7 == 0) mask = " none   ";

    const batchio::Run r = read_back(log_of(t, mask));
    ASSERT_EQ(r.kflag, 0) << "table " << n << "\n" << log_of(t, mask) << r.console;
    Icommands want = t;
    want[stcflag] = 0;
    if (t[standdyn] == 0) want[rmwindow] = want[pgcthresh] = want[sethresh] = 0;
    for (int c = 1; c <= ncols; ++c)
      for (int row = 1; row <= nrows; ++row)
        ASSERT_EQ(batchio::tab().at(row, c), want.at(row, c)) << "table " << n << " cell " << row << "," << c << "\n"
                                                      << log_of(t, mask);
    ASSERT_EQ(batchio::mask(), mask) << "table " << n;
    seen_q100 += t[meanchron] == -100;
    seen_subs += t[standdyn] != 0;
    seen_rcs += t[det1] == -2;
  }
  // The extremes were among the tables.
  EXPECT_GT(seen_q100, 5);
  EXPECT_GT(seen_subs, 100);
  EXPECT_GT(seen_rcs, 5);
}

Icommands default_table() {
  Icommands t = marked();
  std::string mask;
  defaults(t, mask);
  t[gapplot] = 0;
  t[standplot] = 0;
  t[stcflag] = 0;
  return t;
}

// Window widths: stored as adjusted; the echo shows the file's line.
TEST(LogWidths, MedianAndLowessWidthRules) {
  const struct {
    Cell curve, width;
    int code, w, stored;
  } cases[] = {
      {det1, det1par, -3, 8, 7},     {det1, det1par, -3, 9, 9},       {det1, det1par, -3, 3, 3},
      {det1, det1par, -3, -150, -100}, {det1, det1par, -3, -100, -100}, {det1, det1par, -3, -1, -1},
      {det1, det1par, -4, 8, 8},     {det1, det1par, -4, 3, 3},       {det1, det1par, -4, -101, -100},
      {det2, det2par, -3, 4, 3},     {det2, det2par, -4, -150, -100}, {det2, det2par, 5, 2, 2},
      {det1, det1par, -5, 0, 0},     {det1, det1par, 1, -500, -500},
  };
  for (const auto& c : cases) {
    Icommands t = default_table();
    t[c.curve] = c.code;
    t[c.width] = c.w;
    const std::string log = log_of(t, "SSSTTCC ");
    const batchio::Run r = read_back(log);
    EXPECT_EQ(r.kflag, 0) << c.code << " " << c.w;
    EXPECT_EQ(batchio::tab()[c.width], c.stored) << c.code << " " << c.w;
    EXPECT_EQ(batchio::tab()[c.curve], c.code);
  }
}

void read_with_console_on_stderr(const std::string& log) {
  batchio::tab() = marked();
  testing_support::TempDir d;
  testing_support::write_file(d.file("x_log"), log);
  kernel::uopen(series::lulog, d.file("x_log"), kernel::Open::old);
  kernel::set_console(nullptr, stderr);
  int kflag = -1;
  batch(kflag, std::string(40, ' '), batchio::tab(), batchio::mask());
  std::exit(0);  // not reached: the width stops the program
}

TEST(LogWidthsDeathTest, NarrowWindowsStopTheProgram) {
  const struct {
    Cell curve, width;
    int code, w;
    const char* msg;
  } cases[] = {
      {det1, det1par, -3, 2, "\\*\\*\\* median filter width inadmissable"},
      {det1, det1par, -3, 0, "\\*\\*\\* median filter width inadmissable"},
      {det2, det2par, -3, 1, "\\*\\*\\* median filter width inadmissable"},
      {det1, det1par, -4, 1, "\\*\\*\\* lowess smoother width inadmissable"},
      {det2, det2par, -4, 2, "\\*\\*\\* lowess smoother width inadmissable"},
  };
  for (const auto& c : cases) {
    Icommands t = default_table();
    t[c.curve] = c.code;
    t[c.width] = c.w;
    const std::string log = log_of(t, "SSSTTCC ");
    EXPECT_EXIT(read_with_console_on_stderr(log), testing::ExitedWithCode(1), c.msg) << c.code << " " << c.w;
  }
}

// Values a log may hold (read back) and values it may not (kflag and message).
TEST(LogAccepted, OneValueAtATime) {
  const struct {
    Cell cell;
    int v;
    int standdyn;  // written into record 20 as well
    int kflag;     // 0 accepted
  } cases[] = {
      {stabilize, 0, 0, 0},     {stabilize, 1, 0, 0},     {stabilize, 2, 0, 0},      {stabilize, 10, 0, 0},
      {stabilize, -10, 0, 0},   {stabilize, INT_MAX, 0, 13}, {stabilize, INT_MIN, 0, 13}, {stabilize, 3, 0, 13},
      {stabilize, 500000, 0, 0}, {stabilize, 500001, 0, 13}, {stabilize, -10000, 0, 0}, {stabilize, -10001, 0, 13},
      {stabilize, 5, 0, 13},    {stabilize, 9, 0, 13},    {stabilize, -1, 0, 13},    {stabilize, -9, 0, 13},
      {serorder, -1, 0, 0},     {serorder, 10, 0, 0},     {serorder, -2, 0, 11},     {serorder, 11, 0, 11},
      {meanchron, -100, 0, 0},  {meanchron, -101, 0, 12}, {meanchron, 3, 0, 12},     {bootspl, INT_MIN, 0, 12},
      {bootspl, -10000, 0, 0},  {bootspl, 500000, 0, 0},  {bootspl, 500001, 0, 12},
      {robdet, 0, 0, 0},        {robdet, 2, 0, 0},        {robdet, -1, 0, 6},        {indexcalc, 0, 0, 0},
      {datatype, 4, 0, 0},      {datatype, 5, 0, 1},      {transform, 5, 0, 0},      {transform, -1, 0, 3},
      {rmwindow, 0, 1, 0},      {rmwindow, -40, 1, 0},    {rmwindow, 50, 1, 0},      {rmwindow, 51, 1, 20},
      {rmwindow, 4, 2, 20},     {rmwindow, 5, 2, 0},      {rmwindow, 51, 3, 20},     {pgcthresh, 5, 3, 0},
      {pgcthresh, 200, 2, 0},   {pgcthresh, 201, 1, 20},  {sethresh, 0, 2, 0},       {sethresh, -1, 1, 0},
      {sethresh, -1, 3, 20},    {sethresh, 6, 3, 20},     {sethresh, 99, 0, 0},  // standdyn 0: not read
  };
  for (const auto& c : cases) {
    Icommands t = default_table();
    t[standdyn] = c.standdyn;
    if (releases(c.standdyn)) {
      t[rmwindow] = 10;
      t[pgcthresh] = 50;
      t[sethresh] = 2;
    }
    t[c.cell] = c.v;
    const batchio::Run r = read_back(log_of(t, "SSSTTCC "));
    EXPECT_EQ(r.kflag, c.kflag) << c.cell.row << "," << c.cell.col << " = " << c.v;
    if (c.kflag == 0 && !(c.standdyn == 0 && c.cell.row == 20)) {
      EXPECT_EQ(batchio::tab()[c.cell], c.v) << c.cell.row << "," << c.cell.col;
    }
    if (c.kflag != 0) {
      const std::string msg = batchio::error_message;
      EXPECT_EQ(r.console.substr(r.console.size() - msg.size()), msg);
    }
  }
}

// The accepted values of option 13 are one set for the questions and the reader.
TEST(LogAccepted, StabilizeSet) {
  for (int v = -1000; v <= 1000; ++v) EXPECT_EQ(stabilize_ok(v), v == 0 || v == 1 || v == 2 || v >= 10 || v <= -10) << v;
}

std::vector<std::string> default_lines() {
  return batchio::lines_of(log_of(default_table(), "SSSTTCC "));
}

std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& l : v) s += l + "\n";
  return s;
}

std::string echo_line(const std::string& console, int record) {
  return batchio::lines_of(console).at(static_cast<std::size_t>(record) + 3);
}

TEST(LogMask, ShortMaskNoneAndBlanks) {
  std::vector<std::string> lines = default_lines();
  lines[15] = "SSTTC";
  batchio::Run r = read_back(join(lines));
  EXPECT_EQ(r.kflag, 0);
  EXPECT_EQ(batchio::mask(), "SSTTC   ");
  EXPECT_EQ(batchio::tab()[stcflag], 0);
  EXPECT_EQ(echo_line(r.console, 15), " " + pad80("SSTTC              !site-tree-core separation mask"));

  lines[15] = " none              !site-tree-core separation mask";
  r = read_back(join(lines));
  EXPECT_EQ(batchio::mask(), " none   ");
  // "none" under the values, the label under the labels of the other lines
  EXPECT_EQ(echo_line(r.console, 15), pad80(" none               !site-tree-core separation mask"));
  EXPECT_EQ(echo_line(r.console, 15).find('!'), echo_line(r.console, 14).find('!'));

  lines[15] = "        !label right after a blank mask";
  r = read_back(join(lines));
  EXPECT_EQ(batchio::mask(), "        ");
  EXPECT_EQ(echo_line(r.console, 15), " " + pad80("        !label righ!site-tree-core separation mask"));
}

TEST(LogEcho, CanonicalLabelsAndTheIndexDigit) {
  std::vector<std::string> lines = default_lines();
  lines[8] = "  2";                                   // record 8, value in column 3, no label
  lines[13] = "2";                                    // stabilize 2 with no label
  lines[10] = "4  0               !some other words"; // pooled order 4 without plots
  lines[16] = "50 25 1";                              // running rbar with plots
  lines[5] = "-67 0 0";                               // det2 after det1 -2: the rcs prefix
  lines[4] = "-2 0 0";
  const batchio::Run r = read_back(join(lines));
  ASSERT_EQ(r.kflag, 0) << r.console;
  EXPECT_EQ(echo_line(r.console, 8), " " + pad80("2 2                !residuals or differences (rt-gt)"));
  EXPECT_EQ(echo_line(r.console, 13), " " + pad80("2                  !rbar weighted & 67%n spline stabilization"));
  EXPECT_EQ(echo_line(r.console, 10), " " + pad80("4  0               !user-supplied pooled ar model order fit (no plots"));
  EXPECT_EQ(echo_line(r.console, 16), " " + pad80("50 25 1            !running rbar window/overlap (w/ plots)"));
  EXPECT_EQ(echo_line(r.console, 5), " " + pad80("-67 0 0            !rcs-spline curve (pct n 50% cutoff)"));
  EXPECT_EQ(batchio::tab()[indexcalc], 2);
}

// The parameter of a curve option is held to a range where the curve reads
// it (the smoothers), and passes whatever it holds where no curve reads it;
// the regional curve (det2 after det1 -2) must name a curve.
TEST(LogAccepted, CurveParametersWhereTheCurveReadsThem) {
  const struct {
    int det1, det1par, det2, det2par;
    int kflag;  // 0 accepted, else the refused record
  } cases[] = {
      // the first detrending's super smoother: its sensitivity 0-9
      {-5, 0, 0, 0, 0}, {-5, 9, 0, 0, 0}, {-5, -1, 0, 0, 4}, {-5, 10, 0, 0, 4}, {-5, INT_MIN, 0, 0, 4},
      // the second's: what the window questions leave in the cell
      {1, 0, -5, -100, 0}, {1, 0, -5, 5000, 0}, {1, 0, -5, 31, 0}, {1, 0, -5, -101, 5}, {1, 0, -5, 5001, 5},
      {1, 0, -5, INT_MAX, 5},
      // windows wider than a series can be
      {-4, 5000, 0, 0, 0}, {-4, 5001, 0, 0, 4}, {1, 0, -3, 5001, 5}, {-3, INT_MAX, 0, 0, 4},
      // parameters no curve reads
      {-10, INT_MIN, 0, 0, 0}, {-10, INT_MAX, 0, 0, 0}, {20, INT_MIN, 0, 0, 0}, {-1, INT_MAX, 0, 0, 0},
      {1, 0, -67, INT_MIN, 0}, {1, 0, 6, INT_MAX, 0}, {-2, INT_MIN, -67, 0, 0}, {-2, 0, 4, INT_MAX, 0},
      // the regional curve names a growth curve: not none, not first differences
      {-2, 0, 0, 0, 5}, {-2, 0, -2, 0, 5}, {-2, 0, -1, 0, 5}, {1, 0, 0, 0, 0}, {1, 0, -1, 0, 0}, {-2, 0, -3, 5, 0},
  };
  for (const auto& c : cases) {
    Icommands t = default_table();
    t[det1] = c.det1;
    t[det1par] = c.det1par;
    t[det2] = c.det2;
    t[det2par] = c.det2par;
    const batchio::Run r = read_back(log_of(t, "SSSTTCC "));
    const std::string what = std::to_string(c.det1) + " " + std::to_string(c.det1par) + " / " +
                             std::to_string(c.det2) + " " + std::to_string(c.det2par);
    EXPECT_EQ(r.kflag, c.kflag) << what << "\n" << r.console;
    if (c.kflag == 0) {
      EXPECT_EQ(batchio::tab()[det1par], c.det1par) << what;
      EXPECT_EQ(batchio::tab()[det2par], c.det2par) << what;
    } else {
      const std::string named =
          " *** record  " + std::to_string(c.kflag) + " of the log file holds a value out of range\n";
      EXPECT_NE(r.console.find(named + batchio::error_message), std::string::npos) << what << "\n" << r.console;
      // the refused record's cells keep what they held
      EXPECT_EQ(batchio::tab()[c.kflag == 4 ? det1 : det2], mark) << what;
    }
  }
}

}  // namespace
