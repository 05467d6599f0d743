// Whole runs with the plots on, without a display: every plot the run
// reaches is saved from its menu as one PostScript page with its title, the
// files of the run equal those of the run with the plots off, and the end of
// input at a plot question ends the run with an error status.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/runlog.h"
#include "support/testing.h"

using testing_support::data_path;
using testing_support::read_file;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::write_file;
namespace fs = std::filesystem;

namespace {

// The command log of a data file: the defaults with the given cells changed.
std::string log_text(const std::string& name, const std::map<const options::Cell*, int>& set) {
  return testing_support::log_text(name, [&](options::Icommands& t, std::string&) {
    for (const auto& [cell, v] : set) t[*cell] = v;
  });
}

// The raw road (no detrending, no autoregression): the plots of the later
// stages come with their own tests.
std::map<const options::Cell*, int> chronology_options(bool plots) {
  return {{&options::det1, 0},                {&options::armethod, 0},
          {&options::meanchron, 1},           {&options::bootstrap, 1},
          {&options::bootspl, 20},            {&options::bootplot, plots ? 1 : 0},
          {&options::sumplots, plots ? 3 : 0}, {&options::rbarwin, 50},
          {&options::rbarlap, 25},            {&options::rbarplot, plots ? 1 : 0},
          {&options::gapplot, plots ? 1 : 0}};
}

struct KorvelRun {
  TempDir d;
  testing_support::RunResult r;
  KorvelRun(const std::string& name, bool plots, const std::string& answers)
      : KorvelRun(name, chronology_options(plots), answers) {}
  KorvelRun(const std::string& name, const std::map<const options::Cell*, int>& set, const std::string& answers) {
    fs::copy_file(data_path(name), d.path / name);
    write_file(d.file("files.txt"), name + "\n");
    write_file(d.file(name + "_log"), log_text(name, set));
    // batch mode from the log file, the plot answers, RETURN at the end
    r = run_korvel(d.path, "\nfiles.txt\ntitle\ny\n" + answers);
  }
};

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t k = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++k;
  return k;
}

// The plots the run reaches, in order, with the [s]ave / <c>ontinue answers:
// the raw bootstrap limits (then "n" to the spline question), the raw series
// with their mean, and the summary plots: chronologies with depth, segment
// length and age, raw running rbar and eps.
const std::string save_each = "s\nc\nn\ns\nc\ns\nc\ns\nc\ns\nc\n\n";

struct Saved {
  const char* suffix;
  const char* title;
};
const std::vector<Saved> saved{
    {"_raw_boot.plts", "raw ring width bootstrap"},
    {"_RAW DATA.PLTS", "tree ring measurements with mean"},
    {"_raw-std.plts", "raw ring width chronology"},
    {"_seg-age.plts", "mean segment length"},
    {"_raw_rbar-eps.plts", "raw running rbar,   50  25"},
};

struct Site {
  const char* file;
  bool gaps;  // a file with gaps shows its first gap-filling plot: saved, then no more
};

class PlotsRun : public testing::TestWithParam<Site> {};

TEST_P(PlotsRun, EveryPlotSavedAndTheFilesUnchanged) {
  const std::string name = GetParam().file;
  const bool gaps = GetParam().gaps;
  KorvelRun on(name, true, (gaps ? "s\nn\n" : "") + save_each);
  ASSERT_EQ(on.r.status, 0) << on.r.out.substr(on.r.out.size() > 3000 ? on.r.out.size() - 3000 : 0);
  EXPECT_EQ(count(on.r.out, "plot options menu"), gaps ? 12u : 10u);
  std::size_t fills = 0;
  for (const auto& e : fs::directory_iterator(on.d.path)) {
    const std::string f = e.path().filename().string();
    if (f.size() > 10 && f.substr(f.size() - 10) == "_FILL.PLTS") {
      ++fills;
      const std::string ps = read_file(e.path().string());
      EXPECT_EQ(count(ps, "%%Page:"), 1u);
      EXPECT_NE(ps.find("in-filled growth trend"), std::string::npos);
    }
  }
  EXPECT_EQ(fills, gaps ? 1u : 0u);
  EXPECT_EQ(count(on.r.out, "*** no display: plots are not shown on the screen"), 1u);
  EXPECT_FALSE(fs::exists(on.d.file("curves.dat")));
  for (const Saved& s : saved) {
    const std::string f = on.d.file(name + s.suffix);
    ASSERT_TRUE(fs::exists(f)) << s.suffix;
    const std::string ps = read_file(f);
    EXPECT_EQ(ps.rfind("%!PS", 0), 0u) << s.suffix;
    EXPECT_EQ(count(ps, "%%Page:"), 1u) << s.suffix;
    EXPECT_NE(ps.find(s.title), std::string::npos) << s.suffix;
  }
  KorvelRun off(name, false, "\n");
  ASSERT_EQ(off.r.status, 0);
  EXPECT_EQ(count(off.r.out, "plot options menu"), 0u);
  EXPECT_EQ(count(off.r.out, "no display"), 0u);
  for (const char* f : {"_tabs", "_crns", "_errs", "_raw_rbar", "_raw_95%cl"}) {
    ASSERT_TRUE(fs::exists(off.d.file(name + f))) << f;
    EXPECT_EQ(read_file(on.d.file(name + f)), read_file(off.d.file(name + f))) << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, PlotsRun, testing::Values(Site{"co021.rwl", false}, Site{"che419.rwl", true}),
                         [](const auto& p) { return std::string(p.param.file).substr(0, 5); });

// The spline dialogue after the raw limits plot: a short value gives the
// message, a word asks again, a new smoothing redraws and asks again.
TEST(PlotsRunDialogue, NewSplineSmoothing) {
  KorvelRun on("co021.rwl", true, "c\ny\n3\nabc\n30\nc\nx\n\nc\nc\nc\nc\n\n");
  ASSERT_EQ(on.r.status, 0) << on.r.out.substr(on.r.out.size() > 3000 ? on.r.out.size() - 3000 : 0);
  EXPECT_EQ(count(on.r.out, " --> spline cutoff must be .ge. 5 years"), 1u);
  EXPECT_EQ(count(on.r.out, " enter the new spline smoothing in years"), 3u);
  EXPECT_EQ(count(on.r.out, " change the spline? y/<n>"), 3u);
  EXPECT_EQ(count(on.r.out, "plot options menu"), 6u);
  const auto lines = testing_support::read_lines(on.d.file("co021.rwl_raw_95%cl"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].substr(36, 8), "   30spl");
}

// Without a mean chronology the raw series are shown without a mean line
// right after reading (spaghetti plots asked for), and nothing else is drawn.
TEST(PlotsRunDialogue, RawSeriesWithoutMeanChronology) {
  KorvelRun on("co021.rwl", {{&options::det1, 0}, {&options::armethod, 0}, {&options::meanchron, 0}, {&options::sumplots, 1}},
               "s\nc\n\n");
  ASSERT_EQ(on.r.status, 0);
  EXPECT_EQ(count(on.r.out, "plot options menu"), 2u);  // again after the save
  const std::string ps = read_file(on.d.file("co021.rwl_RAW DATA.PLTS"));
  EXPECT_EQ(count(ps, "%%Page:"), 1u);
  EXPECT_NE(ps.find("tree ring measurements"), std::string::npos);
  EXPECT_EQ(ps.find("with mean"), std::string::npos);
}

// The end of input at a plot menu or at the spline question ends the run
// with a message and an error status; nothing waits.
TEST(PlotsRunDialogue, EndOfInputEndsTheRun) {
  // the menu and style questions at the raw series plot (no chronology: a short run)
  const std::map<const options::Cell*, int> spaghetti{{&options::meanchron, 0}, {&options::sumplots, 1}};
  for (const char* answers : {"", "s\n", "4\n", "16\n"}) {
    SCOPED_TRACE(answers);
    KorvelRun on("co021.rwl", spaghetti, answers);
    EXPECT_NE(on.r.status, 0);
    EXPECT_NE(on.r.out.find("end of input"), std::string::npos);
  }
  // the spline question and its value after the bootstrap limits plot
  for (const char* answers : {"c\n", "c\ny\n"}) {
    SCOPED_TRACE(answers);
    KorvelRun on("co021.rwl", true, answers);
    EXPECT_NE(on.r.status, 0);
    EXPECT_NE(on.r.out.find("end of input"), std::string::npos);
    EXPECT_FALSE(fs::exists(on.d.file("co021.rwl_RAW DATA.PLTS")));
  }
}

}  // namespace
