// The curve dialogue of the detrending passes through the real program with
// typed answers: golden console transcripts of its questions, the listing of
// the curves chosen, negative curves answered through the console against
// the batch run that replaces them without a question, the end of the run
// at a negative curve, and the end of input at every question.
//
// Masks of the transcripts: the plot routine's options menu (its box and its
// "enter option number > " prompt) reads "<plot>", and the one note of a run
// without a display is dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <filesystem>
#include <string>
#include <vector>

#include "support/runfiles.h"
#include "support/testing.h"

using testing_support::data_path;
using testing_support::read_file;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::tucson_series;
using testing_support::write_file;
namespace fs = std::filesystem;
using Set = std::vector<std::pair<options::Cell, int>>;

namespace {

// ---- the console texts of the dialogue ----

// A prompt: an empty line unless `own_line` is false, the text from column 2,
// "==> " in columns 45-48.
std::string ask(const std::string& text, bool empty_line = true) {
  std::string s = " " + text;
  s.resize(44, ' ');
  return (empty_line ? "\n" : "") + s + "==> ";
}

const std::string plot = "<plot>";
const std::string change = ask("change curve fit? y/<n>");
const std::string cont = ask("continue interactive detrending? <y>/n", false);
const std::string newopt = ask("enter new option (h for help)");

std::string option_list() {
  static const char* const lines[] = {
      "  -5:  friedman super smoother        lower alpha (0-9) gives more local fit",
      "  -4:  robust lowess smoother         integer percent or fixed length of n",
      "  -3:  median smoothing               must have odd window length",
      "   1:  neg expon curve, no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)",
      "   2:  neg expon curve, no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)",
      "   3:  neg expon curve  (general)     f(i) = a*exp(-b*t(i)) + d   (any d)",
      "   4:  linear regression (any slope)  f(i) = +/-c*t(i) + d",
      "   5:  linear regression (neg slope)  f(i) = -c*t(i) + d   ",
      "   6:  horizontal line through mean   f(i) = mean(y(i)) = d",
      "   7:  hugershoff growth function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
      "   8:  general exponential (b = 1)    f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
      "  >9:  cubic smoothing spline         fixed 50 pct variance cutoff",
      " <-9:  cubic smoothing spline         pct n 50 pct variance cutoff"};
  std::string s = "\n you can change the current curve fit with any one of the following options:\n\n";
  for (const char* l : lines) s += std::string(l) + "\n";
  return s;
}
const std::string list = option_list();

std::string window(bool median, int n) {
  char len[8];
  std::snprintf(len, sizeof len, "%4d", n);
  return std::string("\n enter the new ") + (median ? "median" : "lowess") + " window width\n" +
         (median ? " fixed width: a positive odd integer >2\n" : " fixed width: a positive integer >2\n") +
         " and < the series length (" + len + ") or a\n percent length: a negative integer\n" +
         ask("between -1 and -100, inclusive", false);
}

const std::string alpha =
    "\n a super smoother alpha = 9 is\n for a very stiff local fit. reduce\n"
    " it between 0-8 to increase the local fit\n where alpha = 0 is the most flexible fit\n" +
    ask("so enter your alpha already!", false);

const std::string pass1 = "\n first detrending of individual tree-ring series\n\n";
const std::string pass2 = "\n second detrending of individual tree-ring series\n\n";
const std::string eoi = "\n *** end of input on the console: korvel stopped\n";

// The console with its masks applied.
std::string masked(std::string out) {
  const std::string note =
      "\n *** no display: plots are not shown on the screen; [s]ave still writes their files ***\n";
  for (auto p = out.find(note); p != std::string::npos; p = out.find(note)) out.erase(p, note.size());
  const std::string box = "\n\n               |************* plot options menu **************|";
  const std::string prompt = "enter option number > ";
  for (auto p = out.find(box); p != std::string::npos; p = out.find(box, p)) {
    const auto e = out.find(prompt, p);
    if (e == std::string::npos) break;
    out.replace(p, e + prompt.size() - p, plot);
  }
  return out;
}

// The console of one pass: from its first line up to the statistics of the
// indices or the next pass that follow it.
std::string pass_text(const std::string& out, const std::string& head) {
  const auto b = out.find(head);
  if (b == std::string::npos) return "(no pass)";
  const auto e = std::min(out.find("\n all possible series rbar", b), out.find(pass2, b + 1));
  return out.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

// A listing line of a smoother: series, identifier, option, window, text.
std::string window_line(int i, const std::string& id, int opt, int width, const std::string& text) {
  char b[64];
  std::snprintf(b, sizeof b, " %5d   %-8s%4d%5d", i, id.c_str(), opt, width);
  std::string s = b;
  s.resize(37, ' ');
  return s + text;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t k = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++k;
  return k;
}

// ---- the fixture: S1 of 101 values (1900-2000) and S2 of 3 (1950-1952) ----

std::vector<int> wiggle(int n, int base, int step, int spread) {
  std::vector<int> v;
  for (int k = 0; k < n; ++k) v.push_back(base + (k * step) % spread);
  return v;
}

std::string fixture(bool short_s2 = false) {
  const std::vector<int> s2 = short_s2 ? std::vector<int>{150, 131} : std::vector<int>{150, 131, 177};
  return tucson_series("S1", 1900, wiggle(101, 100, 37, 90)) + tucson_series("S2", 1950, s2);
}

const char start_batch[] = "\nfiles.txt\ntitle\ny\n";  // start, names, title, batch mode

// The command log sets every option the cases use.
Set options_of(int interact, int det2, int plotflag = 0) {
  return {{options::det1, 6},      {options::det2, det2},    {options::interact, interact}, {options::det1plot, plotflag},
          {options::printout, 2}, {options::savefmt, 6}, {options::armethod, 0}};
}

struct DialogueCase {
  const char* name;
  int interact, det2, plot;  // `interact`, `det2`, `det1plot`
  std::string answers;                  // after the start answers
  std::string first, second;            // the console of pass 1 and pass 2 ("" no second pass)
  std::vector<std::string> listing;     // lines of the report
  int status;
  bool short_s2 = false;  // S2 of 2 values
};

// "n" to the change question and "n" to continue: no more dialogue in the pass
const std::string stop_asking = "\nn\nn\n";
const std::string ask_no_more = plot + change + cont;

std::vector<DialogueCase> dialogue_cases() {
  return {
      {"NoPromptWithoutInteraction", 0, 0, 0, "\n", pass1, "", {}, 0},
      // "n" at the plot menu ends the plots and with them the dialogue of S2
      {"PlotFlagUntilNoMorePlots", 0, 0, 1, "n\nn\n\n", pass1 + plot + change + cont, "", {}, 0},
      // any other answer asks again without a word
      {"HelpShowsTheListOnly", 2, 0, 0, "\nx\nh\n" + stop_asking, pass1 + plot + change + change + list + ask_no_more,
       "", {}, 0},
      {"NineListsAgainAndKeepsTheCurve", 2, 0, 0, "\ny\n9\n" + stop_asking,
       pass1 + plot + change + list + newopt + list + ask_no_more, "", {}, 0},
      {"LowessThirtyPerCent", 2, 0, 0, "\ny\n-4\n-30\n" + stop_asking,
       pass1 + plot + change + list + newopt + window(false, 101) + ask_no_more, "",
       {window_line(1, "S1", -4, 30, "lowess robust curve and window width")}, 0},
      {"MedianThirtyPerCentLoweredToOdd", 2, 0, 0, "\ny\n-3\n-30\n" + stop_asking,
       pass1 + plot + change + list + newopt + window(true, 101) + ask_no_more, "",
       {window_line(1, "S1", -3, 29, "median filter curve and window width")}, 0},
      {"MedianCappedAtThreeValues", 2, 0, 0, "\nn\n\n\ny\n-3\n2\n4\n" + stop_asking,
       pass1 + plot + change + cont + plot + change + list + newopt + window(true, 3) + window(true, 3) + ask_no_more,
       "", {window_line(2, "S2", -3, 3, "median filter curve and window width")}, 0},
      {"BadAlphaAskedAgain", 2, 0, 0, "\ny\n-5\n12\n4\n" + stop_asking,
       pass1 + plot + change + list + newopt + alpha + "\n wake up! bad alpha: 12\n" + alpha + ask_no_more, "",
       {window_line(1, "S1", -5, 4, "friedman super smoother curve and alpha")}, 0},
      // 2 values take no smoother window: the list again, the curve kept
      {"NoWindowForTwoValues", 2, 0, 0, "\nn\n\n\ny\n-3\n",
       pass1 + plot + change + cont + plot + change + list + newopt + list, "", {}, 0, true},
      {"NoMoreDialogueInThisPassOnly", 2, 6, 0, stop_asking + stop_asking, pass1 + ask_no_more, pass2 + ask_no_more, {},
       0},
  };
}

void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }

class CurveDialogue : public testing::TestWithParam<DialogueCase> {};

TEST_P(CurveDialogue, Transcript) {
  const DialogueCase c = GetParam();
  TempDir d;
  write_file(d.file("dlg.rwl"), fixture(c.short_s2));
  write_file(d.file("dlg.rwl_log"), runfiles::log_text("dlg.rwl", options_of(c.interact, c.det2, c.plot)));
  write_file(d.file("files.txt"), "dlg.rwl\n");
  const auto r = run_korvel(d.path, start_batch + c.answers + "\n", 60);
  EXPECT_EQ(r.status, c.status) << r.out;
  const std::string out = masked(r.out);
  EXPECT_EQ(pass_text(out, pass1), c.first);
  if (!c.second.empty()) {
    EXPECT_EQ(pass_text(out, pass2), c.second);
  }
  const std::string report = read_file(d.file("dlg.rwl_out"));
  for (const std::string& l : c.listing) EXPECT_NE(report.find("\n" + l + "\n"), std::string::npos) << l << "\n" << report;
  // the listing header once per pass: not again for the refit of series 1
  EXPECT_EQ(count(report, "\n series   ident     option       a           b           c           d         p\n"),
            c.det2 == 0 ? 1u : 2u);
  // a window chosen in the dialogue is the curve of the saved indices too
  EXPECT_TRUE(fs::exists(d.file("dlg.rwl_ind1")));
}

INSTANTIATE_TEST_SUITE_P(Answers, CurveDialogue, testing::ValuesIn(dialogue_cases()),
                         [](const testing::TestParamInfo<DialogueCase>& i) { return std::string(i.param.name); });

// A first-difference pass: the series put back for its refit regains its
// first year and all its values, and keeps them; the others start a year later.
TEST(CurveDialogueRefit, FirstDifferencesPutBackForAnotherCurve) {
  TempDir d;
  const std::vector<int> s1 = wiggle(101, 100, 37, 90);
  write_file(d.file("dlg.rwl"), tucson_series("S1", 1900, s1) + tucson_series("S2", 1950, {150, 131, 177, 140, 160, 155}));
  Set set = options_of(2, 0);
  set.push_back({options::det1, -1});
  write_file(d.file("dlg.rwl_log"), runfiles::log_text("dlg.rwl", set));
  write_file(d.file("files.txt"), "dlg.rwl\n");
  const auto r = run_korvel(d.path, std::string(start_batch) + "\ny\n6\n" + stop_asking + "\n", 60);
  ASSERT_EQ(r.status, 0) << r.out;
  const runfiles::Columns ind = runfiles::read_columns(d.file("dlg.rwl_ind1"));
  ASSERT_EQ(ind.at("S1").size(), 101u);
  EXPECT_EQ(ind.at("S1").begin()->first, 1900);
  double mean = 0;
  for (int v : s1) mean += v / 100.0;
  mean /= 101;
  for (int k = 0; k < 101; ++k) EXPECT_NEAR(ind.at("S1").at(1900 + k), s1[k] / 100.0 / mean, 6e-5) << 1900 + k;
  ASSERT_EQ(ind.at("S2").size(), 5u);
  EXPECT_EQ(ind.at("S2").begin()->first, 1951);
  // the option asked in the dialogue was fitted: no failure line
  EXPECT_EQ(read_file(d.file("dlg.rwl_out")).find("--> curve fit option failed"), std::string::npos);
}

// ---- negative curves through the console ----

// An interactive run: the options menu sets the first detrending to a
// straight line (4, no plots) and the save format to TAB columns (6).
const char start_menu[] = "\nfiles.txt\ntitle\nn\n4\n4\n\n18\n6\n\n\n";
const char start_menu_same[] = "\nfiles.txt\ntitle\nn\n\n4\n4\n\n18\n6\n\n\n";  // two files, same commands

const std::string dirty_dog = " hit <ret> to display the dirty dog!\n";
const std::string terminate =
    "\n the program will terminate now if\n you do not change the curve fit\n option to avoid a negative fit.\n" +
    ask("is that what you really want? y/n", false);
std::string negative_head(const std::string& id) {
  return " *** series: " + (id + "        ").substr(0, 8) + "  growth curve goes negative! ***\n year: ";
}

// The series of co021.rwl whose straight line reaches 0.
const std::vector<std::string> co021_negative{"642244", "643143", "645221"};

TEST(NegativeCurve, OptionSixChosenAtTheConsoleGivesTheBatchFiles) {
  TempDir d;
  fs::copy_file(data_path("co021.rwl"), d.path / "co021.rwl");
  write_file(d.file("files.txt"), "co021.rwl\n");
  // each: RETURN at the pause, the plot, "y", 6; after the refit the plot, "n", continue
  std::string answers = start_menu;
  for (std::size_t k = 0; k < co021_negative.size(); ++k) answers += "\n\ny\n6\n\nn\n\n";
  const auto r = run_korvel(d.path, answers + "\n", 60);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string out = masked(r.out);
  for (const std::string& id : co021_negative) {
    SCOPED_TRACE(id);
    const auto p = out.find(negative_head(id));
    ASSERT_NE(p, std::string::npos);
    const auto q = out.find("\n", out.find("\n", p) + 1);  // the end of the year line
    EXPECT_EQ(out.substr(q + 1, dirty_dog.size()), dirty_dog);
    const std::string dialogue = plot + change + list + newopt + plot + change + cont;
    EXPECT_EQ(out.substr(q + 1 + dirty_dog.size(), dialogue.size()), dialogue);
  }
  // the series after a negative curve starts with the continued line
  EXPECT_NE(out.find("\n first detrending of individual tree-ring series continued\n\n"), std::string::npos);
  // the option chosen is the one asked: no failure line
  const std::string report = read_file(d.file("co021.rwl_out"));
  for (const std::string& id : co021_negative)
    EXPECT_EQ(report.find((id + "  ").substr(0, 8) + "      4   --> curve fit option failed"), std::string::npos);

  // the batch run of the same command log takes option 6 without a question
  TempDir b;
  fs::copy_file(data_path("co021.rwl"), b.path / "co021.rwl");
  fs::copy_file(d.path / "co021.rwl_log", b.path / "co021.rwl_log");
  write_file(b.file("files.txt"), "co021.rwl\n");
  const auto rb = run_korvel(b.path, std::string(start_batch) + "\n", 60);
  ASSERT_EQ(rb.status, 0) << rb.out;
  EXPECT_EQ(rb.out.find("dirty dog"), std::string::npos);
  for (const char* f : {"co021.rwl_ind1", "co021.rwl_tabs", "co021.rwl_detail"})
    EXPECT_EQ(read_file(d.file(f)), read_file(b.file(f))) << f;
}

TEST(NegativeCurve, KeepingTheCurveEndsTheRunAndRemovesOnlyThisDataFilesFiles) {
  const auto make = [](TempDir& d) {
    write_file(d.file("first.rwl"),
               tucson_series("S1", 1900, wiggle(101, 100, 37, 90)) + tucson_series("S3", 1920, wiggle(60, 120, 53, 70)));
    fs::copy_file(data_path("co021.rwl"), d.path / "co021.rwl");
    write_file(d.file("files.txt"), "first.rwl\nco021.rwl\n");
  };
  TempDir d;
  make(d);
  // the first negative curve: RETURN at the pause; twice the plot, "n", continue
  // and the termination question: "n", then "y"
  const auto r = run_korvel(d.path, std::string(start_menu_same) + "\n\nn\n\nn\n\nn\n\ny\n", 60);
  EXPECT_EQ(r.status, 1) << r.out;
  const std::string out = masked(r.out);
  const std::string end = dirty_dog + plot + change + cont + terminate + plot + change + cont + terminate +
                          "\n okay, hasta la vista, baby!\n\n *** negative growth curve value ***\n";
  ASSERT_GE(out.size(), end.size());
  EXPECT_EQ(out.substr(out.size() - end.size()), end);
  EXPECT_NE(out.find(negative_head("642244")), std::string::npos);

  // this data file: its year table, chronology and error files and the
  // scratch files are gone, its report stays
  for (const char* f : {"co021.rwl_tabs", "co021.rwl_crns", "co021.rwl_errs", "co021.rwl_crv1", "index.tmp"})
    EXPECT_FALSE(fs::exists(d.file(f))) << f;
  EXPECT_TRUE(fs::exists(d.file("co021.rwl_out")));

  // the first data file's files are those of a run that goes on to the end
  // (batch, the same command logs), and so are its run chronologies
  TempDir b;
  make(b);
  for (const char* f : {"first.rwl_log", "co021.rwl_log"}) fs::copy_file(d.path / f, b.path / f);
  const auto rb = run_korvel(b.path, std::string(start_batch) + "\n", 60);
  ASSERT_EQ(rb.status, 0) << rb.out;
  for (const char* f : {"first.rwl_tabs", "first.rwl_crns", "first.rwl_errs", "first.rwl_ind1", "first.rwl_detail"}) {
    ASSERT_TRUE(fs::exists(d.file(f))) << f;
    EXPECT_EQ(read_file(d.file(f)), read_file(b.file(f))) << f;
  }
  for (const char* f : {"crns.raw", "crns.raw_err", "crns.std", "crns.std_err"}) {
    const std::string kept = read_file(d.file(f)), full = read_file(b.file(f));
    EXPECT_FALSE(kept.empty()) << f;
    EXPECT_EQ(full.substr(0, kept.size()), kept) << f;
  }
  EXPECT_FALSE(runfiles::read_records(d.file("crns.std"), "std", "  std").empty());
}

TEST(NegativeCurve, SuperSmootherChosenForItTakesAlphaFiveWithoutAQuestion) {
  TempDir d;
  fs::copy_file(data_path("co021.rwl"), d.path / "co021.rwl");
  write_file(d.file("files.txt"), "co021.rwl\n");
  // 642244: "y", -5, then "n" and RETURN after the refit; the other two: option 6
  const auto r =
      run_korvel(d.path, std::string(start_menu) + "\n\ny\n-5\n\nn\n\n" + "\n\ny\n6\n\nn\n\n\n\ny\n6\n\nn\n\n\n", 60);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("so enter your alpha already!"), std::string::npos);
  const std::string report = read_file(d.file("co021.rwl_out"));
  EXPECT_NE(report.find("\n" + window_line(11, "642244", -5, 5, "friedman super smoother curve and alpha") + "\n"),
            std::string::npos);
}

// ---- the end of input before each question ----

struct EndCase {
  const char* name;
  bool interactive;    // the console run of co021.rwl, else the batch run of the fixture with interact 2
  std::string answers;  // after the start answers; the input ends there
  std::string last;     // the question the input ended at
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndOfInput : public testing::TestWithParam<EndCase> {};

TEST_P(EndOfInput, EndsTheRunWithItsMessage) {
  const EndCase c = GetParam();
  TempDir d;
  std::string input;
  if (c.interactive) {
    fs::copy_file(data_path("co021.rwl"), d.path / "co021.rwl");
    write_file(d.file("files.txt"), "co021.rwl\n");
    input = start_menu + c.answers;
  } else {
    write_file(d.file("dlg.rwl"), fixture());
    write_file(d.file("dlg.rwl_log"), runfiles::log_text("dlg.rwl", options_of(2, 0)));
    write_file(d.file("files.txt"), "dlg.rwl\n");
    input = start_batch + c.answers;
  }
  const auto r = run_korvel(d.path, input, 60);
  EXPECT_EQ(r.status, 4);
  const std::string out = masked(r.out), end = c.last + eoi;
  ASSERT_GE(out.size(), end.size());
  EXPECT_EQ(out.substr(out.size() - end.size()), end);
}

INSTANTIATE_TEST_SUITE_P(
    Questions, EndOfInput,
    testing::Values(EndCase{"Plot", false, "", plot}, EndCase{"Change", false, "\n", change},
                    EndCase{"Continue", false, "\nn\n", cont}, EndCase{"NewOption", false, "\ny\n", newopt},
                    EndCase{"Window", false, "\ny\n-4\n", window(false, 101)},
                    EndCase{"Alpha", false, "\ny\n-5\n", alpha}, EndCase{"Pause", true, "", dirty_dog},
                    EndCase{"Terminate", true, "\n\nn\n\n", terminate}),
    [](const testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

}  // namespace
