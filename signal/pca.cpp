// pcfile, pca: principal components and varimax factors of the common period.
#include "signal/pca.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "kernel/consts.h"
#include "kernel/console.h"
#include "kernel/strings.h"
#include "kernel/crout.h"
#include "kernel/htdql.h"
#include "kernel/layout.h"
#include "kernel/matview.h"
#include "kernel/units.h"
#include "kernel/varimax.h"
#include "plots/loads1.h"
#include "state/logunits.h"

namespace signals {

using kernel::Layout;
using kernel::MatView;

namespace {

constexpr int reportcols = 10;  // components shown in the report
constexpr float retain = 1.0f;  // a component is retained from this eigenvalue on

const char* const kinds[4] = {"_pcloads_", "_pcscores_", "_vfloads_", "_vfscores_"};
const char* const tags[4] = {"raw", "trn", "det", "res"};

// No NaN or infinity reaches a report or file: the undefined mark instead.
float fin(float v) { return std::isfinite(v) ? v : kernel::undefined; }

std::vector<float> finite(std::span<const float> v) {
  std::vector<float> out(v.begin(), v.end());
  for (float& x : out) x = fin(x);
  return out;
}

std::vector<int> numbers(int count) {
  std::vector<int> k(static_cast<std::size_t>(std::max(count, 0)));
  for (int j = 1; j <= count; ++j) k[static_cast<std::size_t>(j - 1)] = j;
  return k;
}

// Row i of columns 1..cols of a.
std::vector<float> rowof(const MatView<float>& a, int i, int cols) {
  std::vector<float> v(static_cast<std::size_t>(cols));
  for (int j = 1; j <= cols; ++j) v[static_cast<std::size_t>(j - 1)] = fin(a(i, j));
  return v;
}

void openfile(const std::string& name) {
  if (!kernel::uopen(series::luaux, name, kernel::Open::fresh))
    kernel::stop_after_pause(" *** cannot create file " + name + " on unit " + std::to_string(series::luaux), kernel::exit_file);
}

// A loadings file: the eigenvalue line (principal components only), the
// variance fractions and their running sums, then one line per series.
void loadfile(const std::string& name, const float* eig, std::span<const float> frac, std::span<const float> cum,
              const std::vector<std::string>& ids, int n, const MatView<float>& a) {
  static const Layout leig("(t2,'eigenvalue',f7.3,999f8.3)");
  static const Layout lvar("(t2,'% variance',f7.3,999f8.3)");
  static const Layout lcum("(t2,'cumulative',f7.3,999f8.3)");
  static const Layout head("(' series_id   #',i3,999(5x,i3))");
  static const Layout row("(2x,a8,1000f8.3)");
  const int cols = static_cast<int>(frac.size());
  openfile(name);
  if (eig != nullptr) kernel::uwrite(series::luaux, leig, {std::span<const float>(finite({eig, frac.size()}))});
  kernel::uwrite(series::luaux, lvar, {std::span<const float>(finite(frac))});
  kernel::uwrite(series::luaux, lcum, {std::span<const float>(finite(cum))});
  const std::vector<int> k = numbers(cols);
  kernel::uwrite(series::luaux, head, {std::span<const int>(k)});
  for (int i = 1; i <= n; ++i) {
    const std::vector<float> v = rowof(a, i, cols);
    kernel::uwrite(series::luaux, row, {ids[static_cast<std::size_t>(i - 1)], std::span<const float>(v)});
  }
  kernel::uclose(series::luaux);
}

// A scores file: one line per year of the period, columns 1..cols of s.
void scorefile(const std::string& name, const MatView<float>& s, int first, int nyr, int cols) {
  static const Layout head("('  year  #',i4,999(5x,i3))");
  static const Layout row("(i6,1000f8.3)");
  openfile(name);
  const std::vector<int> k = numbers(cols);
  kernel::uwrite(series::luaux, head, {std::span<const int>(k)});
  for (int i = 1; i <= nyr; ++i) {
    const std::vector<float> v = rowof(s, i, cols);
    kernel::uwrite(series::luaux, row, {first + i - 1, std::span<const float>(v)});
  }
  kernel::uclose(series::luaux);
}

std::vector<float> running(std::span<const float> f) {
  std::vector<float> c(f.size());
  float s = 0;
  for (std::size_t j = 0; j < f.size(); ++j) c[j] = s += f[j];
  return c;
}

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

// One plot set by the page rule: pages of four components while 4(p+1) < m,
// the first always; a position is filled when its component (4p + j) is
// below `exist`.  Loadings (set 0, 2): column k of `a` (n rows); scores (set
// 1, 3): column k of `a` (nyr rows).  frac(k) gives the panel percentage.
// "n" on any page lowers plotsw, which stops the later sets only.
void plotset(int set, const MatView<float>& a, int rows, int exist, int m, const std::vector<float>& pct,
             const std::string& datafile, const int* period, int& plotsw, int level) {
  const bool loads = set == 0 || set == 2;
  const int tkind = set < 2 ? 1 : 2;
  const std::string title = caption(set, level);
  const int comp[4] = {1, 2, 3, 4};
  std::vector<float> page(static_cast<std::size_t>(rows) * 4);
  for (int p = 0; p == 0 || 4 * p < m; ++p) {
    std::fill(page.begin(), page.end(), 0.0f);
    float ppct[4] = {};
    int npc = 0;
    for (int j = 1; j <= 4; ++j) {
      const int k = 4 * p + j;
      if (k > exist) continue;
      ++npc;
      ppct[j - 1] = pct[static_cast<std::size_t>(k - 1)];
      for (int i = 1; i <= rows; ++i) page[static_cast<std::size_t>((j - 1) * rows + i - 1)] = fin(a(i, k));
    }
    if (loads)
      plots::loads1(page.data(), rows, npc, datafile, title, plotsw, rows, tkind, ppct, tkind, comp);
    else
      plots::scores1(page.data(), period, npc, datafile, title, plotsw, rows, 4, ppct, level, tkind, comp);
  }
}

bool loadplots(int plotsw) { return plotsw == 2 || plotsw == 3; }
bool scoreplots(int plotsw) { return plotsw == 3; }

}  // namespace

std::string pcfile(const std::string& datafile, int kind, int level) {
  const std::string base = kernel::trimmed(datafile);
  // a level outside 1-4 leaves the level's tag out
  const std::string tag = level >= 1 && level <= 4 ? tags[level - 1] : "";
  return base + kinds[kind] + tag;
}

Pcainfo pca(float* x, float* work1, float* work2, float* work3, float* eig, float* wv, const std::string& datafile,
            const std::vector<std::string>& ids, int n, const int* period, float* r, int& plotsw, int level,
            int ldr, int ldx, int maxpc, int unit) {
  static const Layout pchead(
      "(/t2,'|----------- all series common period principal components analysis -----------|'"
      "/t2,'|--------- refer to saved output files for complete tabulated results ---------|'"
      "//t14,'ev #1  ev #2  ev #3  ev #4  ev #5  ev #6  ev #7  ','ev #8  ev #9  ev#10')");
  static const Layout leig("(t2,'eigenvalue:',f6.3,9f7.3)");
  static const Layout lvar("(t2,'% variance:',f6.3,9f7.3)");
  static const Layout lcum("(t2,'cumulative:',f6.3,9f7.3)");
  static const Layout eghead(
      "(/t14,'|---------------------- eigenvector loadings ','----------------------|'"
      "/t2,'series id   eg_#1  eg_#2  eg_#3  eg_#4  eg_#5  ','eg_#6  eg_#7  eg_#8  eg_#9  eg#10')");
  static const Layout lrow("(t3,a8,1x,10f7.3)");
  static const Layout novf("(/t16,'only 1 eigenvalue >1, no varimax ','rotation performed')");
  static const Layout vfhead(
      "(/t2,'|--------- all series common period varimax factor rotation - ev>1.0) ---------|'"
      "/t2,'|--------- refer to saved output files for complete tabulated results ---------|'"
      "//t14,'vf #1  vf #2  vf #3  vf #4  vf #5  vf #6  vf #7  ','vf #8  vf #9  vf#10')");
  static const Layout vlhead("(/t14,'|--------------------- varimax factor loadings ','--------------------|')");
  static const Layout vlcols(
      "(t2,'series id   vl_#1  vl_#2  vl_#3  vl_#4  vl_#5  ','vl_#6  vl_#7  vl_#8  vl_#9  vl#10')");
  static const Layout failed("(/t10,'*** principal components could not be computed: ',"
                             "'the eigenvector computation did not converge ***')");
  Pcainfo info;
  const int first = period[0];
  const int nyr = period[1] - period[0] + 1;
  const MatView<float> xs{x, ldx, n};
  const MatView<float> rm{r, ldr, n};

  // 1. the private copy of the standardized values
  std::vector<float> z0(static_cast<std::size_t>(nyr) * static_cast<std::size_t>(n));
  const MatView<float> zc{z0.data(), nyr, n};
  for (int k = 1; k <= n; ++k)
    for (int i = 1; i <= nyr; ++i) zc(i, k) = xs(i, k);

  // 2.-3. eigenpairs, the sign rule on the first c
  int c = std::min(maxpc, n);
  if (!kernel::htdql(n, ldr, eig, wv, r)) {
    kernel::say(kernel::htdql_failure_line);
    kernel::uwrite(unit, failed);
    return info;
  }
  info.ok = true;
  std::vector<int> sgn(static_cast<std::size_t>(n));
  kernel::gmas(r, n, c, ldr, sgn.data());

  // 4. a period of nyr years supports nyr - 1 components
  const int k = std::min(nyr - 1, c);
  if (k < c) {
    float s = 0;
    for (int i = 0; i < k; ++i) s += eig[i];
    const float mean = s / static_cast<float>(k);
    for (int i = 0; i < k; ++i) eig[i] = ((eig[i] / mean) * static_cast<float>(k)) / static_cast<float>(c);
    c = k;
  }
  info.c = c;

  // 5. fractions, retained count
  float total = 0;
  for (int i = 0; i < c; ++i) total += eig[i];
  std::vector<float> frac(static_cast<std::size_t>(c));
  int m = 0;
  for (int i = 0; i < c; ++i) {
    frac[static_cast<std::size_t>(i)] = eig[i] / total;
    if (eig[i] >= retain) ++m;
  }
  m = std::min(m, maxpc);
  info.m = m;
  const std::vector<float> cum = running(frac);

  // 6. the report, principal-component part
  const std::size_t shown = static_cast<std::size_t>(std::min(reportcols, c));
  const std::vector<float> eigs = finite({eig, static_cast<std::size_t>(c)});
  kernel::uwrite(unit, pchead);
  kernel::uwrite(unit, leig, {std::span<const float>(eigs.data(), shown)});
  kernel::uwrite(unit, lvar, {std::span<const float>(finite(frac).data(), shown)});
  kernel::uwrite(unit, lcum, {std::span<const float>(finite(cum).data(), shown)});
  kernel::uwrite(unit, eghead);
  for (int i = 1; i <= n; ++i) {
    const std::vector<float> v = rowof(rm, i, static_cast<int>(shown));
    kernel::uwrite(unit, lrow, {ids[static_cast<std::size_t>(i - 1)], std::span<const float>(v)});
  }

  // 7. the loadings file; 8. their plots
  loadfile(pcfile(datafile, 0, level), eigs.data(), frac, cum, ids, n, rm);
  std::vector<float> pct(static_cast<std::size_t>(c));
  for (int j = 1; j <= c; ++j) pct[static_cast<std::size_t>(j - 1)] = 100.0f * eigs[static_cast<std::size_t>(j - 1)] / static_cast<float>(c);
  if (loadplots(plotsw)) plotset(0, rm, n, c, m, pct, datafile, period, plotsw, level);

  // 9. scores: all c of a year first, then they replace its row
  for (int i = 1; i <= nyr; ++i) {
    for (int j = 1; j <= c; ++j) {
      float s = 0;
      for (int l = 1; l <= n; ++l) s += rm(l, j) * xs(i, l);
      wv[j - 1] = s;
    }
    for (int j = 1; j <= c; ++j) xs(i, j) = wv[j - 1];
  }
  scorefile(pcfile(datafile, 1, level), xs, first, nyr, c);
  // the plotted scores are scaled by their eigenvalue's square root (none: 0)
  if (scoreplots(plotsw)) {
    for (int j = 1; j <= c; ++j) {
      const float e = eig[j - 1];
      for (int i = 1; i <= nyr; ++i) xs(i, j) = e > 0 ? xs(i, j) / std::sqrt(e) : 0.0f;
    }
    plotset(1, xs, nyr, c, m, pct, datafile, period, plotsw, level);
  }

  // 10. varimax of the retained components
  if (m < 2) {
    kernel::uwrite(unit, novf);
    return info;
  }
  kernel::uwrite(unit, vfhead);
  for (int j = 1; j <= m; ++j) {
    const float scale = std::sqrt(eig[j - 1]);
    for (int i = 1; i <= n; ++i) rm(i, j) *= scale;
  }
  kernel::varimax(r, n, m, work1, work2, eig, wv, ldr, &info.sweeps);
  const MatView<float> a{work1, ldr, m};
  kernel::gmas(work1, n, m, ldr, sgn.data());
  const std::vector<float> vfrac = finite({eig, static_cast<std::size_t>(m)});
  const std::vector<float> vcum = running(vfrac);

  // 11. the rest of the report, the varimax loadings file
  kernel::uwrite(unit, lvar, {std::span<const float>(vfrac)});
  kernel::uwrite(unit, lcum, {std::span<const float>(vcum)});
  kernel::uwrite(unit, vlhead);
  for (int i = 1; i <= n; ++i) {
    if (i == 1 || i % 20 == 0) kernel::uwrite(unit, vlcols);
    const std::vector<float> v = rowof(a, i, std::min(reportcols, m));
    kernel::uwrite(unit, lrow, {ids[static_cast<std::size_t>(i - 1)], std::span<const float>(v)});
  }
  loadfile(pcfile(datafile, 2, level), nullptr, vfrac, vcum, ids, n, a);
  std::vector<float> vpct(vfrac);
  for (float& v : vpct) v *= 100.0f;
  if (loadplots(plotsw)) plotset(2, a, n, m, m, vpct, datafile, period, plotsw, level);

  // 12. factor scores: C = A'A inverted, B = A C^-1, scores = z0 B
  const MatView<float> cm{work3, ldr, m};
  for (int p = 1; p <= m; ++p)
    for (int q = 1; q <= m; ++q) {
      double s = 0;
      for (int i = 1; i <= n; ++i) s += static_cast<double>(a(i, p)) * a(i, q);
      cm(p, q) = static_cast<float>(s);
    }
  float det = 0;
  int ierr = 0;
  kernel::crout(work3, m, det, ldr, ierr);
  if (ierr != 0) {
    kernel::pause(kernel::crout_failure(ierr));
    return info;
  }
  const MatView<float> b{work2, ldr, m};
  for (int l = 1; l <= n; ++l)
    for (int j = 1; j <= m; ++j) {
      double s = 0;
      for (int p = 1; p <= m; ++p) s += static_cast<double>(a(l, p)) * cm(p, j);
      b(l, j) = static_cast<float>(s);
    }
  for (int i = 1; i <= nyr; ++i)
    for (int j = 1; j <= m; ++j) {
      double s = 0;
      for (int l = 1; l <= n; ++l) s += static_cast<double>(zc(i, l)) * b(l, j);
      xs(i, j) = static_cast<float>(s);
    }
  // the columns after the m-th read as zero
  for (int j = m + 1; j <= c; ++j)
    for (int i = 1; i <= nyr; ++i) xs(i, j) = 0;
  scorefile(pcfile(datafile, 3, level), xs, first, nyr, m);
  info.scores = true;
  if (scoreplots(plotsw)) plotset(3, xs, nyr, m, m, vpct, datafile, period, plotsw, level);
  return info;
}

}  // namespace signals
