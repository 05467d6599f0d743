// The release stage in the process: when it runs, what each series' page
// shows under the data file's settings and after the release dialogue, the
// dialogue's transcript, and that the store and the options stay as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/relstage.h"
#include "driver/run.h"
#include "plots/fixture.h"
#include "releases.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/store.h"

namespace {

using plots_test::PlotTest;

constexpr int first = 1801;
// three series: steps at 1850 and 1900, the third without a step, later and shorter
struct Planted {
  const char* id;
  int ify, n, step;
};
const std::vector<Planted> planted{{"REL01   ", 1801, 150, 1850}, {"REL02   ", 1801, 150, 1900}, {"REL03   ", 1811, 120, 0}};

class ReleaseStage : public PlotTest {
 protected:
  std::vector<float> before;
  void SetUp() override {
    PlotTest::SetUp();
    driver::commands().datafile = "rel.rwl" + std::string(33, ' ');
    auto& s = series::store();
    s.reset();
    s.nseries = 3;
    for (std::size_t j = 0; j < planted.size(); ++j) {
      const Planted& p = planted[j];
      const int col = static_cast<int>(j) + 1;
      s.idents[j] = p.id;
      s.detail(col, series::ify) = p.ify;
      s.detail(col, series::ily) = p.ify + p.n - 1;
      const auto v = reltest::step_series(p.ify, p.n, p.step);
      for (int i = 0; i < p.n; ++i) s.xser(p.ify - first + 1 + i, col) = static_cast<float>(v[std::size_t(i)]) / 100.0f;
    }
    s.detail(4, series::ify) = first;
    s.detail(4, series::ily) = first + 149;
    before.assign(s.xser_data(), s.xser_data() + 5000 * 4);
    options(2, 1);
  }
  void TearDown() override {
    driver::commands().datafile = std::string(40, ' ');
    options::table().reset();
    series::store().reset();
    PlotTest::TearDown();
  }
  void options(int standdyn, int standplot) {
    auto& t = options::table();
    t.reset();
    t[options::standdyn] = standdyn;
    t[options::rmwindow] = 10;
    t[options::pgcthresh] = 25;
    t[options::sethresh] = 2;
    t[options::standplot] = standplot;
    driver::run().plotsw = 0;
    driver::run().first = first;
  }
  void unchanged() {
    const auto& s = series::store();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), series::store().xser_data()));
    EXPECT_EQ(s.nseries, 3);
    const auto& t = options::table();
    EXPECT_EQ(t[options::rmwindow], 10);
    EXPECT_EQ(t[options::pgcthresh], 25);
    EXPECT_EQ(t[options::sethresh], 2);
  }
  // The texts drawn with plmtex by their displacement: captions (-0.01) and
  // first release rows (4.2), in order.
  static std::vector<std::string> texts_at(double disp) {
    std::vector<std::string> out;
    for (const auto& c : of("mtex"))
      if (c.num[0] == disp) out.push_back(c.text[1]);
    return out;
  }
  // The first and last year of each rescaled series line (the series' years).
  static std::vector<std::pair<double, double>> series_years() {
    std::vector<std::pair<double, double>> out;
    for (const auto& d : lines())
      if (d.colour == 1 && (d.call.x.size() == 150 || d.call.x.size() == 148 || d.call.x.size() == 120))
        out.emplace_back(d.call.x.front(), d.call.x.back());
    return out;
  }
};

// standdyn 0 and 1: no page and no question; standplot 0: nowacki runs
// without a page or a question.
TEST_F(ReleaseStage, NothingToShow) {
  for (const auto& [dyn, plot] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 0}, {3, 0}}) {
    SCOPED_TRACE(dyn);
    options(dyn, plot);
    answers("");
    driver::release_stage();
    EXPECT_EQ(passes(), 0u);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(console(), "");
    unchanged();
  }
}

// Each series under the data file's settings; the dialogue's settings give a
// rerun on a fresh copy (prefilter twice: one year later each time, never
// two); the next series starts from the data file's settings; "n" at the
// menu ends the pages and questions of the data file.
TEST_F(ReleaseStage, SettingsRerunsAndNoMorePlots) {
  answers("c\nn\n"                // REL01: no change
          "c\ny\n5\n200\n0\ny\n"  // REL02: new settings, prefilter
          "c\ny\n10\n25\n2\ny\n"  // REL02 again, prefilter again
          "c\n\n"                 // REL02: done
          "c\n\n");               // REL03: done
  driver::release_stage();
  const std::vector<std::string> caps{"rm: 10yr.  pg:  25%  se:  2 se  bf: N", "rm: 10yr.  pg:  25%  se:  2 se  bf: N",
                                      "rm:  5yr.  pg: 200%  se:  0 se  bf: Y", "rm: 10yr.  pg:  25%  se:  2 se  bf: Y",
                                      "rm: 10yr.  pg:  25%  se:  2 se  bf: N"};
  EXPECT_EQ(texts_at(-0.01), caps);
  // releases: the step years minus one (the test's own detection agrees), none
  // at threshold 200, none without a step
  const auto x1 = reltest::widths(reltest::step_series(1801, 150, 1850));
  const auto x2 = reltest::widths(reltest::step_series(1801, 150, 1900));
  const auto x3 = reltest::widths(reltest::step_series(1811, 120, 0));
  ASSERT_EQ(reltest::releases(x1, 1801, 10, 25, 2, 2, false), std::vector<int>{1849});  // S - 1 for a clean step
  ASSERT_EQ(reltest::releases(x2, 1801, 10, 25, 2, 2, false), std::vector<int>{1899});
  ASSERT_TRUE(reltest::releases(x2, 1801, 5, 200, 0, 2, true).empty());
  ASSERT_TRUE(reltest::releases(x3, 1811, 10, 25, 2, 2, false).empty());
  EXPECT_EQ(texts_at(4.2), (std::vector<std::string>{"Release dates: 1849", "Release dates: 1899", "Release dates:",
                                                     reltest::first_row(reltest::releases(x2, 1801, 10, 25, 2, 2, true)),
                                                     "Release dates:"}));
  const std::vector<std::pair<double, double>> spans{{1801, 1950}, {1801, 1950}, {1802, 1949}, {1802, 1949}, {1811, 1930}};
  EXPECT_EQ(series_years(), spans);
  unchanged();

  // "n" at the first menu: no more pages, no question
  const std::size_t mark = console().size();
  answers("n\n");
  driver::release_stage();
  EXPECT_EQ(passes(), 1u);
  EXPECT_EQ(console().find("change release detection settings", mark), std::string::npos);
  unchanged();
}

// The dialogue byte for byte: 4, 51, a word and an empty line asked again,
// 5 accepted; 201 again, 200; -1 again, 0; a letter again, y.
TEST_F(ReleaseStage, DialogueTranscript) {
  answers("y\n4\n51\nfive\n\n5\n201\n200\n-1\n0\nx\ny\n");
  int w = 10, pct = 25, k = 2;
  char pref = 'N';
  EXPECT_TRUE(driver::release_dialogue(w, pct, k, pref));
  EXPECT_EQ(w, 5);
  EXPECT_EQ(pct, 200);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(pref, 'Y');
  auto q = [](const std::string& t) { return t + std::string(44 - t.size(), ' ') + "==> "; };
  const std::string want = "\n" + q(" change release detection settings? y/<n>") +
                           q(" running mean window width (5-50)") + q(" running mean window width (5-50)") +
                           q(" running mean window width (5-50)") + q(" running mean window width (5-50)") +
                           q(" running mean window width (5-50)") + q(" percent growth change threshold (5-200)") +
                           q(" percent growth change threshold (5-200)") + q(" standard error threshold (0-5)") +
                           q(" standard error threshold (0-5)") + q(" prefilter with 3-point binomial? y/<n>") +
                           q(" prefilter with 3-point binomial? y/<n>");
  EXPECT_EQ(console(), want);
  // "n", "N", an empty line or any other letter: no change
  for (const char* a : {"n\n", "N\n", "\n", "x\n"}) {
    SCOPED_TRACE(a);
    answers(a);
    w = 10;
    EXPECT_FALSE(driver::release_dialogue(w, pct, k, pref));
    EXPECT_EQ(w, 10);
  }
  // prefilter: "n", "N" and an empty line are N
  for (const char* a : {"n\n", "N\n", "\n"}) {
    answers(std::string("Y\n20\n50\n3\n") + a);
    EXPECT_TRUE(driver::release_dialogue(w, pct, k, pref));
    EXPECT_EQ(pref, 'N');
    EXPECT_EQ(w, 20);
  }
}

}  // namespace
