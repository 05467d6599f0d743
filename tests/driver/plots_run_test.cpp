// Whole runs with the plots on, without a display: every plot the run
// reaches is saved from its menu as one PostScript page with its title, the
// files of the run equal those of the run with the plots off, and the end of
// input at a plot question ends the run with an error status.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <cstdio>
#include <map>
#include <sstream>
#include <ostream>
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

namespace {

// ---- the plots of the later stages, each run against the same run with the plots off ----

using Options = std::map<const options::Cell*, int>;

Options joined(Options a, const Options& b) {
  for (const auto& [k, v] : b) a[k] = v;
  return a;
}

// The run with the plots on (`base` and `plots`) and the run with them off
// (`base` alone, nothing asked).
struct StagePair {
  KorvelRun on, off;
  StagePair(const Options& base, const Options& plots, const std::string& answers)
      : on("co021.rwl", joined(base, plots), answers), off("co021.rwl", base, "\n") {}
};

void expect_saved(const KorvelRun& run, const std::vector<Saved>& files) {
  for (const Saved& s : files) {
    const std::string f = run.d.file(s.suffix[0] == '_' ? "co021.rwl" + std::string(s.suffix) : s.suffix);
    ASSERT_TRUE(fs::exists(f)) << s.suffix;
    const std::string ps = read_file(f);
    EXPECT_EQ(ps.rfind("%!PS", 0), 0u) << s.suffix;
    EXPECT_EQ(count(ps, "%%Page:"), 1u) << s.suffix;
    EXPECT_NE(ps.find(s.title), std::string::npos) << s.suffix << " without " << s.title;
  }
}

void expect_same(const StagePair& p, const std::vector<std::string>& files) {
  EXPECT_EQ(count(p.off.r.out, "plot options menu"), 0u);
  for (const std::string& f : files) {
    ASSERT_TRUE(fs::exists(p.off.d.file("co021.rwl" + f))) << f;
    EXPECT_EQ(read_file(p.on.d.file("co021.rwl" + f)), read_file(p.off.d.file("co021.rwl" + f))) << f;
  }
}

std::string tail(const std::string& s) { return s.substr(s.size() > 3000 ? s.size() - 3000 : 0); }

// Each stage's plots in the order the road reaches them, [s]aved, then the
// next: what the run leaves equals the run without plots.
struct StageCase {
  const char* what;
  Options base, plots;
  std::string answers;
  std::size_t menus;
  std::vector<Saved> saved;
  std::vector<std::string> same;
};

void PrintTo(const StageCase& c, std::ostream* os) { *os << c.what; }

class StagePlots : public testing::TestWithParam<StageCase> {};

TEST_P(StagePlots, SavedAndTheFilesUnchanged) {
  const StageCase& c = GetParam();
  StagePair p(c.base, c.plots, c.answers);
  ASSERT_EQ(p.on.r.status, 0) << tail(p.on.r.out);
  ASSERT_EQ(p.off.r.status, 0) << tail(p.off.r.out);
  EXPECT_EQ(count(p.on.r.out, "plot options menu"), c.menus) << tail(p.on.r.out);
  expect_saved(p.on, c.saved);
  expect_same(p, c.same);
}

const std::string save = "s\nc\n";

INSTANTIATE_TEST_SUITE_P(
    Roads, StagePlots,
    testing::Values(
        // raw series, the first series' transformation ("n": no more of
        // them), the transformation statistics, the transformed series
        StageCase{"transformation",
                  {{&options::transform, 1}, {&options::det1, 0}, {&options::armethod, 0}, {&options::meanchron, 0},
                   {&options::savefmt, 6}},
                  {{&options::sumplots, 1}, {&options::transplot, 1}},
                  save + "s\nn\n" + save + save + "\n",
                  8,
                  {{"_RAW DATA.PLTS", "tree ring measurements"},
                   {"641114_raw-trn.plts", "641114 original series"},
                   {"641114_raw-trn.plts", "641114 transformed series, ln"},
                   {"_TRN_DATA.PLTS", "DATA TRANSFORM STATISTICS"},
                   {"_TRN DATA.PLTS", "transformed measurements"}},
                  {"_trn", "_tabs", "_trn_rbar"}},
        // raw series, growth curves with their mean, indices, residuals
        StageCase{"detrending and autoregression without a chronology",
                  {{&options::det1, 1}, {&options::det2, 0}, {&options::armethod, 1}, {&options::meanchron, 0},
                   {&options::savefmt, 6}},
                  {{&options::sumplots, 1}},
                  save + save + save + save + "\n",
                  8,
                  {{"_RAW DATA.PLTS", "tree ring measurements"},
                   {"_1ST-DETR.PLTS", "1st-detrending curves with mean"},
                   {"_STD DATA.PLTS", "tree ring indices"},
                   {"_RES DATA.PLTS", "tree ring residuals"}},
                  {"_ind1", "_res", "_tabs", "_ind_rbar", "_res_rbar"}},
        // the limits of every chronology (spline question after the raw
        // ones) and the pooled model between the std and res stages
        StageCase{"bootstrap limits and the pooled model",
                  {{&options::det1, 1}, {&options::det2, 0}, {&options::armethod, 1}, {&options::meanchron, 1},
                   {&options::bootstrap, 1}, {&options::bootspl, 20}},
                  {{&options::bootplot, 1}, {&options::poolplot, 1}},
                  save + "n\n" + save + save + save + save + "\n",
                  10,
                  {{"_raw_boot.plts", "raw ring width bootstrap"},
                   {"_std_boot.plts", "std ring width bootstrap"},
                   {"_ACF_DATA.PLTS", "POOLED AUTOREGRESSION RESULTS"},
                   {"_res_boot.plts", "res ring width bootstrap"},
                   {"_kvl_boot.plts", "kvl ring width bootstrap"}},
                  {"_tabs", "_crns", "_errs", "_raw_95%cl", "_std_95%cl", "_res_95%cl", "_kvl_95%cl"}},
        // every series with its chronology as the mean, at each stage (the
        // growth curves shown park the indices in their scratch file, which
        // rounds them to 4 decimals: saved curves in both runs do the same)
        StageCase{"series with their chronologies",
                  {{&options::det1, 1}, {&options::det2, 0}, {&options::armethod, 1}, {&options::meanchron, 1},
                   {&options::savefmt, 6}},
                  {{&options::sumplots, 1}},
                  save + save + save + save + "\n",
                  8,
                  {{"_RAW DATA.PLTS", "tree ring measurements with mean"},
                   {"_1ST-DETR.PLTS", "1st-detrending curves with mean"},
                   {"_STD DATA.PLTS", "tree ring indices with mean"},
                   {"_RES DATA.PLTS", "tree ring residuals with mean"}},
                  {"_tabs", "_crns", "_errs", "_ind1", "_res"}}),
    [](const auto& p) {
      std::string s = p.param.what;
      for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

}  // namespace

namespace {

// The principal-component pages of the raw level: four components to a
// page while four times the page count is below the retained count m, the
// first page always; loadings and scores of the components, then of the
// varimax factors (m >= 2).  "n" on a page still draws the rest of its set
// and no later set.
struct PcRun {
  Options base{{&options::det1, 0},      {&options::armethod, 0}, {&options::meanchron, 0},
               {&options::cpfirst, 1700}, {&options::cplast, 1950}, {&options::rbarwin, 0}};
  KorvelRun off{"co021.rwl", base, "\n"};
  std::vector<double> eig, frac;  // of the loadings file of the run without plots
  int m = 0, pages = 1;
  bool varimax = false;
  PcRun() {
    const auto lines = testing_support::read_lines(off.d.file("co021.rwl_pcloads_raw"));
    auto values = [](const std::string& line) {
      std::vector<double> v;
      std::istringstream in(line.substr(11));
      for (double x; in >> x;) v.push_back(x);
      return v;
    };
    if (lines.size() > 1) eig = values(lines[0]), frac = values(lines[1]);
    for (double e : eig) m += e >= 1.0 ? 1 : 0;
    pages = m <= 4 ? 1 : 1 + (m - 1) / 4;
    varimax = fs::exists(off.d.file("co021.rwl_vfscores_raw"));
  }
  std::string set(const std::string& first) const {
    std::string s = first;
    for (int p = 2; p <= pages; ++p) s += "c\n";
    return s;
  }
};

TEST(PlotsRunPca, PagesByTheRetainedCount) {
  PcRun pc;
  ASSERT_EQ(pc.off.r.status, 0);
  ASSERT_GE(pc.m, 2);  // the varimax sets are drawn too
  ASSERT_TRUE(pc.varimax);
  const std::string answers = save + pc.set(save) + pc.set(save) + pc.set(save) + pc.set(save) + "\n";
  KorvelRun on("co021.rwl", joined(pc.base, {{&options::sumplots, 3}}), answers);
  ASSERT_EQ(on.r.status, 0) << tail(on.r.out);
  EXPECT_EQ(count(on.r.out, "plot options menu"), 2u + 4u * static_cast<std::size_t>(pc.pages + 1));
  char pct[16];
  std::snprintf(pct, sizeof pct, "(PC_1 %5.1f%%)", 100.0 * pc.frac[0]);  // the panel label
  expect_saved(on, {{"_RAW DATA.PLTS", "tree ring measurements"},
                    {"co021_raw pcs.plts", "co021 raw measurements common period principal components"},
                    {"co021_raw pcs.plts", pct},
                    {"co021_raw vfs.plts", "co021 raw measurements common period varimax factors"},
                    {"co021_raw vfs.plts", "VF_2"},
                    // the scores pages of both kinds, each under a name of its own
                    {"co021_raw data.plts", "co021 raw measurements common period pc scores"},
                    {"co021_raw data vfs.plts", "co021 raw measurements common period varimax scores"}});
  for (const char* f : {"_pcloads_raw", "_pcscores_raw", "_vfloads_raw", "_vfscores_raw", "_tabs"})
    EXPECT_EQ(read_file(on.d.file(std::string("co021.rwl") + f)), read_file(pc.off.d.file(std::string("co021.rwl") + f)))
        << f;
}

TEST(PlotsRunPca, NoMorePlotsEndsTheLaterSets) {
  PcRun pc;
  ASSERT_EQ(pc.off.r.status, 0);
  KorvelRun on("co021.rwl", joined(pc.base, {{&options::sumplots, 3}}), "c\n" + pc.set("n\n") + "\n");
  ASSERT_EQ(on.r.status, 0) << tail(on.r.out);
  EXPECT_EQ(count(on.r.out, "plot options menu"), 1u + static_cast<std::size_t>(pc.pages));
  EXPECT_FALSE(fs::exists(on.d.file("co021_raw vfs.plts")));
}

// The character plots of block means in the report: one for every series
// detrended, none without the curves' output level.
TEST(PlotsRunDialogue, BlockMeansOfEveryDetrendedSeries) {
  const std::string head = "-year means of measurements, curve fit (x), and indices ***";
  for (int printout : {3, 4}) {
    SCOPED_TRACE(printout);
    KorvelRun run("co021.rwl", {{&options::det1, 1}, {&options::det2, 0}, {&options::armethod, 0},
                                {&options::meanchron, 1}, {&options::printout, printout}}, "\n");
    ASSERT_EQ(run.r.status, 0);
    const std::string out = read_file(run.d.file("co021.rwl_out"));
    EXPECT_EQ(count(out, head), printout == 4 ? 35u : 0u);
  }
}

}  // namespace

namespace {

// The bundled example with its plots, as scripts/example-plots runs it: the
// scripted answers reach the end, and every page it saves is one PostScript
// page of its own.
TEST(PlotsRunExample, ScriptedAnswersSaveEveryPlotReached) {
  TempDir d;
  for (const char* f : {"co021.rwl", "files.txt"})
    fs::copy_file(testing_support::source_path(std::string("examples/") + f), d.path / f);
  fs::copy_file(testing_support::source_path("examples/co021.rwl_log.plots"), d.path / "co021.rwl_log");
  const auto r = run_korvel(d.path, read_file(testing_support::source_path("examples/answers-plots.txt")));
  ASSERT_EQ(r.status, 0) << tail(r.out);
  EXPECT_EQ(r.out.find("end of input"), std::string::npos);
  std::size_t pages = 0;
  for (const auto& e : fs::directory_iterator(d.path)) {
    const std::string f = e.path().filename().string();
    const std::string ext = f.size() > 5 ? f.substr(f.size() - 5) : "";
    if (ext != ".plts" && ext != ".PLTS") continue;
    ++pages;
    EXPECT_EQ(count(read_file(e.path().string()), "%%Page:"), 1u) << f;
  }
  // one file per page saved: 33 plot kinds, and the varimax scores of the four
  // levels beside their principal-component scores
  EXPECT_EQ(pages, 37u);
  for (const char* f : {"641114_raw-trn.plts", "co021.rwl_TRN_DATA.PLTS", "co021.rwl_ACF_DATA.PLTS",
                        "co021.rwl_RAW_WGTS.PLTS", "co021_res vfs.plts", "co021.rwl_kvl_boot.plts"})
    EXPECT_TRUE(fs::exists(d.file(f))) << f;
}

}  // namespace
