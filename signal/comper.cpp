// comper, snr, sss, reff: the common-period analysis.
#include "signal/comper.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "kernel/consts.h"
#include "kernel/mfs.h"
#include "kernel/moment.h"
#include "signal/paircor.h"
#include "signal/runr.h"

namespace signals {

using kernel::MatView;

namespace {

// A quotient whose denominator is zero, or that is not finite, is undefined.
float ratio(float num, float den) {
  if (den == 0.0f) return kernel::undefined;
  const float q = num / den;
  return std::isfinite(q) ? q : kernel::undefined;
}

// The period's values of series i (only asked of series that cover it).
const float* period_of(const Seriesset& s, Period per, int i) { return &s.x(per.first - s.iyr(s.nser + 1, 1) + 1, i); }

// The series used: those that cover the period and are not constant over
// it, their statistics in the rows of st and in rows, their standardized
// values (len rows by the series used) in z.
std::vector<int> select_series(const Seriesset& s, Period per, const MatView<float>& st, Comperinfo& info,
                               std::vector<float>& z) {
  const int len = per.years();
  std::vector<int> used;  // store number of each series used
  for (int i = 1; i <= s.nser; ++i) {
    const int n = std::min(s.iyr(i, 2), per.last) - std::max(s.iyr(i, 1), per.first) + 1;
    if (n < len) continue;
    const float* v = period_of(s, per, i);
    const std::span<const float> vals(v, static_cast<std::size_t>(len));
    float ave = 0, adev = 0, sd = 0, var = 0, skew = 0, kurt = 0, sens = 0, ac1 = 0;
    kernel::moment(vals, len, ave, adev, sd, var, skew, kurt, sens, ac1);
    Cprow row;
    row.series = i;
    if (!(sd > 0) || std::all_of(vals.begin(), vals.end(), [&](float a) { return a == v[0]; })) {
      // no spread, no correlation: the series stays out of the analysis
      row.flat = true;
      info.rows.push_back(row);
      continue;
    }
    used.push_back(i);
    const int k = static_cast<int>(used.size());
    for (int t = 0; t < len; ++t) z.push_back((v[t] - ave) / sd);
    row.stats = {static_cast<float>(len), ave, sd, skew, kurt, sens, ac1};
    const auto stats = kernel::vec(row.stats);
    for (int c = 1; c <= series::serstat_shown; ++c) st(k, c) = stats(c);
    info.rows.push_back(row);
  }
  return used;
}

// The eight summary rows over the N rows of columns 1-7 of st (each column
// left sorted).
void summarize(const MatView<float>& st, int n, Comperinfo& info) {
  for (int c = 1; c <= series::serstat_shown; ++c) {
    std::span<float> col(&st(1, c), static_cast<std::size_t>(n));
    float ave = 0, adev = 0, sd = 0, var = 0, skew = 0, kurt = 0, sens = 0, ac1 = 0;
    kernel::moment(col, n, ave, adev, sd, var, skew, kurt, sens, ac1);
    float med = 0, uh = 0, lh = 0, hs = 0, lo = 0, hi = 0;
    kernel::mfs(col, n, med, uh, lh, hs, lo, hi);
    const float v[8] = {ave, sd, med, hs, lo, lh, uh, hi};
    for (std::size_t k = 0; k < 8; ++k) kernel::vec(info.summary[k])(c) = v[k];
  }
}

// The correlations of all pairs of the series used (store numbers in
// used) into the matrix rm, the all-series summary and the tree classes.
void correlate(const Seriesset& s, Period per, const std::vector<int>& used, const MatView<float>& rm,
               Comperinfo& info) {
  const int nn = static_cast<int>(used.size()), len = per.years();
  const auto at = kernel::vec(used);
  for (int a = 1; a <= nn; ++a) rm(a, a) = 1.0f;
  std::vector<int> cpas;
  for (int i : used) cpas.push_back(s.iyr(i, 10));
  const auto cpa = kernel::vec(cpas);
  // every series used covers the period: one block of them all, up to
  // blockcap values (past it each pair is correlated on its own, the same r)
  constexpr std::size_t blockcap = std::size_t{4} << 20;
  const bool inblock = static_cast<std::size_t>(len) * static_cast<std::size_t>(nn) <= blockcap;
  Yearblock blk;
  if (inblock) {
    std::vector<const float*> starts;
    for (int i : used) starts.push_back(period_of(s, per, i));
    yearblock(blk, starts.data(), nn, len);
  }
  std::vector<float> sxys(static_cast<std::size_t>(nn));
  const auto sxy = kernel::vec(sxys);
  const auto st = kernel::vec(blk.st);
  for (int a = 1; a <= nn - 1; ++a) {
    const int i = at(a);
    if (inblock) blockcross(blk, a - 1, sxy.data());
    for (int b = a + 1; b <= nn; ++b) {
      const int j = at(b);
      float c = 0;
      if (inblock) {
        const Devstat& sa = st(a);
        const Devstat& sb = st(b);
        if (sa.flat || sb.flat) continue;  // never: constant series are out
        c = pairr(sxy(b), sa.ss, sb.ss);
      } else if (!paircor(period_of(s, per, i), period_of(s, per, j), len, c)) {
        continue;  // never: constant series are out
      }
      rm(a, b) = rm(b, a) = c;
      corsum_add(info.all, c, i, j, len);
      tree_add(info.trees, cpa(a), cpa(b), c, i, j, len);
    }
  }
  tree_count(info.trees, cpas);
}

// The final signal measures from the correlation classes.
void measures(Comperinfo& info) {
  const int nn = info.nused;
  info.allstats = corstats(info.all);
  info.within = classrbar(info.trees.within);
  info.between = classrbar(info.trees.between);
  info.nwithin = info.within.n;
  info.nbetween = info.between.n;
  const float rr = info.allstats.mean;
  info.ncorr = info.all.n;
  info.rbar = rr;
  info.sdbt = info.between.sd;
  info.eps = eps(rr, static_cast<float>(nn));
  info.snr = snr(rr, nn);
  if (info.nwithin > 0) {
    info.ceff = info.trees.ceff;
    info.reff = reff(info.between.rbar, info.within.rbar, info.trees.ceff);
  } else {
    info.reff = info.between.rbar;
  }
  info.sss.resize(static_cast<std::size_t>(nn));
  info.epsi.resize(static_cast<std::size_t>(nn));
  const auto sssv = kernel::vec(info.sss), epsv = kernel::vec(info.epsi);
  for (int i = 1; i <= nn; ++i) {
    const float v = sss(rr, nn, i);
    sssv(i) = v;
    const bool undef = v == kernel::undefined || info.eps == kernel::undefined;
    epsv(i) = undef ? kernel::undefined : v * info.eps;
  }
}

}  // namespace

float snr(float r, int n) { return ratio(static_cast<float>(n) * r, 1.0f - r); }

float sss(float r, int n, int i) {
  const float fn = static_cast<float>(n), fi = static_cast<float>(i);
  return ratio(fi * (1.0f + (fn - 1.0f) * r), fn * (1.0f + (fi - 1.0f) * r));
}

float reff(float rbt, float rwt, float ceff) {
  if (ceff == 0.0f) return kernel::undefined;
  return ratio(rbt, (1.0f - rwt) / ceff + rwt);
}

Comperinfo comper(const Seriesset& s, Period per, const MatView<float>& serstats) {
  Comperinfo info;
  // 1. selection and statistics of the series
  if (s.nser < 2) return info;
  const int len = per.years();
  if (len < 2) {
    info.status = Cpstatus::tooshort;
    return info;
  }
  std::vector<float> z;  // standardized values, len rows by the series used
  const std::vector<int> used = select_series(s, per, serstats, info, z);
  const int nn = static_cast<int>(used.size());
  info.nused = nn;
  const auto ids = kernel::vec(s.ids);
  for (int i : used) info.used.push_back(ids(i));
  if (nn < 2) {
    info.status = nn == 0 ? Cpstatus::none : Cpstatus::one;
    return info;
  }
  info.status = Cpstatus::done;

  // 2. summary of the series statistics
  summarize(serstats, nn, info);

  // 3. all-series correlations, filed by tree as well
  std::vector<float> r(static_cast<std::size_t>(nn) * static_cast<std::size_t>(nn), 0.0f);
  const MatView<float> rm{r.data(), nn, nn};
  correlate(s, per, used, rm, info);

  // 4. principal components (pca overwrites r, z and columns 8, 9)
  info.pcares = pca({z.data(), len, nn}, rm, &serstats(1, 8), &serstats(1, 9), pca_maxpc);
  info.pca = info.pcares.info.ok;
  info.c = info.pcares.info.c;
  info.m = info.pcares.info.m;
  info.sweeps = info.pcares.info.sweeps;

  // 5. the signal measures
  measures(info);
  return info;
}

}  // namespace signals
