// Data files the program cannot process, at the second place of a run: the
// run ends with the reader's message and an error status, and neither the
// data files nor the first data file's outputs are harmed.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/testing.h"

using testing_support::contains;
using testing_support::data_path;
using testing_support::read_file;
using testing_support::read_lines;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::write_file;
namespace fs = std::filesystem;

namespace {

// A Tucson ring-width series (hundredths, 999 stop) of n years.
void tucson_series(std::ostringstream& o, const std::string& id, int first, int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(100 + static_cast<int>((i * 37 + id.size() * 11) % 90));
  o << testing_support::tucson_series(id, first, v);
}

struct Case {
  const char* name;
  std::string data;   // the second data file
  int datatype;       // declared in its log file
  const char* message;
};

std::string many_series(int count) {
  std::ostringstream o;
  for (int s = 1; s <= count; ++s) tucson_series(o, "s" + std::to_string(s), 1801, 30);
  return o.str();
}

std::string long_span() {
  std::ostringstream o;
  tucson_series(o, "old", -3500, 20);
  tucson_series(o, "young", 1600, 20);
  return o.str();
}

std::string log_for(const std::string& name, int datatype, const std::string& template_log) {
  auto lines = read_lines(template_log);
  std::string head = "data file #  2  --  " + name;
  head.resize(60, ' ');
  lines[0] = head;
  lines[1][0] = static_cast<char>('0' + datatype);
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  return t;
}

}  // namespace

TEST(BadInput, RunEndsWithTheReadersMessageAndLeavesTheOtherFilesAlone) {
  const std::vector<Case> cases = {
      {"index declared for ring widths", read_file(data_path("ca533.rwl")), 3, "*** nc .le. 0"},
      {"compact declared for ring widths", read_file(data_path("ca533.rwl")), 4, "header line read error in sbr cdf"},
      {"1501 series", many_series(1501), 1, "*** number of series exceeds maximum allowed:  1500 max ***"},
      {"span over 5000 years", long_span(), 1, "*** total series length exceeds maximum allowable length:   5120 >   5000 max ***"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    fs::copy_file(data_path("co021.rwl"), d.path / "co021.rwl");
    write_file(d.file("bad.rwl"), c.data);
    write_file(d.file("files.txt"), "co021.rwl\nbad.rwl\n");
    // interactive run with the defaults writes both logs and processes co021
    auto r = run_korvel(d.path, "\nfiles.txt\ntitle\n\n\n\nn\n");
    ASSERT_TRUE(fs::exists(d.file("bad.rwl_log")));
    write_file(d.file("bad.rwl_log"), log_for("bad.rwl", c.datatype, d.file("co021.rwl_log")));
    auto b = run_korvel(d.path, "\nfiles.txt\ntitle\ny\n\n\n\n", 120);
    EXPECT_NE(b.status, 0) << b.out;
    EXPECT_NE(b.status, 124) << "hung";
    EXPECT_GE(b.status, 1);
    EXPECT_LT(b.status, 128) << "crashed";
    EXPECT_TRUE(contains(b.out, c.message)) << b.out.substr(b.out.size() > 1500 ? b.out.size() - 1500 : 0);
    // the data files are untouched
    EXPECT_EQ(read_file(d.file("co021.rwl")), read_file(data_path("co021.rwl")));
    EXPECT_EQ(read_file(d.file("bad.rwl")), c.data);
    // the first data file was processed in full before the second stopped the run
    EXPECT_TRUE(contains(read_file(d.file("co021.rwl_out")), "raw data statistical analyses"));
    EXPECT_GT(read_lines(d.file("co021.rwl_crns")).size(), 3u);
    EXPECT_EQ(read_lines(d.file("co021.rwl_detail")).size(), 8u + 35u);
  }
}
