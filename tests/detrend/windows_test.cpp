// The smoother width and alpha questions of the curve dialogues: the widths
// they give for typed answers (fixed, per cent of n, capped, odd median
// windows), the answers asked again, the exact prompt lines, and the end of
// input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "detrend/curveopts.h"
#include "detrend/windows.h"
#include "kernel/spline.h"
#include "support/console_script.h"

using testing_support::ConsoleScript;

namespace {

// A prompt line: the text, blanks to column 44, "==> " in columns 45-48.
std::string at45(std::string text) {
  // resize pads shorter text with blanks to 44 characters and cuts longer text, so "==> " always
  // lands in columns 45-48; " between -1 and -100, inclusive" has 31 characters and gets 13
  // blanks.
  text.resize(44, ' ');
  return text + "==> ";
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t k = 0;
  // Each search resumes one character past the last match, so overlapping matches are counted too.
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++k;
  return k;
}

struct WindowCase {
  const char* what;
  // opt is the smoother code compared against detrend::medianflt, and n is the series length
  // handed to ask_window.
  int opt, n;
  const char* answers;
  int width;    // the window returned
  int prompts;  // how often the question was shown
};

class AskWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(AskWindow, GivesTheWindowInValues) {
  const WindowCase c = GetParam();
  ConsoleScript con;
  con.answers(c.answers);
  // The script answers are consumed one line per question; in the case "x", "0", "" then "60" on n
  // 50, three answers are refused and 60 is capped at 50, which gives four prompts.
  EXPECT_EQ(detrend::ask_window(c.opt, c.n), c.width);
  // The question is printed again each time an answer is refused, so counting this heading line
  // gives the number of times the question was shown.
  const std::string head = c.opt == detrend::medianflt ? " enter the new median window width\n"
                                                       : " enter the new lowess window width\n";
  EXPECT_EQ(count(con.text(), head), static_cast<std::size_t>(c.prompts)) << con.text();
}

// per cent: trunc(p/100 * n); 30% of 101 = 30.3, 10% of 20 = 2, 20% of 20 = 4
INSTANTIATE_TEST_SUITE_P(
    Answers, AskWindow,
    testing::Values(WindowCase{"lowess 30 per cent of 101", detrend::lowessflt, 101, "-30\n", 30, 1},
                    WindowCase{"median 30 per cent of 101, even, lowered", detrend::medianflt, 101, "-30\n", 29, 1},
                    WindowCase{"fixed above n capped at n", detrend::medianflt, 3, "4\n", 3, 1},
                    WindowCase{"fixed below 3 asked again", detrend::medianflt, 3, "2\n4\n", 3, 2},
                    WindowCase{"no number, 0, empty asked again", detrend::lowessflt, 50, "x\n0\n\n60\n", 50, 4},
                    WindowCase{"below -100 counts as -100", detrend::lowessflt, 50, "-150\n", 50, 1},
                    WindowCase{"per cent below 3 years asked again", detrend::medianflt, 20, "-10\n-20\n", 3, 2},
                    WindowCase{"even lowess window kept", detrend::lowessflt, 100, "8\n", 8, 1},
                    WindowCase{"even median window lowered", detrend::medianflt, 100, "8\n", 7, 1},
                    WindowCase{"odd median window kept", detrend::medianflt, 100, "9, 4\n", 9, 1}),
    [](const testing::TestParamInfo<WindowCase>& i) { return "case" + std::to_string(i.index); });

TEST(AskWindow, PromptLinesAndColumns) {
  ConsoleScript con;
  con.answers("11\n");
  // With the answer 11 the question is shown once; the last prompt line ends at "==> " without a
  // newline.
  EXPECT_EQ(detrend::ask_window(detrend::lowessflt, 101), 11);
  EXPECT_EQ(con.text(),
            "\n enter the new lowess window width\n"
            " fixed width: a positive integer >2\n"
            " and < the series length ( 101) or a\n"
            " percent length: a negative integer\n" +
            at45(" between -1 and -100, inclusive"));
  // The median check uses find rather than equality, so it holds whether or not text() still
  // carries the first dialogue; the median prompt adds "odd", and the length is right-aligned in
  // four columns, as in "(   7)" against "( 101)".
  con.answers("5\n");
  EXPECT_EQ(detrend::ask_window(detrend::medianflt, 7), 5);
  EXPECT_NE(con.text().find("\n enter the new median window width\n fixed width: a positive odd integer >2\n"
                            " and < the series length (   7) or a\n"),
            std::string::npos);
}

struct AlphaCase {
  const char* name;
  const char* answers;
  int alpha;
  const char* shown;  // the text between the first question and the last, "" for none
};

class AskAlpha : public testing::TestWithParam<AlphaCase> {};

TEST_P(AskAlpha, TakesZeroToNine) {
  const AlphaCase c = GetParam();
  ConsoleScript con;
  con.answers(c.answers);
  // Only 0 to 9 are taken; 12 and -1 are refused with a message and the question is asked again.
  EXPECT_EQ(detrend::ask_alpha(), c.alpha);
  // q is the whole question block, which ends at column 48 with "==> " and no newline; it is
  // printed once for every question asked.
  const std::string q =
      "\n a super smoother alpha = 9 is\n for a very stiff local fit. reduce\n"
      " it between 0-8 to increase the local fit\n where alpha = 0 is the most flexible fit\n" +
      at45(" so enter your alpha already!");
  const std::string text = con.text();
  // The text must both begin and end with the question: the first and the last time it is asked.
  ASSERT_EQ(text.substr(0, q.size()), q);
  ASSERT_EQ(text.substr(text.size() - q.size()), q);
  // When the question was asked only once, the text equals q and nothing lies between. With "h"
  // the question is simply shown again, so the expected text between the two copies is empty.
  if (text.size() > q.size()) {
    EXPECT_EQ(text.substr(q.size(), text.size() - 2 * q.size()), c.shown);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, AskAlpha,
                         testing::Values(AlphaCase{"five", "5\n", 5, ""}, AlphaCase{"zero", "0\n", 0, ""},
                                         AlphaCase{"nine", "9\n", 9, ""},
                                         AlphaCase{"twelve_then_seven", "12\n7\n", 7, "\n wake up! bad alpha: 12\n"},
                                         AlphaCase{"minus_one_then_three", "-1\n3\n", 3, "\n wake up! bad alpha: -1\n"},
                                         AlphaCase{"help_then_two", "h\n2\n", 2, ""}),
                         [](const testing::TestParamInfo<AlphaCase>& i) { return std::string(i.param.name); });

// A spline code fits n values exactly when the spline itself, given the
// code's cutoff on n, forms a curve with no failure mark; every other curve
// fits any length.
TEST(CurveFits, SplinesAsTheSplineFitsThem) {
  // A sine of amplitude 0.37 about 2.385 keeps every value between about 2.015 and 2.755, so a
  // correct fit has a positive first value.
  std::vector<float> y(40), f(40);
  for (int i = 0; i < 40; ++i) y[static_cast<std::size_t>(i)] = 2.385f + 0.37f * std::sin(0.9f * static_cast<float>(i));
  for (const int code : {10, 20, 1000, -10, -11, -33, -67, -100, -9999}) {
    for (int n = 1; n <= 40; ++n) {
      // f[0] is reset for each n so that a value left over from the previous length cannot count
      // as a formed curve.
      float p = 0;
      f[0] = 0;
      // A curve counts as formed only when the spline reports ok and its first fitted value is
      // finite and above zero.
      const bool formed = kernel::spline(n, y, f, p, detrend::spline_cutoff(code, n)) == kernel::SplineStatus::ok &&
                          std::isfinite(f[0]) && f[0] > 0;
      EXPECT_EQ(detrend::curve_fits(code, n), formed) << code << " on " << n;
    }
  }
  // These codes are not spline codes, so curve_fits must hold even on one to four values.
  for (const int code : {-5, -4, -3, -1, 1, 2, 3, 4, 5, 6, 7, 8})
    for (const int n : {1, 2, 3, 4})
      EXPECT_TRUE(detrend::curve_fits(code, n)) << code << " on " << n;
}

// The options the curve dialogues take for a series (or curve) of n values.
TEST(ChoiceOk, CodesTheDialoguesFitOnNValues) {
  // Traced cases: -4 and -3 need at least 3 values, 20 and -67 need 4, and -10 needs 10. -9999 is
  // taken on 4 values but refused on 5000, and 100000, -10000, 0, -1, -2, 9, -6 and -9 are refused
  // even on 400. -1 is refused here although curve_fits accepts it on any length.
  const struct {
    int code, n;
    bool ok;
  } cases[] = {
      {-5, 1, true},       {1, 1, true},        {8, 2, true},       {-4, 2, false},     {-4, 3, true},
      {-3, 2, false},      {-3, 3, true},       {20, 3, false},     {20, 4, true},      {99999, 4, true},
      {100000, 400, false}, {-67, 3, false},    {-67, 4, true},     {-10, 9, false},    {-10, 10, true},
      {-9999, 4, true},    {-9999, 5000, false}, {-10000, 400, false}, {0, 400, false}, {-1, 400, false},
      {-2, 400, false},    {9, 400, false},     {-6, 400, false},   {-9, 400, false},
  };
  // Each failure message prints the code and the length.
  for (const auto& c : cases) EXPECT_EQ(detrend::choice_ok(c.code, c.n), c.ok) << c.code << " on " << c.n;
}

TEST(AskWindowDeathTest, EndOfInputEndsTheRun) {
  // Each block runs in a child process. "abc" is refused and then input ends, so ask_window must
  // end the run with exit status 4; the empty regex accepts any error output.
  EXPECT_EXIT(
      {
        ConsoleScript con;
        con.answers("abc\n");
        detrend::ask_window(detrend::medianflt, 50);
      },
      testing::ExitedWithCode(4), "");
  // Input that is empty from the start ends the alpha question the same way, with status 4.
  EXPECT_EXIT(
      {
        ConsoleScript con;
        con.answers("");
        detrend::ask_alpha();
      },
      testing::ExitedWithCode(4), "");
}

}  // namespace
