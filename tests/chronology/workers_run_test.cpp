// The real program with bootstrap limits and saved weights, run on one
// worker and on several: every limits file and weights file the same byte
// for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/testing.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::read_lines;
using testing_support::run_command;
using testing_support::TempDir;
using testing_support::write_file;

// The command log of a default run with line 13 (mean chronology) and line
// 19 (series saved) set: the robust mean with bootstrap limits, Tucson files.
void bootstrap_log(const fs::path& log) {
  std::vector<std::string> lines = read_lines(log.string());
  ASSERT_GE(lines.size(), 19u);
  lines[12].replace(0, 18, "2   1   20   0     ");
  lines[18].replace(0, 18, "1                 ");
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  write_file(log.string(), text);
}

TEST(Workers, BootstrapLimitsAndWeightsFilesAreTheSameOnOneWorkerAndOnSeveral) {
  const std::string data = "co021.rwl";
  TempDir first;
  fs::copy_file(testing_support::data_path(data), first.path / data);
  write_file(first.file("files.txt"), data + "\n");
  ASSERT_EQ(testing_support::run_korvel(first.path, "\nfiles.txt\nbenchmark\n\n\n\n\n").status, 0);
  bootstrap_log(first.path / (data + "_log"));

  TempDir one, several;
  for (const TempDir* d : {&one, &several}) {
    for (const std::string& f : {data, data + "_log", data + "_detail", std::string("files.txt")})
      fs::copy_file(first.path / f, d->path / f);
    const std::string workers = d == &one ? "1" : "4";
    const auto r = run_command(d->path, "env KORVEL_THREADS=" + workers + " '" KORVEL_BINARY "'",
                               "\nfiles.txt\nbenchmark\ny\n\n");
    ASSERT_EQ(r.status, 0) << workers << " workers: " << r.err;
  }
  std::vector<std::string> compared;
  for (const auto& e : fs::directory_iterator(one.path)) {
    const std::string name = e.path().filename().string();
    if (name.find("_95%cl") == std::string::npos && name.find("_wgts") == std::string::npos) continue;
    compared.push_back(name);
    ASSERT_TRUE(fs::exists(several.path / name)) << name;
    EXPECT_TRUE(read_file(e.path().string()) == read_file((several.path / name).string())) << name;
  }
  // raw, std, res and kvl limits; raw, index and residual weights
  for (const char* want : {"_raw_95%cl", "_std_95%cl", "_res_95%cl", "_kvl_95%cl", "_raw_wgts", "_ind_wgts", "_res_wgts"})
    EXPECT_NE(std::find(compared.begin(), compared.end(), data + want), compared.end()) << want;
}

}  // namespace
