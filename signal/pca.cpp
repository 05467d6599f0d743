// pcfile, pca: principal components and varimax factors of the common period.
#include "signal/pca.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "kernel/consts.h"
#include "kernel/strings.h"
#include "kernel/crout.h"
#include "kernel/htdql.h"
#include "kernel/matview.h"
#include "kernel/varimax.h"

namespace signals {

using kernel::MatView;

namespace {

constexpr float retain = 1.0f;  // a component is retained from this eigenvalue on

const char* const kinds[4] = {"_pcloads_", "_pcscores_", "_vfloads_", "_vfscores_"};
const char* const tags[4] = {"raw", "trn", "det", "res"};

// No NaN or infinity reaches a report or file: the undefined mark instead.
std::vector<float> finite(std::span<const float> v) {
  std::vector<float> out(v.begin(), v.end());
  for (float& x : out) x = std::isfinite(x) ? x : kernel::undefined;
  return out;
}

std::vector<float> running(std::span<const float> f) {
  std::vector<float> c(f.size());
  float s = 0;
  for (std::size_t j = 0; j < f.size(); ++j) c[j] = s += f[j];
  return c;
}

// Rows 1..rows of columns 1..cols of a.
Colmat copy(const MatView<const float>& a, int rows, int cols) {
  Colmat out(rows, cols);
  for (int j = 1; j <= cols; ++j)
    for (int i = 1; i <= rows; ++i) out.view()(i, j) = a(i, j);
  return out;
}

// The varimax rotation of the m retained components (their loadings in rm
// scaled by the square root of their eigenvalue) and the factor scores:
// C = A'A inverted, B = A C^-1, scores = z B.
void varimax_part(Pcaresult& res, const MatView<const float>& zc, const MatView<float>& rm, float* eig, float* wv,
                  std::vector<int>& sgn) {
  const int n = rm.cols, m = res.info.m, nyr = zc.ld, ldr = rm.ld;
  const int pcs = std::min(res.info.c, n);
  std::vector<float> work1(static_cast<std::size_t>(ldr) * static_cast<std::size_t>(std::max(pcs, m)));
  std::vector<float> work2(work1.size()), work3(work1.size());
  for (int j = 1; j <= m; ++j) {
    const float scale = std::sqrt(eig[j - 1]);
    for (int i = 1; i <= n; ++i) rm(i, j) *= scale;
  }
  kernel::varimax(rm.p, n, m, work1.data(), work2.data(), eig, wv, ldr, &res.info.sweeps);
  const MatView<float> a{work1.data(), ldr, m};
  kernel::gmas(work1.data(), n, m, ldr, sgn.data());
  res.vfrac = finite({eig, static_cast<std::size_t>(m)});
  res.vcum = running(res.vfrac);
  res.vloads = copy(a, n, m);

  const MatView<float> cm{work3.data(), ldr, m};
  for (int p = 1; p <= m; ++p)
    for (int q = 1; q <= m; ++q) {
      double s = 0;
      for (int i = 1; i <= n; ++i) s += static_cast<double>(a(i, p)) * a(i, q);
      cm(p, q) = static_cast<float>(s);
    }
  float det = 0;
  int ierr = 0;
  kernel::crout(work3.data(), m, det, ldr, ierr);
  if (ierr != 0) {
    res.info.crout_ierr = ierr;
    return;
  }
  const MatView<float> b{work2.data(), ldr, m};
  for (int l = 1; l <= n; ++l)
    for (int j = 1; j <= m; ++j) {
      double s = 0;
      for (int p = 1; p <= m; ++p) s += static_cast<double>(a(l, p)) * cm(p, j);
      b(l, j) = static_cast<float>(s);
    }
  res.vscores = Colmat(nyr, m);
  const MatView<float> vs = res.vscores.view();
  for (int i = 1; i <= nyr; ++i)
    for (int j = 1; j <= m; ++j) {
      double s = 0;
      for (int l = 1; l <= n; ++l) s += static_cast<double>(zc(i, l)) * b(l, j);
      vs(i, j) = static_cast<float>(s);
    }
  res.info.scores = true;
}

}  // namespace

std::string pcfile(const std::string& datafile, int kind, int level) {
  const std::string base = kernel::trimmed(datafile);
  // a level outside 1-4 leaves the level's tag out
  const std::string tag = level >= 1 && level <= 4 ? tags[level - 1] : "";
  return base + kinds[kind] + tag;
}

Pcaresult pca(const kernel::MatView<float>& x, const kernel::MatView<float>& r, float* eig, float* wv, int maxpc) {
  Pcaresult res;
  Pcainfo& info = res.info;
  const int n = x.cols, nyr = x.ld, ldr = r.ld;
  const MatView<float>& xs = x;
  const MatView<float>& rm = r;

  // 1. the private copy of the standardized values
  Colmat zc(nyr, n);
  for (int k = 1; k <= n; ++k)
    for (int i = 1; i <= nyr; ++i) zc.view()(i, k) = xs(i, k);

  // 2.-3. eigenpairs, the sign rule on the first c
  int c = std::min(maxpc, n);
  if (!kernel::htdql(n, ldr, eig, wv, r.p)) return res;
  info.ok = true;
  std::vector<int> sgn(static_cast<std::size_t>(n));
  kernel::gmas(r.p, n, c, ldr, sgn.data());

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
  res.eig.assign(eig, eig + c);
  res.frac.resize(static_cast<std::size_t>(c));
  int m = 0;
  for (int i = 0; i < c; ++i) {
    res.frac[static_cast<std::size_t>(i)] = eig[i] / total;
    if (eig[i] >= retain) ++m;
  }
  m = std::min(m, maxpc);
  info.m = m;
  res.cum = running(res.frac);
  res.loads = copy(rm, n, c);

  // 6. scores: all c of a year first, then they replace its row
  for (int i = 1; i <= nyr; ++i) {
    for (int j = 1; j <= c; ++j) {
      float s = 0;
      for (int l = 1; l <= n; ++l) s += rm(l, j) * xs(i, l);
      wv[j - 1] = s;
    }
    for (int j = 1; j <= c; ++j) xs(i, j) = wv[j - 1];
  }
  res.pcscores = copy(xs, nyr, c);
  if (m < 2) return res;
  varimax_part(res, zc.view(), rm, eig, wv, sgn);
  return res;
}

}  // namespace signals
