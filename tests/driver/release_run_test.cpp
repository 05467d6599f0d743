// Release detection in whole runs: the saved release page of each series
// names the release year of the test's own detection, the dialogue at the
// console, "n" at the menu, a second data file starting afresh, short series,
// series with more than a hundred releases and the end of input at a question.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "releases.h"
#include "state/icommands.h"
#include "support/testing.h"
#include "support/tucson.h"

namespace {

using testing_support::read_file;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::tucson_series;
using testing_support::write_file;
namespace fs = std::filesystem;

struct Planted {
  const char* id;
  int first, n, step;
};
const std::vector<Planted> steps{{"REL01", 1801, 150, 1850}, {"REL02", 1801, 150, 1900}, {"REL03", 1811, 120, 0}};

std::string step_file(const std::vector<Planted>& ps) {
  std::string s;
  for (const Planted& p : ps) s += tucson_series(p.id, p.first, reltest::step_series(p.first, p.n, p.step));
  return s;
}

// The log: no detrending, no autoregression, release detection by `standdyn`
// with window w, threshold 25 %, factor 2 and its plots.
std::string release_log(const std::string& name, int standdyn, int w = 10) {
  return runtest::log_text(name, [&](options::Icommands& t, std::string&) {
    t[options::det1] = 0;
    t[options::armethod] = 0;
    t[options::standdyn] = standdyn;
    t[options::rmwindow] = w;
    t[options::pgcthresh] = 25;
    t[options::sethresh] = 2;
    t[options::standplot] = 1;
  });
}

struct KorvelRun {
  TempDir d;
  testing_support::RunResult r;
  // data files with their contents and logs; batch mode, then `answers`
  KorvelRun(const std::vector<std::pair<std::string, std::string>>& files, const std::vector<std::string>& logs,
      const std::string& answers) {
    std::string list;
    for (std::size_t i = 0; i < files.size(); ++i) {
      write_file(d.file(files[i].first), files[i].second);
      write_file(d.file(files[i].first + "_log"), logs[i]);
      list += files[i].first + "\n";
    }
    write_file(d.file("files.txt"), list);
    r = run_korvel(d.path, "\nfiles.txt\ntitle\ny\n" + answers);
  }
  std::string tail() const { return r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0); }
};

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t k = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++k;
  return k;
}

class ReleaseRun : public testing::TestWithParam<int> {};

// Each series' saved page names the year of the test's own detection (S - 1
// for the clean steps, none without a step); nothing else of the run changes.
TEST_P(ReleaseRun, SavedPagesNameTheReleaseYears) {
  const int dyn = GetParam();
  KorvelRun on({{"rel.rwl", step_file(steps)}}, {release_log("rel.rwl", dyn)}, "s\nc\nn\ns\nc\nn\ns\nc\nn\n\n");
  ASSERT_EQ(on.r.status, 0) << on.tail();
  EXPECT_EQ(count(on.r.out, "plot options menu"), 6u);  // again after each save
  EXPECT_EQ(count(on.r.out, " change release detection settings? y/<n>"), 3u);
  for (const Planted& p : steps) {
    SCOPED_TRACE(p.id);
    std::vector<double> x;
    for (int v : reltest::step_series(p.first, p.n, p.step)) x.push_back(v / 100.0);
    const auto years = reltest::releases(x, p.first, 10, 25, 2, dyn, false);
    EXPECT_EQ(years, p.step ? std::vector<int>{p.step - 1} : std::vector<int>{});
    const std::string ps = read_file(on.d.file(std::string(p.id) + "_nowacki.plts"));
    ASSERT_EQ(ps.rfind("%!PS", 0), 0u);
    EXPECT_EQ(count(ps, "%%Page:"), 1u);
    EXPECT_NE(ps.find(reltest::first_row(years)), std::string::npos);
    if (years.empty()) {
      EXPECT_EQ(ps.find("Release dates: "), std::string::npos);
    }
    EXPECT_NE(ps.find(std::string(p.id) + " running mean growth series"), std::string::npos);
  }
  // no release reaches the report, the year table or the chronologies
  KorvelRun off({{"rel.rwl", step_file(steps)}}, {release_log("rel.rwl", 0)}, "\n");
  ASSERT_EQ(off.r.status, 0) << off.tail();
  for (const char* f : {"rel.rwl_tabs", "rel.rwl_crns"}) EXPECT_EQ(read_file(on.d.file(f)), read_file(off.d.file(f))) << f;
  EXPECT_EQ(read_file(on.d.file("rel.rwl_out")).find("Release"), std::string::npos);
  EXPECT_EQ(on.r.out.find("Release dates"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(PlainAndModified, ReleaseRun, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& i) { return i.param == 2 ? "plain" : "modified"; });

// The dialogue: 4, 51 and a word asked again, 5, 200 and 0 accepted, a rerun
// after every "y"; "n" at the menu of the second series ends the pages and
// questions of the data file; the next data file starts with its plots again.
TEST(ReleaseDialogue, TranscriptAndNoMorePlots) {
  const std::string answers = "c\ny\n4\n51\nfive\n5\n200\n0\nn\n"  // rel.rwl REL01
                              "c\ny\n10\n25\n2\ny\n"              // REL01 again
                              "c\nn\n"                            // REL01 done
                              "n\n"                               // REL02: no more plots
                              "c\nn\nc\nn\nc\nn\n\n";             // rel2.rwl: three pages
  KorvelRun on({{"rel.rwl", step_file(steps)}, {"rel2.rwl", step_file(steps)}},
         {release_log("rel.rwl", 2), release_log("rel2.rwl", 2)}, answers);
  ASSERT_EQ(on.r.status, 0) << on.tail();
  EXPECT_EQ(count(on.r.out, "plot options menu"), 4u + 3u);
  EXPECT_EQ(count(on.r.out, " change release detection settings? y/<n>"), 3u + 3u);
  auto q = [](const std::string& t) { return t + std::string(44 - t.size(), ' ') + "==> "; };
  const std::string want = "\n" + q(" change release detection settings? y/<n>") +
                           q(" running mean window width (5-50)") + q(" running mean window width (5-50)") +
                           q(" running mean window width (5-50)") + q(" running mean window width (5-50)") +
                           q(" percent growth change threshold (5-200)") + q(" standard error threshold (0-5)") +
                           q(" prefilter with 3-point binomial? y/<n>") + "\n\n               |*****";
  EXPECT_NE(on.r.out.find(want), std::string::npos);
  EXPECT_EQ(count(on.r.out, " running mean window width (5-50)"), 5u);
  EXPECT_EQ(count(on.r.out, " prefilter with 3-point binomial? y/<n>"), 2u);
}

// A series shorter than 2w + 4 years, one too short for a single growth
// change, and one with more than a hundred releases (blocks of 5 low and 5
// high years, w 5): no crash, no NaN, every release row on the page.
TEST(ReleaseBadInput, ShortSeriesAndManyReleases) {
  const auto many = reltest::block_series(1210, 5);
  const std::string data = tucson_series("SHORT", 1801, reltest::step_series(1801, 13, 1807)) +
                           tucson_series("TINY", 1801, reltest::step_series(1801, 8, 0)) +
                           tucson_series("MANY", 501, many);
  KorvelRun on({{"bad.rwl", data}}, {release_log("bad.rwl", 3, 5)}, "s\nc\nn\ns\nc\nn\ns\nc\nn\n\n");
  ASSERT_EQ(on.r.status, 0) << on.tail();
  EXPECT_TRUE(testing_support::finite_text(on.r.out));
  EXPECT_TRUE(testing_support::finite_text(read_file(on.d.file("bad.rwl_out"))));
  for (const char* id : {"SHORT", "TINY"}) {
    const std::string ps = read_file(on.d.file(std::string(id) + "_nowacki.plts"));
    EXPECT_NE(ps.find("%%Page:"), std::string::npos) << id;
  }
  EXPECT_NE(read_file(on.d.file("TINY_nowacki.plts")).find("Unable to display this plot"), std::string::npos);
  std::vector<double> x;
  for (int v : many) x.push_back(v / 100.0);
  const auto years = reltest::releases(x, 501, 5, 25, 2, 3, false);
  ASSERT_GT(years.size(), 100u);
  const std::string ps = read_file(on.d.file("MANY_nowacki.plts"));
  EXPECT_NE(ps.find(reltest::first_row(years)), std::string::npos);
  for (std::size_t r = 1; 10 * r < years.size(); ++r) {
    // a row beginning with a blank is drawn as it stands
    const std::string row = "(" + reltest::release_row(years, r) + ")";
    EXPECT_NE(ps.find(row), std::string::npos) << row;
  }
}

// The end of input at a release question ends the run with an error status
// (no crash, no question asked forever).
TEST(ReleaseBadInput, EndOfInputAtAQuestion) {
  for (const char* answers : {"c\ny\n5\n", "c\ny\n", "c\n", "c\ny\n5\n25\n2\n"}) {
    SCOPED_TRACE(answers);
    KorvelRun on({{"rel.rwl", step_file(steps)}}, {release_log("rel.rwl", 2)}, answers);
    EXPECT_NE(on.r.status, 0);
    EXPECT_LT(on.r.status, 128) << on.tail();
  }
}

}  // namespace
