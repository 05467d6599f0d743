// Command logs edited by hand with numbers at the ends of the integer range,
// or one past what an option accepts, in every numeric cell: the real
// program refuses the record with the log reader's message naming it, stops
// with an error status and no signal, and changes no file.  Run by the
// sanitized build too, where any overflow or stray write would be reported
// on standard error.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "support/testing.h"

using testing_support::contains;
using testing_support::data_path;
using testing_support::read_file;
using testing_support::read_lines;
using testing_support::run_korvel;
using testing_support::source_path;
using testing_support::TempDir;
using testing_support::write_file;
namespace fs = std::filesystem;

namespace {

constexpr long long lo = INT_MIN;
constexpr long long hi = INT_MAX;

// One edit of the default log of co021: record k's values.
struct Edit {
  int record;
  std::vector<long long> values;
  bool refused = true;  // false: a value only shown, the run goes on
};

std::string record_line(const std::vector<long long>& values, const std::string& old) {
  std::string l;
  for (long long v : values) l += std::to_string(v) + " ";
  // the label of the old line stays from column 20 (the reader mends it)
  if (l.size() < 19) l.resize(19, ' ');
  return l + old.substr(19);
}

// The lines of the default log of co021, and a log of lines.
std::vector<std::string> default_lines() {
  return read_lines(source_path("tests/cases/batch_rerun_co021/in/co021.rwl_log"));
}
std::string joined(const std::vector<std::string>& lines) {
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  return t;
}

// A batch run of co021 with the log given: the run, and the chronology and
// year-table files it leaves.  No sanitizer report, no signal, and neither
// the log nor the data file changed.
struct Done {
  testing_support::RunResult r;
  std::string crns, tabs;
  bool analysed = false;  // the raw series' running rbar was written
};

Done run_log(const std::string& log) {
  TempDir d;
  fs::copy_file(data_path("co021.rwl"), d.path / "co021.rwl");
  write_file(d.file("files.txt"), "co021.rwl\n");
  write_file(d.file("co021.rwl_log"), log);
  Done done{run_korvel(d.path, "\nfiles.txt\ntitle\ny\n\n", 240), "", ""};
  EXPECT_FALSE(contains(done.r.err, "Sanitizer")) << done.r.err;
  EXPECT_FALSE(contains(done.r.err, "runtime error")) << done.r.err;
  EXPECT_LT(done.r.status, 128) << "signal";
  EXPECT_EQ(read_file(d.file("co021.rwl_log")), log);
  EXPECT_EQ(read_file(d.file("co021.rwl")), read_file(data_path("co021.rwl")));
  if (fs::exists(d.file("co021.rwl_crns"))) done.crns = read_file(d.file("co021.rwl_crns"));
  if (fs::exists(d.file("co021.rwl_tabs"))) done.tabs = read_file(d.file("co021.rwl_tabs"));
  done.analysed = fs::exists(d.file("co021.rwl_raw_rbar"));
  return done;
}

// The reader's refusal of record k, its line and the start of its message.
std::string refusal(int k) {
  return " *** record" + std::string(k < 10 ? "  " : " ") + std::to_string(k) +
         " of the log file holds a value out of range\n\n *** error reading batch commands. re-run the\n";
}

// The last lines of a transcript, for a failure message.
std::string tail_of(const std::string& out) { return out.substr(out.size() > 2000 ? out.size() - 2000 : 0); }

// The default log with record k replaced (records 21-23 need a stand
// dynamics setting in record 20 to be read at all).
std::string edited_log(const Edit& e) {
  std::vector<std::string> lines = default_lines();
  if (e.record > 20) lines[20] = record_line({3, 0}, lines[20]);
  if (e.record > 20) {
    lines[21] = record_line({10}, lines[21]);
    lines[22] = record_line({50}, lines[22]);
    lines[23] = record_line({2}, lines[23]);
  }
  lines[static_cast<std::size_t>(e.record)] = record_line(e.values, lines[static_cast<std::size_t>(e.record)]);
  return joined(lines);
}

// record12_2_1_m10001 for record 12 with the values 2, 1, -10001
std::string name(const Edit& e) {
  std::string n = "record" + std::to_string(e.record);
  for (long long v : e.values) n += (v < 0 ? "_m" : "_") + std::to_string(v < 0 ? -v : v);
  return n;
}

const std::vector<Edit>& edits() {
  static const std::vector<Edit> table = {
      {1, {lo}}, {1, {hi}}, {1, {0}}, {1, {5}},
      {2, {lo, 0}, false}, {2, {hi, 0}, false},  // the missing-value flag is only shown
      {2, {-9, lo}}, {2, {-9, hi}}, {2, {-9, -1}}, {2, {-9, 2}},
      {3, {lo, 0}}, {3, {hi, 0}}, {3, {-1, 0}}, {3, {6, 0}}, {3, {1, lo}}, {3, {1, hi}}, {3, {1, 2}},
      // curve codes: the range ends, the codes of no curve, a spline past 100 series lengths
      {4, {lo, 0, 0}}, {4, {hi, 0, 0}}, {4, {-6, 0, 0}}, {4, {-9, 0, 0}}, {4, {9, 0, 0}}, {4, {500001, 0, 0}},
      {4, {-10001, 0, 0}}, {4, {1, 0, lo}}, {4, {1, 0, hi}}, {4, {1, 0, -1}}, {4, {1, 0, 2}},
      // windows and sensitivity
      {4, {-4, hi, 0}}, {4, {-4, 5001, 0}}, {4, {-3, hi, 0}}, {4, {-5, lo, 0}}, {4, {-5, hi, 0}},
      {4, {-5, -1, 0}}, {4, {-5, 10, 0}},
      {4, {-3, lo, 0}, false},  // a percentage below -100 is -100
      {4, {1, lo, 0}, false},   // a parameter the curve has none of is only shown
      {5, {lo, 0, 0}}, {5, {hi, 0, 0}}, {5, {-2, 0, 0}}, {5, {-7, 0, 0}}, {5, {9, 0, 0}}, {5, {500001, 0, 0}},
      {5, {-10001, 0, 0}}, {5, {-4, hi, 0}}, {5, {-3, 5001, 0}}, {5, {0, 0, lo}}, {5, {0, 0, 2}},
      {6, {lo}}, {6, {hi}}, {6, {-1}}, {6, {3}},
      {7, {lo}}, {7, {hi}}, {7, {-1}}, {7, {4}},
      {8, {lo}}, {8, {hi}}, {8, {-1}}, {8, {3}},
      {9, {lo, 0}}, {9, {hi, 0}}, {9, {-1, 0}}, {9, {4, 0}}, {9, {1, lo}}, {9, {1, hi}}, {9, {1, 2}},
      {10, {lo, 0}}, {10, {hi, 0}}, {10, {-1, 0}}, {10, {11, 0}}, {10, {0, lo}}, {10, {0, hi}}, {10, {0, -1}},
      {11, {lo}}, {11, {hi}}, {11, {-2}}, {11, {11}},
      {12, {lo, 0, 0, 0}}, {12, {hi, 0, 0, 0}}, {12, {-101, 0, 0, 0}}, {12, {3, 0, 0, 0}},
      {12, {2, lo, 0, 0}}, {12, {2, hi, 0, 0}}, {12, {2, 2, 0, 0}}, {12, {2, 1, lo, 0}},
      {12, {2, 1, hi, 0}}, {12, {2, 1, 500001, 0}}, {12, {2, 1, 20, lo}}, {12, {2, 1, 20, hi}},
      {12, {2, 1, 20, 2}},
      {13, {lo}}, {13, {hi}}, {13, {3}}, {13, {-9}}, {13, {500001}}, {13, {-10001}},
      // the common period: years a year field cannot hold, first after last
      {14, {1500, lo}}, {14, {lo, 1500}}, {14, {1500, hi}}, {14, {hi, hi}}, {14, {-100000, 1500}},
      {14, {1500, 1000000}}, {14, {1600, 1500}},
      {16, {lo, 25, 0}}, {16, {hi, 25, 0}}, {16, {-1, 25, 0}}, {16, {5001, 25, 0}}, {16, {50, lo, 0}},
      {16, {50, hi, 0}}, {16, {50, -5001, 0}}, {16, {50, 5001, 0}}, {16, {50, 25, lo}}, {16, {50, 25, 2}},
      {17, {lo}}, {17, {hi}}, {17, {0}}, {17, {5}},
      {18, {lo}}, {18, {hi}}, {18, {-1}}, {18, {8}},
      {19, {lo}}, {19, {hi}}, {19, {-1}}, {19, {4}},
      {20, {lo, 0}}, {20, {hi, 0}}, {20, {-1, 0}}, {20, {4, 0}}, {20, {1, lo}}, {20, {1, hi}}, {20, {1, 2}},
      {21, {lo}}, {21, {hi}}, {21, {4}}, {21, {51}},
      {22, {lo}}, {22, {hi}}, {22, {4}}, {22, {201}},
      {23, {lo}}, {23, {hi}}, {23, {-1}}, {23, {6}},
  };
  return table;
}

class LogRange : public testing::TestWithParam<std::size_t> {};

TEST_P(LogRange, RefusedWithTheRecordNamedOrRunToTheEnd) {
  const Edit& e = edits()[GetParam()];
  SCOPED_TRACE(name(e));
  const Done got = run_log(edited_log(e));
  const auto& r = got.r;
  const std::string tail = tail_of(r.out);
  if (e.refused) {
    EXPECT_EQ(r.status, 1) << tail;
    EXPECT_TRUE(contains(r.out, refusal(e.record))) << tail;
    // nothing of the data file was analysed
    EXPECT_FALSE(got.analysed);
  } else {
    EXPECT_EQ(r.status, 0) << tail;
    EXPECT_FALSE(contains(r.out, "out of range")) << tail;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryNumericCell, LogRange, testing::Range<std::size_t>(0, edits().size()),
                         [](const testing::TestParamInfo<std::size_t>& i) { return name(edits()[i.param]); });

// ---- the curve records, family by family ----
//
// Records 4 and 5 for each family of curve codes, as the first detrending,
// the second detrending (after the default first curve) and the regional
// curve (record 5 after -2 in record 4): the range ends and one past the
// range of the parameter and the plot switch, and of the code where it has a
// range of its own.  A parameter that the curve reads is refused out of its
// range; one that no curve reads may hold anything, and the run then gives
// the chronologies of a parameter of 0 (a median or lowess percentage below
// -100 those of -100; a super smoother alpha outside 1-10 adds no bass and
// gives those of 0).

enum class Outcome { refused, runs, stops };

// How the record's curve is used.
enum class Role { first, second, regional };

struct CurveEdit {
  Role role;
  const char* family;
  int code;
  int cell;  // 0 the code, 1 the parameter, 2 the plot switch
  long long value;
  Outcome outcome;
  long long same_as = 0;  // runs: the chronologies of this parameter
};

// What the parameter means to a family.
enum class Par { none, window, alpha };

struct Family {
  const char* name;
  int code;
  Par par;
};

constexpr Family families[] = {
    {"negexp", 1, Par::none},          {"line", 4, Par::none},      {"mean", 6, Par::none},
    {"median", -3, Par::window},       {"lowess", -4, Par::window}, {"supersmoother", -5, Par::alpha},
    {"splineyears", 20, Par::none},    {"splinepct", -10, Par::none}, {"firstdiff", -1, Par::none},
    {"regional", -2, Par::none},
};

const std::vector<CurveEdit>& curve_edits() {
  static const std::vector<CurveEdit> table = [] {
    std::vector<CurveEdit> t;
    for (const Role role : {Role::first, Role::second, Role::regional}) {
      for (const Family& f : families) {
        auto add = [&](int cell, long long v, Outcome o, long long same = 0) {
          t.push_back({role, f.name, f.code, cell, v, o, same});
        };
        // the regional method is the first curve only; the regional curve
        // must be a growth curve
        if (f.code == -2 && role != Role::first) {
          add(0, f.code, Outcome::refused);
          continue;
        }
        if (f.code == -1 && role == Role::regional) {
          add(0, f.code, Outcome::refused);
          continue;
        }
        for (long long v : {lo, hi, -1LL, 2LL}) add(2, v, Outcome::refused);
        switch (f.par) {
          case Par::none:
            add(1, lo, Outcome::runs);
            add(1, hi, Outcome::runs);
            break;
          case Par::window:
            add(1, lo, Outcome::runs, -100);
            add(1, -101, Outcome::runs, -100);
            add(1, hi, Outcome::refused);
            add(1, 5001, Outcome::refused);
            add(1, 2, Outcome::stops);
            break;
          case Par::alpha:
            if (role == Role::first) {
              for (long long v : {lo, hi, -1LL, 10LL}) add(1, v, Outcome::refused);
            } else {
              for (long long v : {lo, hi, -101LL, 5001LL}) add(1, v, Outcome::refused);
              add(1, -100, Outcome::runs);
              add(1, 5000, Outcome::runs);
            }
            break;
        }
      }
      // the codes: the ends of the integer range, the codes of no curve
      // next to the families, and one past the spline families
      for (long long v : {lo, hi, -6LL, 9LL, 500001LL, -10001LL})
        t.push_back({role, "code", 0, 0, v, Outcome::refused});
      if (role == Role::regional) t.push_back({role, "none", 0, 0, 0, Outcome::refused});
    }
    return t;
  }();
  return table;
}

const char* role_name(Role r) { return r == Role::first ? "first" : r == Role::second ? "second" : "regional"; }

std::string curve_name(const CurveEdit& e) {
  const char* cells[] = {"code", "par", "plot"};
  const long long v = e.value;
  return std::string(role_name(e.role)) + "_" + e.family + "_" + cells[e.cell] + (v < 0 ? "_m" : "_") +
         std::to_string(v < 0 ? -v : v);
}

// The default log of co021 with records 4 and 5 set for the edit, the cell
// `cell` of its record holding `v`.
std::string curve_log(const CurveEdit& e, long long v) {
  std::vector<long long> rec{e.code, 0, 0};
  rec[static_cast<std::size_t>(e.cell)] = v;
  std::vector<std::string> lines = default_lines();
  const std::size_t r4 = 4, r5 = 5;
  switch (e.role) {
    case Role::first:
      lines[r4] = record_line(rec, lines[r4]);
      // the regional method brings its default curve
      if (e.code == -2 && e.cell != 0) lines[r5] = record_line({-67, 0, 0}, lines[r5]);
      break;
    case Role::second:
      lines[r5] = record_line(rec, lines[r5]);
      break;
    case Role::regional:
      lines[r4] = record_line({-2, 0, 0}, lines[r4]);
      lines[r5] = record_line(rec, lines[r5]);
      break;
  }
  return joined(lines);
}

class CurveRecords : public testing::TestWithParam<std::size_t> {};

TEST_P(CurveRecords, RefusedWhereTheCurveReadsTheCellElseRunAsTheDefault) {
  const CurveEdit& e = curve_edits()[GetParam()];
  SCOPED_TRACE(curve_name(e));
  const Done got = run_log(curve_log(e, e.value));
  const auto& r = got.r;
  const std::string tail = tail_of(r.out);
  switch (e.outcome) {
    case Outcome::refused:
      EXPECT_EQ(r.status, 1) << tail;
      EXPECT_TRUE(contains(r.out, refusal(e.role == Role::first ? 4 : 5))) << tail;
      EXPECT_EQ(got.crns, "");
      break;
    case Outcome::stops:
      EXPECT_EQ(r.status, 1) << tail;
      EXPECT_TRUE(contains(r.out, e.code == -3 ? " *** median filter width inadmissable\n"
                                               : " *** lowess smoother width inadmissable\n"))
          << tail;
      EXPECT_EQ(got.crns, "");
      break;
    case Outcome::runs: {
      ASSERT_EQ(r.status, 0) << tail;
      EXPECT_FALSE(contains(r.out, "out of range")) << tail;
      const Done same = run_log(curve_log(e, e.same_as));
      ASSERT_EQ(same.r.status, 0);
      EXPECT_FALSE(got.crns.empty());
      EXPECT_EQ(got.crns, same.crns) << "the chronologies of parameter " << e.same_as;
      EXPECT_EQ(got.tabs, same.tabs) << "the year table of parameter " << e.same_as;
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, CurveRecords, testing::Range<std::size_t>(0, curve_edits().size()),
                         [](const testing::TestParamInfo<std::size_t>& i) {
                           return curve_name(curve_edits()[i.param]);
                         });

}  // namespace
