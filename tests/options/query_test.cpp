// Per-option questions: the answers each question takes and the rules that
// tie an option's cells to others.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "state/icommands.h"
#include "options/query.h"
#include "options/script.h"

using namespace options;
using dialogue_test::count;
using dialogue_test::scripted;

namespace {

using Cells = std::vector<std::pair<Cell, int>>;

struct QueryCase {
  const char* name;
  int option;
  // Cells not listed here keep the values of a fresh table.
  Cells before;      // cells set before the call
  const char* input;  // typed lines, all of which must be read
  // Only these cells are checked; all other cells may hold anything.
  Cells after;       // cells expected after the call
  // Null means no text count is checked.
  const char* shows = nullptr;  // a text the console must show ...
  int times = 0;                // ... this many times
};

class Query : public ::testing::TestWithParam<QueryCase> {};

TEST_P(Query, Case) {
  const QueryCase& c = GetParam();
  Icommands t;
  // A fresh table per case means the state comes only from the listed cells.
  for (const auto& [cell, v] : c.before) t[cell] = v;
  std::string mask(8, ' ');
  const auto r = scripted(c.input, [&] { query(c.option, t, mask); });
  for (const auto& [cell, v] : c.after)
    EXPECT_EQ(t[cell], v) << "cell (" << cell.row << "," << cell.col << ")";
  EXPECT_EQ(r.rest, "") << "answers left unread";
  // The introduction is printed exactly once per call, however often a question is asked again.
  EXPECT_EQ(count(r.out, "\n input control parameters from keyboard\n"), 1);
  if (c.shows) {
    EXPECT_EQ(count(r.out, c.shows), c.times) << c.shows;
  }
}

const QueryCase cases[] = {
    // option 1 and any number outside 1-20
    {"type_return", 1, {{datatype, 3}}, "\n", {{datatype, 1}}},
    {"type_five_asked_again", 1, {}, "5\n3\n", {{datatype, 3}}, "enter your data format type", 2},
    {"type_blank_first_takes_default", 1, {}, " 3\n", {{datatype, 1}}},
    {"type_help", 1, {}, "h\n2\n", {{datatype, 2}}, "\n tree-ring data formats that can be read in\n", 1},
    {"number_zero_asks_type", 0, {}, "4\n", {{datatype, 4}}},
    {"number_21_asks_type", 21, {}, "2\n", {{datatype, 2}}},
    // option 2: no help, RETURN -9, then the gap plot question
    {"missflag_h_unreadable", 2, {{gapplot, 1}}, "h\n\nn\n", {{missflag, -9}, {gapplot, 0}},
     "enter <ret> to continue or / to quit", 2},
    {"missflag_value_plot_yes", 2, {}, "-5\nY\n", {{missflag, -5}, {gapplot, 1}}},
    {"yesno_other_letter_asks_again", 2, {}, "\nx\ny\n", {{gapplot, 1}}, "plot the in-filled data?", 2},
    // rule 1: transform sets indexcalc; transplot only with a transformation
    {"transform_2_diffs", 3, {{indexcalc, 1}}, "2\nn\n", {{transform, 2}, {indexcalc, 2}, {transplot, 0}}},
    {"transform_2_plot", 3, {}, "2\ny\n", {{transform, 2}, {transplot, 1}}},
    {"transform_0_keeps_plot", 3, {{transform, 2}, {indexcalc, 2}, {transplot, 1}}, "0\n",
     {{transform, 0}, {indexcalc, 1}, {transplot, 1}}},
    {"transform_5_accepted", 3, {}, "5\nn\n", {{transform, 5}, {indexcalc, 2}}},
    {"transform_6_refused", 3, {}, "6\n1\nn\n", {{transform, 1}, {indexcalc, 2}}, "enter transformation method", 2},
    // rule 2: det1 -2 while det2 is 0 gives -67; det1par only for -5, -4, -3
    {"det1_rcs_sets_67", 4, {}, "-2\nn\n", {{det1, -2}, {det2, -67}, {det1plot, 0}}},
    {"det1_rcs_keeps_det2", 4, {{det2, 5}}, "-2\ny\n", {{det1, -2}, {det2, 5}, {det1plot, 1}}},
    {"det1_rcs_replaces_first_differences", 4, {{det2, -1}}, "-2\nn\n", {{det1, -2}, {det2, -67}}},
    {"det1_par_kept_for_curves", 4, {{det1par, 7}}, "1\nn\n", {{det1, 1}, {det1par, 7}}},
    {"det1_return_minus7_and_9_refused", 4, {}, "\n-7\n9\n10\nn\n", {{det1, 10}}, "first tree-ring detrending option:", 4},
    {"det1_lowess_widths", 4, {}, "-4\n2\n0\n-101\n4\nn\n", {{det1, -4}, {det1par, 4}}, "enter the lowess window width", 4},
    {"det1_lowess_3", 4, {}, "-4\n3\nn\n", {{det1par, 3}}},
    {"det1_median_even_refused", 4, {}, "-3\n4\n2\n5\nn\n", {{det1, -3}, {det1par, 5}}, "enter the median window width", 3},
    {"det1_median_percent", 4, {}, "-3\n-100\nn\n", {{det1par, -100}}},
    {"det1_width_return_goes_back", 4, {{det1par, 7}}, "-4\n\n6\nn\n", {{det1, 6}, {det1par, 7}},
     "first tree-ring detrending option:", 2},
    {"det1_supersmoother", 4, {}, "-5\n10\nx\n5\nn\n", {{det1, -5}, {det1par, 5}}, "enter variable span tweeter sensitivity.", 3},
    // rule 3: det2 refuses -2 with a message; det2par only for -4 and -3
    {"det2_rcs_refused", 5, {}, "-2\n3\nn\n", {{det2, 3}, {det2plot, 0}}, "\n *** rcs option not allowed for 2nd detrending ***\n", 1},
    {"det2_heading_rcs", 5, {{det1, -2}}, "-67\nn\n", {{det2, -67}}, "\n rcs growth curve option (/ to exit, h for help):\n", 1},
    // the regional curve must name a growth curve: 0 and -1 ask again, silently
    {"det2_rcs_none_asked_again", 5, {{det1, -2}, {det2, -67}}, "0\n-1\n6\nn\n", {{det2, 6}},
     "\n the detrending options (/ to exit, h for help):\n", 3},
    {"det2_none_without_rcs", 5, {{det1, 1}, {det2, -67}}, "0\nn\n", {{det2, 0}}},
    {"det2_heading_second", 5, {}, "0\nn\n", {{det2, 0}}, "\n second detrending option (/ to exit, h for help):\n", 1},
    {"det2_supersmoother_no_sensitivity", 5, {{det2par, 4}}, "-5\nn\n", {{det2, -5}, {det2par, 4}}},
    {"det2_width_return_goes_back", 5, {}, "-4\n\n-3\n9\ny\n", {{det2, -3}, {det2par, 9}, {det2plot, 1}},
     "\n the detrending options (/ to exit, h for help):\n", 2},
    // option 6: only 1 is accepted
    {"robdet_2_refused", 6, {}, "2\n\n", {{robdet, 1}}, "enter detrending method", 2},
    // option 8: the default follows the transformation
    {"indexcalc_default_ratio", 8, {}, "\n", {{indexcalc, 1}}, "<1>", 1},
    {"indexcalc_default_diffs", 8, {{transform, 1}}, "\n", {{indexcalc, 2}}, "<2>", 1},
    // rule 4: arplot asked only for 2 and 3
    {"armethod_1_keeps_arplot", 9, {{arplot, 1}}, "1\n", {{armethod, 1}, {arplot, 1}}},
    {"armethod_3_asks_arplot", 9, {{arplot, 1}}, "3\nn\n", {{armethod, 3}, {arplot, 0}}},
    // rule 5: poolplot asked for every value
    {"poolorder_0_plot", 10, {}, "0\ny\n", {{poolorder, 0}, {poolplot, 1}}},
    {"poolorder_4_plot", 10, {{poolplot, 1}}, "4\n\n", {{poolorder, 4}, {poolplot, 0}}},
    {"poolorder_11_refused", 10, {}, "11\n10\nn\n", {{poolorder, 10}}},
    {"serorder_minus2_refused", 11, {}, "-2\n-1\n", {{serorder, -1}}},
    // rule 6: meanchron clears row 12 first; the bootstrap clears stabilize
    {"mean_arith_bootstrap", 12, {{stabilize, 10}}, "1\ny\nn\n",
     {{meanchron, 1}, {bootstrap, 1}, {bootspl, 20}, {bootplot, 0}, {stabilize, 0}}},
    {"mean_0_no_bootstrap_question", 12, {{meanchron, 1}, {bootstrap, 1}, {bootspl, 20}, {bootplot, 1}}, "0\n",
     {{meanchron, 0}, {bootstrap, 0}, {bootspl, 0}, {bootplot, 0}, {stabilize, 0}}},
    {"mean_quantile_no_bootstrap", 12, {{stabilize, 10}, {bootspl, 20}}, "-50\n\n",
     {{meanchron, -50}, {bootstrap, 0}, {bootspl, 0}, {stabilize, 10}}},
    {"mean_minus101_refused", 12, {}, "-101\n\n\n", {{meanchron, 2}, {bootstrap, 0}}, "mean chronology options", 2},
    // rule 7: stabilization excluded by the bootstrap; the shared accepted values
    {"stabilize_with_bootstrap", 13, {{bootstrap, 1}}, "10\n", {{stabilize, 0}},
     "\n bootstrap limits will be calculated.\n no variance stabilization is allowed.\n", 1},
    {"stabilize_without_bootstrap", 13, {}, "10\n", {{stabilize, 10}}},
    {"stabilize_5_asked_again", 13, {}, "5\n10\n", {{stabilize, 10}}, "variance stabilization (/ to exit, h for help):", 2},
    {"stabilize_minus9_asked_again", 13, {}, "-9\n-10\n", {{stabilize, -10}}, "variance stabilization (/ to exit, h for help):", 2},
    {"stabilize_2", 13, {}, "2\n", {{stabilize, 2}}},
    {"stabilize_return", 13, {{stabilize, 1}}, "\n", {{stabilize, 0}}},
    // rule 8: last year always follows; overlap and plot always follow the window
    {"common_period", 14, {}, "1900\n\n", {{cpfirst, 1900}, {cplast, 0}}},
    {"common_period_help_at_both", 14, {}, "h\n1900\nH\n1950\n", {{cpfirst, 1900}, {cplast, 1950}},
     "\n this option produces a common period analysis ala\n", 2},
    // a last year before the first, or a year no year field holds, is asked again
    {"common_period_last_before_first", 14, {}, "1950\n1900\n1000000\n2000\n", {{cpfirst, 1950}, {cplast, 2000}}},
    {"common_period_first_out_of_range", 14, {}, "-100000\n-2147483648\n1900\n\n", {{cpfirst, 1900}, {cplast, 0}}},
    {"rbar_window_and_overlap_out_of_range", 16, {}, "-1\n5001\n40\n5001\n-5001\n20\n\n",
     {{rbarwin, 40}, {rbarlap, 20}, {rbarplot, 0}}},
    {"rbar_all_return", 16, {{rbarwin, 50}, {rbarlap, 25}, {rbarplot, 1}}, "\n\n\n",
     {{rbarwin, 0}, {rbarlap, 0}, {rbarplot, 0}}},
    {"rbar_values", 16, {}, "40\n20\ny\n", {{rbarwin, 40}, {rbarlap, 20}, {rbarplot, 1}}},
    // rule 9: the release settings are asked for 2 and 3 only
    {"standdyn_1", 20, {{rmwindow, 9}, {pgcthresh, 9}, {sethresh, 9}}, "1\ny\n",
     {{standdyn, 1}, {standplot, 1}, {rmwindow, 9}, {pgcthresh, 9}, {sethresh, 9}}},
    {"standdyn_2", 20, {{sethresh, 9}}, "2\nn\n10\n50\n",
     {{standdyn, 2}, {standplot, 0}, {rmwindow, 10}, {pgcthresh, 50}, {sethresh, 9}}},
    {"standdyn_3_refusals", 20, {}, "3\nn\n4\n51\n\n/\n20\n201\n100\n6\nh\n3\n",
     {{standdyn, 3}, {rmwindow, 20}, {pgcthresh, 100}, {sethresh, 3}}, "\n this is the start of a stand dynamics analysis part\n", 1},
    {"standdyn_0_no_plot_question", 20, {{standplot, 1}}, "\n", {{standdyn, 0}, {standplot, 1}}},
    // rule 10: option 15 sets cell (15,1) to 0
    {"mask_sets_flag", 15, {{stcflag, 4}}, "h\nssttc\n", {{stcflag, 0}}, "\n the site-tree-core mask tells how the series are\n", 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, Query, ::testing::ValuesIn(cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace

TEST(QueryMask, TypedTextBecomesTheMask) {
  struct Case {
    const char* input;
    const char* mask;
  };
  // Typed text is padded with blanks to 8 characters, or cut at 8; a leading blank is kept, and
  // RETURN gives 8 blanks.
  for (const Case& c : {Case{"ssttc\n", "ssttc   "}, Case{"\n", "        "}, Case{" abc\n", " abc    "},
                        Case{"SSSTTCCXYZ\n", "SSSTTCCX"}}) {
    Icommands t;
    std::string mask = "SSSTTCC ";
    const auto r = scripted(c.input, [&] { query(15, t, mask); });
    EXPECT_EQ(mask, c.mask) << c.input;
    EXPECT_EQ(r.rest, "");
  }
}

TEST(QueryStop, SlashAtAMainQuestionEndsWithStatusZero) {
  // For each of these options, "/" at the first question exits the process with status 0.
  for (int n : {1, 4, 13, 15, 16}) {
    EXPECT_EXIT(
        {
          Icommands t;
          std::string mask(8, ' ');
          scripted("/\n", [&] { query(n, t, mask); });
        },
        ::testing::ExitedWithCode(0), "")
        << n;
  }
}

// "-4" reaches the lowess width question, where "/" also exits with status 0.
TEST(QueryStop, SlashAtAWidthQuestionEndsWithStatusZero) {
  EXPECT_EXIT(
      {
        Icommands t;
        std::string mask(8, ' ');
        scripted("-4\n/\n", [&] { query(4, t, mask); });
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(QueryStop, EndOfInputEndsTheRunWithANonZeroStatus) {
  // at a main question, a plot question, a width question and a release setting
  struct Case {
    int n;
    const char* input;
  };
  // Each input stops at a different kind of question: the data type refusal, the transform plot
  // question, the median width, a release setting, and the mask with no input at all. Each run
  // exits with status 4.
  for (const Case& c : {Case{1, "9\n"}, Case{3, "1\n"}, Case{4, "-3\n"}, Case{20, "2\nn\n"}, Case{15, ""}}) {
    EXPECT_EXIT(
        {
          Icommands t;
          std::string mask(8, ' ');
          scripted(c.input, [&] { query(c.n, t, mask); });
        },
        ::testing::ExitedWithCode(4), "")
        << c.n;
  }
}

TEST(QueryOutput, DataTypeQuestionText) {
  Icommands t;
  std::string mask(8, ' ');
  const auto r = scripted("\n", [&] { query(1, t, mask); });
  // The default answer is marked with angle brackets, and the prompt ends with "==> " and no
  // newline.
  EXPECT_EQ(r.out,
            "\n input control parameters from keyboard\n"
            " hit <ret> for any specified default <parameters>\n"
            "\n tree-ring measurement types (/ to exit, h for help):\n"
            " raw measurements  (tucson format)   <1>\n"
            " tree-ring series (uea cru format)    2\n"
            " tree-ring indices (tucson format)    3\n"
            " tree-ring series in compact format   4\n"
            " enter your data format type                ==> ");
}
