// Whole runs of the real program: a long data file name, odd detail files,
// the raw series saved in the Tucson format against the data file, and a
// series switched off through every batch rerun.  Runs whose files and
// transcripts are pinned whole are cases of tests/cases: the default run of
// the example site and its batch rerun, two data files with the same commands
// and their batch rerun (the log files, the run chronology files), regional
// curves with and without a pith offset file and their rerun, the label of
// every mean chronology in the option summary, and the error ends of a
// missing data file, a missing log file and an output named like an input.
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

// The answers of an interactive run over one data file with the default
// options: run, file names file, title, not batch, the options menu accepted
// at once, continue, and RETURN at the quit pause.
std::string interactive() { return "\nfiles.txt\nthe run title\n\n\n\n\n"; }

std::string batch_answers() { return "\nfiles.txt\nthe run title\ny\n\n"; }

void copy_data(const TempDir& d, const std::string& name, const std::string& as) {
  fs::copy_file(data_path(name), d.path / as);
}

}  // namespace

TEST(Run, LongDataFileNameIsNeverDeleted) {
  TempDir d;
  const std::string name = "a_forty_character_data_file_name_xx.rwl";  // 39 characters
  const std::string name40 = name + "x";                                // 40
  copy_data(d, "co021.rwl", name40);
  write_file(d.file("files.txt"), name40 + "\n");
  auto r = run_korvel(d.path, interactive());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(read_file(d.file(name40)), read_file(data_path("co021.rwl")));
  EXPECT_TRUE(fs::exists(d.file(name40 + "_out")));
}

TEST(Run, BadDetailFileUsesTheDefaults) {
  TempDir d;
  copy_data(d, "co021.rwl", "co021.rwl");
  write_file(d.file("files.txt"), "co021.rwl\n");
  ASSERT_EQ(run_korvel(d.path, interactive()).status, 0);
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
  ASSERT_EQ(run_korvel(d.path, interactive()).status, 0);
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

// A series switched off in the detail file stays off in every later batch
// run: the detail file keeps its record in its place, so no later series
// takes another's settings, and the outputs of two reruns are the same.
TEST(Run, SeriesSwitchedOffStaysOffInEveryBatchRerun) {
  TempDir d;
  copy_data(d, "co021.rwl", "co021.rwl");
  write_file(d.file("files.txt"), "co021.rwl\n");
  ASSERT_EQ(run_korvel(d.path, interactive()).status, 0);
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
