// Whole runs of the real program over one and two data files: the log and
// detail files, the run chronology files, batch reruns and what the program
// does with odd names and files.  The default run of the example site, its
// batch rerun and the error ends of a missing data file, a missing log file
// and an output named like an input are whole-transcript cases of
// tests/cases.
#include <gtest/gtest.h>

#include <filesystem>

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

const char* const runfiles[] = {"crns.raw",     "crns.std",     "crns.res",     "crns.kvl",     "crns.rcs",
                                "crns.raw_err", "crns.std_err", "crns.res_err", "crns.kvl_err", "crns.rcs_err"};

// The answers of an interactive run over `n` data files with the default
// options: run, file names file, title, not batch, [same commands], the
// options menu accepted at once, continue, and RETURN at the quit pause.
std::string interactive(int n) {
  std::string a = "\nfiles.txt\nthe run title\n\n";
  if (n >= 2) a += "\n";
  a += "\n";  // RETURN at the options menu: the defaults
  a += "\n\n";
  return a;
}

std::string batch_answers() { return "\nfiles.txt\nthe run title\ny\n\n"; }

void copy_data(const TempDir& d, const std::string& name, const std::string& as) {
  fs::copy_file(data_path(name), d.path / as);
}

}  // namespace

TEST(Run, TwoDataFilesKeepTheRunFilesAndABatchRerunMatches) {
  TempDir d;
  copy_data(d, "co021.rwl", "co021.rwl");
  copy_data(d, "che419.rwl", "che419.rwl");
  write_file(d.file("files.txt"), "co021.rwl\nche419.rwl\n");
  auto r = run_korvel(d.path, interactive(2));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "\n    2  batch command files created\n"));
  for (const char* f : runfiles) EXPECT_TRUE(fs::exists(d.path / f)) << f;  // two data files: kept
  auto log1 = read_lines(d.file("co021.rwl_log"));
  auto log2 = read_lines(d.file("che419.rwl_log"));
  ASSERT_EQ(log1.size(), 24u);
  ASSERT_EQ(log2.size(), 24u);
  EXPECT_EQ(log1[0], "data file #  1  --  co021.rwl                               ");
  EXPECT_EQ(log2[0], "data file #  2  --  che419.rwl                              ");
  for (int k = 1; k < 24; ++k) EXPECT_EQ(log1[k], log2[k]) << k;

  const std::string out1 = read_file(d.file("co021.rwl_out"));
  const std::string det1 = read_file(d.file("co021.rwl_detail"));
  auto b = run_korvel(d.path, batch_answers());
  ASSERT_EQ(b.status, 0) << b.out;
  EXPECT_TRUE(contains(b.out, " batch detail file opened:  co021.rwl_detail"));
  // the batch report differs only by the line naming the detail file it read
  std::string out2 = read_file(d.file("co021.rwl_out"));
  const std::string extra = " batch detail file processed:     co021.rwl_detail                        \n\n";
  auto at = out2.find(extra);
  ASSERT_NE(at, std::string::npos);
  out2.erase(at, extra.size());
  EXPECT_EQ(out2, out1);
  EXPECT_EQ(read_file(d.file("co021.rwl_detail")), det1);
}

TEST(Run, LongDataFileNameIsNeverDeleted) {
  TempDir d;
  const std::string name = "a_forty_character_data_file_name_xx.rwl";  // 39 characters
  const std::string name40 = name + "x";                                // 40
  copy_data(d, "co021.rwl", name40);
  write_file(d.file("files.txt"), name40 + "\n");
  auto r = run_korvel(d.path, interactive(1));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(read_file(d.file(name40)), read_file(data_path("co021.rwl")));
  EXPECT_TRUE(fs::exists(d.file(name40 + "_out")));
}

TEST(Run, BadDetailFileUsesTheDefaults) {
  TempDir d;
  copy_data(d, "co021.rwl", "co021.rwl");
  write_file(d.file("files.txt"), "co021.rwl\n");
  ASSERT_EQ(run_korvel(d.path, interactive(1)).status, 0);
  // more than 1500 records (the real ones, then copies): never a write past the table
  auto lines = read_lines(d.file("co021.rwl_detail"));
  ASSERT_EQ(lines.size(), 8u + 35u);
  std::string det;
  for (const auto& l : lines) det += l + "\n";
  for (int k = 0; k < 1600; ++k) det += lines[8 + k % 35] + "\n";
  write_file(d.file("co021.rwl_detail"), det);
  auto b = run_korvel(d.path, batch_answers());
  EXPECT_EQ(b.status, 0) << b.out;
  EXPECT_TRUE(contains(b.out, "more than 1500 series records"));
  write_file(d.file("co021.rwl_detail"), "l\nl\nl\nl\nl\nl\nl\nl\n  x\n");
  b = run_korvel(d.path, batch_answers());
  EXPECT_EQ(b.status, 0) << b.out;
  EXPECT_TRUE(contains(b.out, " *** batch detail data file either not found or\n"
                              " *** error in reading in data. defaults are used."));
}

TEST(Run, RawSeriesSavedInTucsonFormatReadBackUnchanged) {
  TempDir d;
  copy_data(d, "co021.rwl", "co021.rwl");
  write_file(d.file("files.txt"), "co021.rwl\n");
  ASSERT_EQ(run_korvel(d.path, interactive(1)).status, 0);
  // record 18 of the log: save the core series in Tucson ring-width format
  auto log = read_lines(d.file("co021.rwl_log"));
  ASSERT_EQ(log.size(), 24u);
  ASSERT_EQ(log[18].substr(0, 2), "0 ");
  log[18][0] = '1';
  std::string text;
  for (const auto& l : log) text += l + "\n";
  write_file(d.file("co021.rwl_log"), text);
  auto b = run_korvel(d.path, batch_answers());
  ASSERT_EQ(b.status, 0) << b.out;
  auto raw = read_lines(d.file("co021.rwl_raw"));
  ASSERT_GT(raw.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(raw[k].size(), 85u);
    EXPECT_EQ(raw[k].substr(80), "  raw");
  }
  EXPECT_EQ(raw[0].substr(58, 22), "1st itrdb line missing");
  // the first record line: the same series and year, the values in thousandths
  auto orig = read_lines(data_path("co021.rwl"));
  EXPECT_EQ(raw[3].substr(0, 12), orig[0].substr(0, 12));
  EXPECT_EQ(raw[3].substr(12, 6), "  1480");  // 148 hundredths
  EXPECT_EQ(orig[0].substr(12, 6), "   148");
}

TEST(Run, SummaryOfRegionalCurveStandardization) {
  TempDir d;
  copy_data(d, "co021.rwl", "co021.rwl");
  write_file(d.file("files.txt"), "co021.rwl\n");
  // option 4 answered -2 in the menu: the second detrending becomes the
  // regional curve, -67 by default
  auto r = run_korvel(d.path, "\nfiles.txt\nthe run title\n\n4\n-2\n\n\n\n\n");
  ASSERT_EQ(r.status, 0) << r.out;
  auto log = read_lines(d.file("co021.rwl_log"));
  ASSERT_EQ(log.size(), 24u);
  EXPECT_EQ(log[4].substr(0, 3), "-2 ");
  EXPECT_EQ(log[5].substr(0, 4), "-67 ");
  auto b = run_korvel(d.path, batch_answers());
  const std::string out = read_file(d.file("co021.rwl_out"));
  EXPECT_TRUE(contains(out, "\n first detrending      -2      0     0   !1st-")) << out.substr(0, 3000);
  EXPECT_TRUE(contains(out, "\n second detrending    -67      0     0   !rcs-")) << out.substr(0, 3000);
}

// A series switched off in the detail file stays off in every later batch
// run: the detail file keeps its record in its place, so no later series
// takes another's settings, and the outputs of two reruns are the same.
TEST(Run, SeriesSwitchedOffStaysOffInEveryBatchRerun) {
  TempDir d;
  copy_data(d, "co021.rwl", "co021.rwl");
  write_file(d.file("files.txt"), "co021.rwl\n");
  ASSERT_EQ(run_korvel(d.path, interactive(1)).status, 0);
  auto det = read_lines(d.file("co021.rwl_detail"));
  ASSERT_EQ(det.size(), 8u + 35u);
  const std::string off_id = det[9].substr(6, 8);  // series 2
  ASSERT_EQ(det[9].substr(56, 6), "     1");       // icu
  det[9].replace(56, 6, "     0");
  std::string text;
  for (const auto& l : det) text += l + "\n";
  write_file(d.file("co021.rwl_detail"), text);

  std::vector<std::string> first;
  for (int rerun = 1; rerun <= 2; ++rerun) {
    SCOPED_TRACE("batch run " + std::to_string(rerun));
    auto b = run_korvel(d.path, batch_answers());
    ASSERT_EQ(b.status, 0) << b.out;
    EXPECT_FALSE(contains(b.out, "differ from the data file")) << b.out;
    EXPECT_TRUE(contains(b.out, "\n     34 series from   1176 to   1963")) << b.out;
    std::vector<std::string> files;
    for (const char* s : {"_tabs", "_crns", "_detail"}) files.push_back(read_file(d.file(std::string("co021.rwl") + s)));
    // the detail file: the same 35 records, series 2 still off in its place
    EXPECT_EQ(files[2], text);
    // the switched-off series is no series of the run
    EXPECT_FALSE(contains(read_file(d.file("co021.rwl_out")), off_id));
    if (rerun == 1) first = files;
    else EXPECT_TRUE(files == first);
  }
}

// The report's option summary shows the label of the mean chronology record
// that the command log holds, for every mean with and without bootstrap limits.
TEST(Run, MeanChronologyLabelOfTheSummaryIsTheLogsLabel) {
  struct Case {
    const char* values;  // record 12 of the log: meanchron, bootstrap, bootspl, bootplot
    const char* label;
  };
  const std::vector<Case> cases = {
      {"1   0   0    0     ", "!non-robust (arithmetic) mean chronology"},
      {"1   1   0    0     ", "!arithmetic mean with bootstrap limits"},
      {"2   0   0    0     ", "!robust (biweight) mean chronology"},
      {"2   1   0    0     ", "!robust mean with bootstrap limits"},
      {"-50 0   0    0     ", "!jth quantile tree-ring chronology"},
      {"-50 1   0    0     ", "!jth quantile with bootstrap limits"},
  };
  TempDir d;
  std::string data;
  for (const char* id : {"one", "two", "three"}) {
    std::vector<int> v;
    for (int i = 0; i < 40; ++i) v.push_back(90 + (i * 37 + static_cast<int>(std::string(id).size()) * 13) % 70);
    data += testing_support::tucson_series(id, 1901, v);
  }
  write_file(d.file("site.rwl"), data);
  write_file(d.file("files.txt"), "site.rwl\n");
  ASSERT_EQ(run_korvel(d.path, interactive(1)).status, 0);
  const auto log = read_lines(d.file("site.rwl_log"));
  ASSERT_NE(log[12].find("mean chronology"), std::string::npos) << log[12];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.values);
    auto lines = log;
    lines[12] = std::string(c.values) + c.label;
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    write_file(d.file("site.rwl_log"), text);
    auto b = run_korvel(d.path, batch_answers());
    ASSERT_EQ(b.status, 0) << b.out;
    const std::string out = read_file(d.file("site.rwl_out"));
    const auto at = out.find("\n mean chronology");
    ASSERT_NE(at, std::string::npos);
    const std::string line = out.substr(at + 1, out.find('\n', at + 1) - at - 1);
    EXPECT_EQ(line.substr(41), std::string(c.label) + std::string(50 - std::string(c.label).size(), ' ')) << line;
  }
}
