// The plot pages of pca: four components to a page while four times the
// page number is below the retained count, the loadings sets at sumplots 2
// and 3, the scores sets at 3, and "n" ending the later sets only.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plots/fixture.h"
#include "signal/pcaplots.h"

namespace {

class PcaPlots : public plots_test::PlotTest {
 protected:
  // Nine uncorrelated series over 20 years: every eigenvalue is 1, so all
  // nine components are retained (three pages to a set).
  int run(int plotsw, const std::string& script) {
    constexpr int n = 9, nyr = 20;
    std::vector<float> r(n * n, 0.0f), z(nyr * n), eig(n), wv(n);
    for (int i = 0; i < n; ++i) r[static_cast<std::size_t>(i * n + i)] = 1.0f;
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < nyr; ++i) z[static_cast<std::size_t>(k * nyr + i)] = std::sin(static_cast<float>((k + 1) * (i + 1)));
    answers(script);
    const signals::Pcaresult res = signals::pca({z.data(), nyr, n}, {r.data(), n, n}, eig.data(), wv.data(),
                                                signals::pca_maxpc);
    const signals::Pcainfo& info = res.info;
    signals::pca_plots(res, dir.file("site.rwl"), 1901, 1900 + nyr, plotsw, 1, false);
    EXPECT_EQ(info.m, 9);
    EXPECT_TRUE(info.scores);
    return plotsw;
  }
  std::size_t menus() {
    const std::string c = console();
    std::size_t k = 0;
    for (auto p = c.find("plot options menu"); p != std::string::npos; p = c.find("plot options menu", p + 1)) ++k;
    return k;
  }
  // The panel labels of every page drawn, in order.
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const auto& c : of("lab"))
      if (c.text[2].rfind("PC_", 0) == 0 || c.text[2].rfind("VF_", 0) == 0) out.push_back(c.text[2]);
      else if (c.text[1].rfind("PC_", 0) == 0 || c.text[1].rfind("VF_", 0) == 0) out.push_back(c.text[1]);
    return out;
  }
};

TEST_F(PcaPlots, SetsAndPagesBySumplots) {
  struct Case {
    int plotsw;
    std::size_t menus;
  };
  std::string script;
  for (int k = 0; k < 12; ++k) script += "c\n";
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 6}, Case{3, 12}}) {
    SCOPED_TRACE(c.plotsw);
    const std::size_t before = menus();
    EXPECT_EQ(run(c.plotsw, script), c.plotsw);
    EXPECT_EQ(menus() - before, c.menus);
  }
}

TEST_F(PcaPlots, ThreePagesOfFourEachAndTheirLabels) {
  run(2, "c\nc\nc\nc\nc\nc\n");
  EXPECT_EQ(menus(), 6u);
  const std::vector<std::string> l = labels();
  // one screen pass per page: 6 pages of 4 panels
  ASSERT_EQ(l.size(), 24u);
  // principal components: positions 1-4 on every page, 100/9 % each, the
  // fourth position of the last page (component 12) empty
  EXPECT_EQ(l[0], "PC_1  11.1%");
  EXPECT_EQ(l[8], "PC_1  11.1%");
  EXPECT_EQ(l[11], "PC_4   0.0%");
  // varimax factors: each holds a ninth of the variance
  EXPECT_EQ(l[12], "VF_1  11.1%");
  EXPECT_EQ(l[23], "VF_4   0.0%");
}

TEST_F(PcaPlots, NoMorePlotsFinishesTheSetOnly) {
  const int sw = run(3, "n\nc\nc\n");
  EXPECT_EQ(sw, 0);
  EXPECT_EQ(menus(), 3u);  // the rest of the loadings pages, no scores, no varimax pages
}

}  // namespace
