// pca_plots: the loadings and scores pages of pca.
#include "signal/pcaplots.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/consts.h"
#include "plots/loads1.h"

namespace signals {

using kernel::MatView;

namespace {

// No NaN or infinity reaches a page: the undefined mark instead.
float fin(float v) { return std::isfinite(v) ? v : kernel::undefined; }

// The captions of the four plot sets (pc loadings, pc scores, varimax
// loadings, varimax scores) by level.
std::string caption(int set, int level) {
  static const char* const what[4] = {"raw measurements", "transformed data", "detrended indices", "residual indices"};
  static const char* const tail[4] = {" common period principal components", " common period pc scores",
                                      " common period varimax factors", " common period varimax scores"};
  const std::string w = level >= 1 && level <= 4 ? what[level - 1] : "";
  std::string c = (set == 0 || set == 2 ? " " : "") + w + tail[set];
  c.resize(65, ' ');
  return c;
}

// What every set of one analysis shares.
struct Setctx {
  const std::string& datafile;
  int period[2];
  int m;  // retained components: the page count
  int level;
  bool batch;
};

// One plot set by the page rule: pages of four components while 4(p+1) < m,
// the first always; a position is filled when its component (4p + j) is
// not above `exist`.  Loadings (set 0, 2): column k of `a` over the series;
// scores (set 1, 3): column k of `a` over the years.  pct(k) gives the
// panel percentage.  "n" on any page lowers plotsw, which stops the later
// sets only.
void plotset(int set, const MatView<const float>& a, int exist, kernel::VecView<const float> pct, const Setctx& x,
             int& plotsw) {
  const bool loads = set == 0 || set == 2;
  const int tkind = set < 2 ? 1 : 2;
  const int rows = a.ld;
  const std::string title = caption(set, x.level);
  const int comp[4] = {1, 2, 3, 4};
  std::vector<float> page(static_cast<std::size_t>(rows) * 4);
  const MatView<float> pg{page.data(), rows, 4};
  for (int p = 0; p == 0 || 4 * p < x.m; ++p) {
    std::fill(page.begin(), page.end(), 0.0f);
    float ppct[4] = {};
    int npc = 0;
    for (int j = 1; j <= 4; ++j) {
      const int k = 4 * p + j;
      if (k > exist) continue;
      ++npc;
      ppct[j - 1] = pct(k);
      for (int i = 1; i <= rows; ++i) pg(i, j) = fin(a(i, k));
    }
    if (loads)
      plots::loads1(page.data(), rows, npc, x.datafile, title, plotsw, rows, tkind, ppct, tkind, comp, x.batch);
    else
      plots::scores1(page.data(), x.period, npc, x.datafile, title, plotsw, rows, 4, ppct, x.level, tkind, comp, x.batch);
  }
}

bool loadplots(int plotsw) { return plotsw == 2 || plotsw == 3; }
bool scoreplots(int plotsw) { return plotsw == 3; }

}  // namespace

void pca_plots(const Pcaresult& res, const std::string& datafile, int first, int last, int& plotsw, int level,
               bool batch) {
  const Pcainfo& info = res.info;
  if (!info.ok) return;
  const int c = info.c, m = info.m;
  const Setctx x{datafile, {first, last}, m, level, batch};
  std::vector<float> pcts(static_cast<std::size_t>(c));
  const auto pct = kernel::vec(pcts);
  const auto eig = kernel::vec(res.eig);
  for (int j = 1; j <= c; ++j) pct(j) = 100.0f * fin(eig(j)) / static_cast<float>(c);
  if (loadplots(plotsw)) plotset(0, res.loads.view(), c, pct, x, plotsw);
  // the plotted scores are scaled by their eigenvalue's square root (none: 0)
  if (scoreplots(plotsw)) {
    Colmat s = res.pcscores;
    const MatView<float> sv = s.view();
    for (int j = 1; j <= c; ++j) {
      const float e = eig(j);
      for (int i = 1; i <= s.rows; ++i) sv(i, j) = e > 0 ? sv(i, j) / std::sqrt(e) : 0.0f;
    }
    plotset(1, s.view(), c, pct, x, plotsw);
  }
  if (m < 2) return;
  std::vector<float> vpct(res.vfrac);
  for (float& v : vpct) v *= 100.0f;
  if (loadplots(plotsw)) plotset(2, res.vloads.view(), m, kernel::vec(vpct), x, plotsw);
  if (info.scores && scoreplots(plotsw)) plotset(3, res.vscores.view(), m, kernel::vec(vpct), x, plotsw);
}

}  // namespace signals
