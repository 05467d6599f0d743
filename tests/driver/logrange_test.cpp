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

// The default log with record k replaced (records 21-23 need a stand
// dynamics setting in record 20 to be read at all).
std::string edited_log(const Edit& e) {
  std::vector<std::string> lines = read_lines(source_path("tests/cases/batch_rerun_co021/in/co021.rwl_log"));
  if (e.record > 20) lines[20] = record_line({3, 0}, lines[20]);
  if (e.record > 20) {
    lines[21] = record_line({10}, lines[21]);
    lines[22] = record_line({50}, lines[22]);
    lines[23] = record_line({2}, lines[23]);
  }
  lines[static_cast<std::size_t>(e.record)] = record_line(e.values, lines[static_cast<std::size_t>(e.record)]);
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  return t;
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
  TempDir d;
  fs::copy_file(data_path("co021.rwl"), d.path / "co021.rwl");
  write_file(d.file("files.txt"), "co021.rwl\n");
  const std::string log = edited_log(e);
  write_file(d.file("co021.rwl_log"), log);
  const auto r = run_korvel(d.path, "\nfiles.txt\ntitle\ny\n", 240);
  EXPECT_FALSE(contains(r.err, "Sanitizer")) << r.err;
  EXPECT_FALSE(contains(r.err, "runtime error")) << r.err;
  EXPECT_LT(r.status, 128) << "signal";
  EXPECT_EQ(read_file(d.file("co021.rwl_log")), log);
  EXPECT_EQ(read_file(d.file("co021.rwl")), read_file(data_path("co021.rwl")));
  const std::string tail = r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
  if (e.refused) {
    EXPECT_EQ(r.status, 1) << tail;
    const std::string named = " *** record" + std::string(e.record < 10 ? "  " : " ") + std::to_string(e.record) +
                              " of the log file holds a value out of range\n";
    EXPECT_TRUE(contains(r.out, named + "\n *** error reading batch commands. re-run the\n")) << tail;
    // nothing of the data file was analysed
    EXPECT_FALSE(fs::exists(d.file("co021.rwl_raw_rbar")));
  } else {
    EXPECT_EQ(r.status, 0) << tail;
    EXPECT_FALSE(contains(r.out, "out of range")) << tail;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryNumericCell, LogRange, testing::Range<std::size_t>(0, edits().size()),
                         [](const testing::TestParamInfo<std::size_t>& i) { return name(edits()[i.param]); });

}  // namespace
