// Console answers at the ends of the integer range, and just past what each
// question can mean, in the curve dialogue, the regional curve dialogue, the
// release dialogue and the plot style questions, through the real program:
// every such answer is asked again or refused, the next sound answer is
// taken, and the run goes on to its closing line with status 0, within its
// time limit, without a report of the sanitizers (when the program is built
// with them) or of the plotting library.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/runfiles.h"
#include "support/testing.h"

using testing_support::contains;
using testing_support::count;
using testing_support::data_path;
using testing_support::read_file;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::tucson_series;
using testing_support::write_file;
namespace fs = std::filesystem;
using Set = std::vector<std::pair<options::Cell, int>>;

namespace {

const char start_batch[] = "\nfiles.txt\ntitle\ny\n";  // start, names, title, batch mode
const std::string closing = "\n |====== as quimby would say, \"this is the end.\" ======|\n";
const std::string big = "2147483647\n", small = "-2147483648\n";

std::vector<int> wiggle(int n, int base, int step, int spread) {
  std::vector<int> v;
  for (int k = 0; k < n; ++k) v.push_back(base + (k * step) % spread);
  return v;
}

// S1 of 101 values (1900-2000), S2 of 3 (1950-1952).
std::string fixture() {
  return tucson_series("S1", 1900, wiggle(101, 100, 37, 90)) + tucson_series("S2", 1950, {150, 131, 177});
}

enum class Setup {
  curves,    // the fixture, straight mean lines, interactive detrending
  plots,     // the fixture with the plot of every curve, no dialogue of its own
  releases,  // the fixture with release detection and its plots
  regional,  // co021.rwl, regional curve standardization, interactive
};

Set options_of(Setup s) {
  const Set common{{options::printout, 2}, {options::savefmt, 6}};
  Set set;
  switch (s) {
    case Setup::curves: set = {{options::det1, 6}, {options::interact, 2}, {options::armethod, 0}}; break;
    case Setup::plots: set = {{options::det1, 6}, {options::det1plot, 1}, {options::armethod, 0}}; break;
    case Setup::releases:
      set = {{options::det1, 6},          {options::armethod, 0},       {options::standdyn, 2},
             {options::standplot, 1},     {options::rmwindow, 10},      {options::pgcthresh, 25},
             {options::sethresh, 2}};
      break;
    case Setup::regional:
      set = {{options::det1, -2}, {options::det2, 6}, {options::interact, 2}, {options::meanchron, 1}};
      break;
  }
  set.insert(set.end(), common.begin(), common.end());
  return set;
}

struct AnswerCase {
  const char* name;
  Setup setup;
  std::string answers;                                  // after the start answers
  std::vector<std::pair<std::string, int>> asked;       // console text, times it is shown
  std::vector<std::string> report;                      // lines the report holds
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

// Console texts.
const std::string list = "you can change the current curve fit with any one of the following options:";
const std::string newopt = "enter new option (h for help)";
const std::string lowess = "enter the new lowess window width";
const std::string alpha = "so enter your alpha already!";
const std::string rcslen = "please enter the new rcs curve length";
const std::string to = "             to > ";
const std::string menu = "plot options menu";

// The end of a curve dialogue: "n" to the change question and to continue.
const std::string stop_asking = "\nn\nn\n";
// The end of a plot of the plot setup: save, no more plots, then "n" to the
// change question and RETURN to continue.
const std::string save_and_go = "s\nn\nn\n\n";

// A listing line: series, identifier, option and width, text (a smoother's
// from column 38, a spline's code and cutoff in columns 18-22 and 23-27 and
// its text from column 37).
std::string listing_line(int i, const std::string& id, int opt, int width, const std::string& text, bool spline) {
  char b[64];
  std::snprintf(b, sizeof b, spline ? " %5d   %-8s%5d%5d" : " %5d   %-8s%4d%5d", i, id.c_str(), opt, width);
  std::string s = b;
  s.resize(spline ? 36 : 37, ' ');
  return s + text;
}
std::string window_line(int i, const std::string& id, int opt, int width, const std::string& text) {
  return listing_line(i, id, opt, width, text, false);
}
std::string spline_line(int i, const std::string& id, int opt, int width) {
  return listing_line(i, id, opt, width, "smoothing spline curve and window width", true);
}

std::vector<AnswerCase> cases() {
  return {
      // ---- the curve dialogue: new options and their widths ----
      // a refused option lists again and keeps the curve: one per series
      {"CurveOptionAtTheIntegerEnds", Setup::curves, "\ny\n" + big + "\ny\n" + small, {{list, 4}, {newopt, 2}}, {}},
      {"CurveOptionPastTheIntegerRange", Setup::curves, "\ny\n2147483648\n\ny\n-2147483649\n",
       {{list, 4}, {newopt, 2}}, {}},
      {"CurveSplineCodesOneColumnTooWide", Setup::curves, "\ny\n100000\n\ny\n-10000\n", {{list, 4}, {newopt, 2}},
       {}},
      // five columns: 99999 and -9999 are taken; -9999 on 101 values is a
      // cutoff of trunc(99.99 * 101) = 10098 years
      {"CurveSplineCodesOfFiveColumns", Setup::curves, "\ny\n99999\n\ny\n-9999\n" + stop_asking,
       {{list, 2}, {newopt, 2}},
       {spline_line(1, "S1", 99999, 99999), spline_line(1, "S1", -9999, 10098)}},
      // 10 per cent of 3 values is no whole year: the list again
      {"CurvePerCentSplineOfNoYear", Setup::curves, "\nn\n\n\ny\n-10\n", {{list, 2}, {newopt, 1}}, {}},
      // a width above the series is the series; below -100 per cent -100
      {"CurveLowessWidths", Setup::curves, "\ny\n-4\n0\n-1\nx\n\n" + small + stop_asking,
       {{lowess, 5}}, {window_line(1, "S1", -4, 101, "lowess robust curve and window width")}},
      {"CurveLowessWidthAboveTheSeries", Setup::curves, "\ny\n-4\n" + big + stop_asking, {{lowess, 1}},
       {window_line(1, "S1", -4, 101, "lowess robust curve and window width")}},
      {"CurveAlpha", Setup::curves, "\ny\n-5\n" + big + small + "-1\n10\nx\n4\n" + stop_asking,
       {{alpha, 6}, {"\n wake up! bad alpha: **\n", 2}, {"\n wake up! bad alpha: -1\n", 1},
        {"\n wake up! bad alpha: 10\n", 1}},
       {window_line(1, "S1", -5, 4, "friedman super smoother curve and alpha")}},

      // ---- the regional curve dialogue ----
      {"RegionalTruncationLength", Setup::regional, "\ny\n" + big + small + "-1\n0\nx\n\n150\n\nn\n",
       {{rcslen, 7}}, {"                *** rcs curve and data truncated at age:   150 ***"}},
      // a curve of one age row: no window for -3 and -4 and no per-cent
      // spline; the list again each time, then the mean line
      {"RegionalCurveOfOneAgeRow", Setup::regional,
       "\ny\n1\n\ny\n-4\ny\n-3\ny\n-67\ny\n" + big + "y\n" + small + "y\n6\n\n\nn\n",
       {{rcslen, 1}, {list, 5}, {lowess, 0}, {"enter the new median window width", 0}}, {}},
      {"RegionalOptionsPastTheRange", Setup::regional, "\n\ny\n" + small + "y\n" + big + "y\n100000\ny\n-10000\nn\n",
       {{list, 4}}, {}},

      // ---- the release dialogue: S1, then S2 of 3 values with the widest window ----
      {"ReleaseSettings", Setup::releases,
       "\ny\n" + big + small + "-1\n0\n4\n51\nx\n\n50\n" + big + small + "4\n201\n200\n" + big + small +
           "-1\n6\n5\nx\ny\n\nn\n\ny\n50\n5\n0\nn\n\nn\n",
       {{" running mean window width (5-50)", 10},
        {" percent growth change threshold (5-200)", 6},
        {" standard error threshold (0-5)", 6},
        {" prefilter with 3-point binomial? y/<n>", 3}},
       {}},

      // ---- the plot style questions; each then saves the page ----
      {"PlotMinorTicksX", Setup::plots, "9\n" + big + small + "-1\n101\n100\n" + save_and_go,
       {{"change x axis minor tics from:", 1}, {to, 5}}, {}},
      {"PlotMinorTicksYFromFourColumns", Setup::plots, "11\n" + big + small + "-1\n101\n100\n" + save_and_go,
       {{"change y axis minor tics from:", 1}, {to, 5}}, {}},
      // x from 1900 to 2010: 0.05 gives 2200 intervals, 0.2 gives 550
      {"PlotMajorTicksX", Setup::plots, "8\n1e-30\n0.05\n0.2\n" + save_and_go, {{to, 3}}, {}},
      {"PlotMajorTicksYAndZ", Setup::plots, "10\n1e-30\n0\n12\n1e-30\n0.5\n" + save_and_go, {{to, 4}}, {}},
      // 1900 is the minimum: an empty range
      {"PlotLimitsX", Setup::plots, "14\n1900\n" + big + "1e30\n2100\n15\n2100\n" + small + "1800\n" + save_and_go,
       {{to, 7}}, {}},
      {"PlotLimitsYAndZ", Setup::plots, "16\n1e30\n" + big + "5\n19\n-1e30\n-1\n" + save_and_go, {{to, 5}}, {}},
      {"PlotColours", Setup::plots,
       "2\n16\n-1\n" + big + "9\n3\n" + small + "9\n4\n16\n" + big + "9\n5\n-1\n9\n21\n16\n4\n" + save_and_go,
       {{"select new frame color [0-15] : ", 4},
        {"select new text color: [0-15] : ", 2},
        {"select new line color: [0-15] : ", 3},
        {"select new curve color: [0-15] : ", 2},
        {to, 2}},
       {}},
      {"PlotLineStyleWidthAndSymbol", Setup::plots,
       "6\n0\n9\n2\n7\n-1\n9\n3\n20\n127\n-1\n" + big + "32\n" + save_and_go,
       {{"select new line style: [0-8] : ", 3}, {"select new curve width: [0-8]  : ", 3}, {to, 4}}, {}},
      {"PlotBackground", Setup::plots, "1\n2\n256\n-1\n" + big + "10\n" + small + "20\n30\n" + save_and_go,
       {{"enter red value [0-255] > ", 4}, {"enter green value [0-255] > ", 2}, {"enter blue value [0-255] > ", 1}},
       {}},
  };
}

class EndsOfTheRange : public testing::TestWithParam<AnswerCase> {};

TEST_P(EndsOfTheRange, AskedAgainOrRefusedAndTheRunGoesOn) {
  const AnswerCase c = GetParam();
  TempDir d;
  const std::string name = c.setup == Setup::regional ? "co021.rwl" : "dlg.rwl";
  if (c.setup == Setup::regional)
    fs::copy_file(data_path("co021.rwl"), d.path / name);
  else
    write_file(d.file(name), fixture());
  write_file(d.file(name + "_log"), runfiles::log_text(name, options_of(c.setup)));
  write_file(d.file("files.txt"), name + "\n");
  // the closing pause takes one more RETURN; more lines would be read as
  // answers where a question was left open
  const auto r = run_korvel(d.path, start_batch + c.answers + "\n", 120);
  ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0) << r.err;
  EXPECT_TRUE(contains(r.out, closing));
  EXPECT_FALSE(contains(r.err, "runtime error")) << r.err;
  EXPECT_FALSE(contains(r.err, "Sanitizer")) << r.err;
  EXPECT_FALSE(contains(r.err, "PLPLOT")) << r.err;
  EXPECT_TRUE(testing_support::finite_text(r.out));
  for (const auto& [text, times] : c.asked) EXPECT_EQ(count(r.out, text), static_cast<std::size_t>(times)) << text;
  const std::string report = read_file(d.file(name + "_out"));
  for (const std::string& l : c.report) EXPECT_TRUE(contains(report, "\n" + l + "\n")) << l << "\n" << report;
  if (c.setup == Setup::plots) {
    // the page was saved once
    std::size_t saved = 0;
    for (const auto& e : fs::directory_iterator(d.path)) {
      const std::string f = e.path().filename().string();
      if (f.size() > 5 && (f.ends_with(".plts") || f.ends_with(".PLTS"))) ++saved;
    }
    EXPECT_EQ(saved, 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, EndsOfTheRange, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<AnswerCase>& i) { return std::string(i.param.name); });

}  // namespace
