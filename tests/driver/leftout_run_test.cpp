// Whole runs of the real program on data files that hold a series without a
// usable value (zeros only, or a constant series whose values the
// missing-value scan makes missing), on a detrending pass ended by the end of
// input, and on a first batch run without a batch detail file.
//
// A series left out must change nothing else: the chronologies, the year
// table and the running rbar files of a data file with such a series are
// those of the same data file without it, and the next data file of the list
// writes what a run of it alone writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "driver/run.h"
#include "state/curvecodes.h"
#include "state/store.h"
#include "support/runlog.h"
#include "support/testing.h"

using testing_support::data_path;
using testing_support::read_file;
using testing_support::read_lines;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::tucson_series;
using testing_support::write_file;
namespace fs = std::filesystem;
using Set = std::vector<std::pair<options::Cell, int>>;

namespace {

const char batch[] = "\nfiles.txt\ntitle\ny\n\n";            // start, names, title, batch mode, RETURN at the end
const char interactive[] = "\nfiles.txt\ntitle\n\n\n\n\n";    // the default answer to every question
const std::string closing = " |====== as quimby would say, \"this is the end.\" ======|";

// The data files in a fresh folder (name -> text), each with its command log
// of the default options changed by `set`, and the names file in order.
void lay_out(const TempDir& d, const std::vector<std::pair<std::string, std::string>>& files, const Set& set = {}) {
  std::string list;
  for (const auto& [name, text] : files) {
    write_file(d.file(name), text);
    write_file(d.file(name + "_log"), testing_support::log_text(name, set));
    list += name + "\n";
  }
  write_file(d.file("files.txt"), list);
}

// The files of a folder whose names start with `prefix`, by name.
std::map<std::string, std::string> outputs(const TempDir& d, const std::string& prefix) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(d.path)) {
    const std::string n = e.path().filename().string();
    if (n.rfind(prefix, 0) == 0) out[n] = read_file(e.path().string());
  }
  return out;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// ---- series without a usable value ----

struct Unusable {
  const char* name;
  const char* ident;
  int value;  // every value of the series, in hundredths
  const char* why;
};

void PrintTo(const Unusable& c, std::ostream* os) { *os << c.name; }

class LeftOut : public testing::TestWithParam<Unusable> {};

TEST_P(LeftOut, TheDataFileAndTheListGoOn) {
  const Unusable c = GetParam();
  const std::string co021 = read_file(data_path("co021.rwl")), ca533 = read_file(data_path("ca533.rwl"));
  const std::string bad = co021 + tucson_series(c.ident, 1801, std::vector<int>(120, c.value));
  const std::string line = std::string(" *** series ") + (std::string(c.ident) + "        ").substr(0, 8) +
                           " left out: " + c.why + " ***\n";
  TempDir alone, alone2, both;
  lay_out(alone, {{"co021.rwl", co021}});
  lay_out(alone2, {{"ca533.rwl", ca533}});
  lay_out(both, {{"co021.rwl", bad}, {"ca533.rwl", ca533}});
  for (const TempDir* d : {&alone, &alone2, &both}) {
    const auto r = run_korvel(d->path, batch);
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_NE(r.out.find(closing), std::string::npos) << r.out;
  }
  const auto first = outputs(both, "co021.rwl_");
  EXPECT_EQ(count_of(first.at("co021.rwl_out"), line), 1u);
  // the series takes no part: every output but the report and the detail file is as without it
  for (const auto& [name, text] : outputs(alone, "co021.rwl_")) {
    SCOPED_TRACE(name);
    if (name == "co021.rwl_out" || name == "co021.rwl_detail") continue;
    ASSERT_TRUE(first.count(name));
    EXPECT_EQ(first.at(name), text);
  }
  EXPECT_EQ(outputs(alone2, "ca533.rwl"), outputs(both, "ca533.rwl"));
  // the detail file keeps the series' record in its place: 35 series before it
  const auto rec = read_lines(both.file("co021.rwl_detail"));
  ASSERT_EQ(rec.size(), 8u + 36u);
  EXPECT_EQ(rec.back().substr(0, 26), "  36  " + (std::string(c.ident) + "        ").substr(0, 8) + "  1801  1920");
  EXPECT_EQ(rec.back().substr(56, 6), "     1");  // still to be used: the next run names it again

  // a rerun from the detail file: named again, no years differ, the same
  // files (the report now tells of the detail file it read)
  const auto r2 = run_korvel(both.path, batch);
  ASSERT_EQ(r2.status, 0) << r2.out;
  EXPECT_EQ(count_of(r2.out, line), 1u) << r2.out;
  EXPECT_EQ(r2.out.find("batch detail years"), std::string::npos) << r2.out;
  auto again = outputs(both, "co021.rwl_");
  EXPECT_EQ(count_of(again.at("co021.rwl_out"), line), 1u);
  again.erase("co021.rwl_out");
  auto before = first;
  before.erase("co021.rwl_out");
  EXPECT_EQ(again, before);
}

TEST_P(LeftOut, AnInteractiveRunWithTheDefaultAnswersEnds) {
  const Unusable c = GetParam();
  TempDir d;
  lay_out(d, {{"co021.rwl", read_file(data_path("co021.rwl")) +
                                tucson_series(c.ident, 1801, std::vector<int>(120, c.value))}});
  fs::remove(d.file("co021.rwl_log"));  // the dialogue writes it
  const auto r = run_korvel(d.path, interactive);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(closing), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(std::string(" *** series ") + c.ident), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("     35 series from   1176 to   1963     788 years"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("negative"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Series, LeftOut,
                         testing::Values(Unusable{"Zeros", "ZERO01", 0, "no value is above zero"},
                                         Unusable{"Constant", "CONST01", 85, "every value is missing"}),
                         [](const testing::TestParamInfo<Unusable>& i) { return i.param.name; });

TEST(NoUsableSeries, TheDataFileStops) {
  TempDir d;
  lay_out(d, {{"z.rwl", tucson_series("Z1", 1900, std::vector<int>(40, 0)) +
                            tucson_series("Z2", 1900, std::vector<int>(40, 120))},
              {"co021.rwl", read_file(data_path("co021.rwl"))}});
  const auto r = run_korvel(d.path, batch);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find(" *** nc .le. 0 after reading tree-ring data"), std::string::npos) << r.out;
}

// A series a detrending pass takes out keeps its record in its place among
// the records of switched-off series (places count every series of the file).
TEST(NoUsableSeries, ARecordLeftOutInAPassKeepsItsPlace) {
  auto& s = series::store();
  s.reset();
  s.nseries = 3;
  const char* ids[] = {"S1      ", "S3      ", "S5      "};
  for (int i = 1; i <= 3; ++i) {
    s.idents[static_cast<std::size_t>(i - 1)] = ids[i - 1];
    for (int c = 1; c <= 10; ++c) s.detail(i, c) = 100 * i + c;
  }
  driver::Run& r = driver::run();
  options::table()[options::det1] = curves::hmean;
  r.off = {{2, "S2      ", {}}, {4, "S4      ", {}}};
  driver::keep_left_out(2);  // S3: the third series of the file
  s.remove(2);               // as the pass does
  driver::keep_left_out(2);  // S5: the fifth
  s.remove(2);
  ASSERT_EQ(r.off.size(), 4u);
  const int places[] = {2, 3, 4, 5};
  const char* names[] = {"S2      ", "S3      ", "S4      ", "S5      "};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(r.off[k].place, places[k]);
    EXPECT_EQ(r.off[k].ident, names[k]);
  }
  EXPECT_EQ(r.off[1].cells[0], 201);
  EXPECT_EQ(r.off[3].cells[9], 310);
  // after first differences the first year is written one less, as for the store's series
  options::table()[options::det1] = curves::firstdiff;
  r.off.clear();
  driver::keep_left_out(1);
  ASSERT_EQ(r.off.size(), 1u);
  EXPECT_EQ(r.off[0].place, 1);
  EXPECT_EQ(r.off[0].cells[0], 100);
  r.off.clear();
  options::table().reset();
  s.reset();
}

// ---- the end of input inside a detrending pass ----

TEST(DetrendingPass, EndOfInputAtTheFirstPlotMenuLeavesNoScratchOrEmptyFile) {
  TempDir d;
  // the curve plots and the plot of all curves: the curves go to scratch files
  lay_out(d, {{"co021.rwl", read_file(data_path("co021.rwl"))}},
          {{options::det1plot, 1}, {options::sumplots, 1}, {options::savefmt, 0}});
  // RETURN at the menu of the raw series plot, then the end at the first curve plot
  const auto r = run_korvel(d.path, "\nfiles.txt\ntitle\ny\n\n");
  EXPECT_NE(r.status, 0);
  const auto pass = r.out.find(" first detrending of individual tree-ring series");
  ASSERT_NE(pass, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("enter option number", pass), std::string::npos) << r.out;  // the end came at the menu
  EXPECT_NE(r.out.find("end of input on the console"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(d.file("index.tmp")));
  EXPECT_FALSE(fs::exists(d.file("co021.rwl_crv1")));
  for (const auto& [name, text] : outputs(d, "co021.rwl")) EXPECT_FALSE(text.empty()) << name;
  EXPECT_TRUE(fs::exists(d.file("co021.rwl_out")));
}

// ---- a first batch run ----

TEST(FirstBatchRun, NoDetailFileNoYearsToDiffer) {
  TempDir d;
  lay_out(d, {{"co021.rwl", read_file(data_path("co021.rwl"))}});
  const auto r = run_korvel(d.path, batch);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(" *** batch detail data file either not found or\n"
                       " *** error in reading in data. defaults are used.\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("batch detail years"), std::string::npos) << r.out;

  // the detail file of that run, with the years of its fourth record changed
  // and its last ten records gone: only the changed record differs
  auto lines = read_lines(d.file("co021.rwl_detail"));
  ASSERT_EQ(lines.size(), 8u + 35u);
  std::string& fourth = lines[8 + 3];
  const std::string ident = fourth.substr(6, 8);
  const std::string years = fourth.substr(14, 12);
  fourth.replace(14, 12, "  1300  1900");
  lines.resize(8 + 25);
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  write_file(d.file("co021.rwl_detail"), text);
  const auto r2 = run_korvel(d.path, batch);
  ASSERT_EQ(r2.status, 0) << r2.out;
  EXPECT_EQ(count_of(r2.out, "batch detail years"), 1u) << r2.out;
  EXPECT_NE(r2.out.find(" *** batch detail years of series " + ident + " ( 1300 to 1900) differ from the data file (" +
                        years.substr(1, 5) + " to" + years.substr(7, 5) + "): the data file years are kept\n"),
            std::string::npos)
      << r2.out;
}

}  // namespace
