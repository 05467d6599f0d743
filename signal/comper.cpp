// comper, snr, sss, reff: the common-period analysis.
#include "signal/comper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/matview.h"
#include "kernel/mfs.h"
#include "kernel/moment.h"
#include "kernel/units.h"
#include "signal/corsum.h"
#include "signal/paircor.h"
#include "signal/pca.h"
#include "signal/runr.h"
#include "signal/wtcpa.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "state/store.h"

namespace signals {

using kernel::Layout;
using kernel::MatView;

namespace {

constexpr int ssscols = 12;  // values to a line of the sss and eps tables

// A quotient whose denominator is zero, or that is not finite, is undefined.
float ratio(float num, float den) {
  if (den == 0.0f) return kernel::undefined;
  const float q = num / den;
  return std::isfinite(q) ? q : kernel::undefined;
}

// The eight summary rows over the N rows of columns 1-7 of serstats.
void summary(int unit, const MatView<float>& st, int n) {
  static const Layout head("(/t2,'|------------ summary of common period ', 'tree-ring series statistics ------------|'/)");
  static const Layout cols("(t33,'year    mean   stdev   skew   kurt   sens   ', 'ac(1)')");
  static const std::array<Layout, 8> rows = {
      Layout("(t2,'arithmetic mean',t33,i4,2f8.3,3f7.3,f8.3)"),
      Layout("(t2,'standard deviation',t33,i4,2f8.3,3f7.3,f8.3)"),
      Layout("(t2,'median (50th quantile)',t33,i4,2f8.3,3f7.3, f8.3)"),
      Layout("(t2,'interquartile range',t33,i4,2f8.3,3f7.3,f8.3)"),
      Layout("(t2,'minimum value',t33,i4,2f8.3,3f7.3,f8.3)"),
      Layout("(t2,'lower hinge (25th quantile)',t33,i4,2f8.3, 3f7.3,f8.3)"),
      Layout("(t2,'upper hinge (75th quantile)',t33,i4,2f8.3, 3f7.3,f8.3)"),
      Layout("(t2,'maximum value',t33,i4,2f8.3,3f7.3,f8.3)")};
  // v[row][col]: row 0 mean, 1 sd, 2 median, 3 H-spread, 4 min, 5 lower, 6 upper hinge, 7 max
  std::array<std::array<float, series::serstat_shown>, 8> v{};
  for (int c = 1; c <= series::serstat_shown; ++c) {
    std::span<float> col(&st(1, c), static_cast<std::size_t>(n));
    float ave = 0, adev = 0, sd = 0, var = 0, skew = 0, kurt = 0, sens = 0, ac1 = 0;
    kernel::moment(col, n, ave, adev, sd, var, skew, kurt, sens, ac1);
    float med = 0, uh = 0, lh = 0, hs = 0, lo = 0, hi = 0;
    kernel::mfs(col, n, med, uh, lh, hs, lo, hi);
    const float s[8] = {ave, sd, med, hs, lo, lh, uh, hi};
    for (int k = 0; k < 8; ++k) v[static_cast<std::size_t>(k)][static_cast<std::size_t>(c - 1)] = s[k];
  }
  kernel::uwrite(unit, head);
  kernel::uwrite(unit, cols);
  for (std::size_t k = 0; k < 8; ++k) {
    const std::array<float, series::serstat_shown>& s = v[k];
    // the years: the mean rounded half up, every other statistic truncated
    const int years = k == 0 ? static_cast<int>(std::floor(s[0] + 0.5f)) : static_cast<int>(s[0]);
    kernel::uwrite(unit, rows[k], {years, s[1], s[2], s[3], s[4], s[5], s[6]});
  }
}

// A table of values 1..n in blocks of 12: the numbers, then the values.
void blocks(int unit, const Layout& label, std::span<const float> vals) {
  static const Layout nums("(t8,12i6)");
  const int n = static_cast<int>(vals.size());
  std::vector<int> k(vals.size());
  for (int i = 1; i <= n; ++i) k[static_cast<std::size_t>(i - 1)] = i;
  for (int b = 0; b < n; b += ssscols) {
    const std::size_t at = static_cast<std::size_t>(b);
    const std::size_t count = static_cast<std::size_t>(std::min(ssscols, n - b));
    kernel::uwrite(unit, nums, {std::span<const int>(k).subspan(at, count)});
    kernel::uwrite(unit, label, {vals.subspan(at, count)});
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

Comperinfo comper(const float* x, const int* iyr, const std::vector<std::string>& ids, int nser, int maxlen,
                  int maxser, float* serstats, const std::string& datafile, float& rbar, float& sdbt, float& epsn,
                  int level) {
  static const Layout fewer("(/t10,'*** number of series < 2, no common ', 'period analysis performed ***')");
  static const Layout shortp("(/t10,'*** common period shorter than 2 years, no common ',"
                             "'period analysis performed ***')");
  static const Layout sthead("(/t2,'|----------------------- statistics of ', 'the common period ----------------------|')");
  static const Layout stcols("(/t2,'series   ident   frst   last   ', 'year    mean   stdev   skew   kurt   sens   ac(1)')");
  static const Layout strow("(t2,i5,1x,a,a8,i6,2i7,2f8.3,3f7.3,f8.3)");
  static const Layout flat("(t2,'*** series ',a8,' is constant over the common period: left out ***')");
  static const Layout none("(/t18,'*** no series found in common ', 'analysis period ***')");
  static const Layout one("(/t15,'*** only one series found in common ', 'analysis period ***')");
  static const Layout rtitle("(/t2, '|------------------ all series common period rbar ', 'statistics ------------------|')");
  static const Layout lmin("(/t4,'minimum correlation: ',f6.3,'   series  ', a8,'   and  ',a8,i7,' years')");
  static const Layout lmax("(t4,'maximum correlation: ',f6.3,'   series  ', a8,'   and  ',a8,i7,' years')");
  static const Layout fhead("(/t2, '|--------------------- final rbar, eps, and sss statistics ', '--------------------|'"
                            "//t40,'number     rbar     sdev')");
  static const Layout fall("(t15,'      all series rbar: ',i7,f10.3,f9.3)");
  static const Layout fwt("(t15,'    within-trees rbar: ',i7,f10.3,f9.3)");
  static const Layout fbt("(t15,'   between-trees rbar: ',i7,f10.3,f9.3)");
  static const Layout lceff("(/t20,'effective number of cores  -  ceff: ', t56,f8.3)");
  static const Layout lreff("(/t18,'effective chronology signal  -  reff: ', t56,f8.3)");
  static const Layout lsnr("(t24,'signal-to-noise ratio  -   snr: ', t56,f8.3)");
  static const Layout leps("(t18,'expressed population signal  -   eps: ', t56,f8.3)");
  static const Layout ssshead("(/ t4,'fractional common variance between the reduced ', 'sample-size chronology and the'/"
                              " t13,'fully replicated chronology (', 'subsample signal strength - sss)'"
                              "//t20,'sss as function of the number of trees ', 'in sample')");
  static const Layout sssrow("(t2,' sss:',t9,12f6.3)");
  static const Layout epshead("(/ t6,'fractional common variance between the reduced ', 'sample-size chronology and'/"
                              " t19,'the expressed population signal or eps chronology'"
                              "//t20,'eps as function of the number of trees ', 'in sample')");
  static const Layout epsrow("(t2,' eps:',t9,12f6.3)");
  const int unit = series::luout;
  const options::Icommands& opt = options::table();
  const int cpfirst = opt[options::cpfirst], cplast = opt[options::cplast];
  const int printout = opt[options::printout];
  Comperinfo info;

  // 1. selection and statistics of the series
  if (nser < 2) {
    kernel::uwrite(unit, fewer);
    return info;
  }
  const int len = cplast - cpfirst + 1;
  if (len < 2) {
    kernel::uwrite(unit, shortp);
    return info;
  }
  const MatView<const int> d{iyr, maxser + 2, 10};
  const MatView<float> st{serstats, maxser, series::serstat_cols};
  const int y0 = d(nser + 1, 1);
  // the period's values of series i (only asked of series that cover it)
  auto period = [&](int i) {
    return x + static_cast<std::size_t>(cpfirst - y0) + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(maxlen);
  };
  std::vector<int> store;  // store number of each series used
  std::vector<float> z;    // standardized values, len rows by the series used
  if (printout >= 2) kernel::uwrite(unit, sthead);
  for (int i = 1; i <= nser; ++i) {
    const int n = std::min(d(i, 2), cplast) - std::max(d(i, 1), cpfirst) + 1;
    if (n < len) continue;
    const float* v = period(i);
    const std::span<const float> vals(v, static_cast<std::size_t>(len));
    float ave = 0, adev = 0, sd = 0, var = 0, skew = 0, kurt = 0, sens = 0, ac1 = 0;
    kernel::moment(vals, len, ave, adev, sd, var, skew, kurt, sens, ac1);
    if (!(sd > 0) || std::all_of(vals.begin(), vals.end(), [&](float a) { return a == v[0]; })) {
      // no spread, no correlation: the series stays out of the analysis
      kernel::uwrite(unit, flat, {ids[static_cast<std::size_t>(i - 1)]});
      continue;
    }
    store.push_back(i);
    const int k = static_cast<int>(store.size());
    for (int t = 0; t < len; ++t) z.push_back((v[t] - ave) / sd);
    const float row[series::serstat_shown] = {static_cast<float>(len), ave, sd, skew, kurt, sens, ac1};
    for (int c = 1; c <= series::serstat_shown; ++c) st(k, c) = row[c - 1];
    if (printout >= 2) {
      if (k == 1 || k % 20 == 0) kernel::uwrite(unit, stcols);
      kernel::uwrite(unit, strow,
                     {k, " ", ids[static_cast<std::size_t>(i - 1)], cpfirst, cplast, len, ave, sd, skew, kurt, sens, ac1});
    }
  }
  const int nn = static_cast<int>(store.size());
  info.nused = nn;
  for (int i : store) info.used.push_back(ids[static_cast<std::size_t>(i - 1)]);
  if (nn == 0) {
    kernel::uwrite(unit, none);
    return info;
  }
  if (nn == 1) {
    kernel::uwrite(unit, one);
    return info;
  }

  // 2. summary of the series statistics
  summary(unit, st, nn);

  // 3. all-series correlations, filed by tree as well
  const int pcs = std::min(pca_maxpc, nn);
  std::vector<float> r(static_cast<std::size_t>(nn) * static_cast<std::size_t>(nn), 0.0f);
  const MatView<float> rm{r.data(), nn, nn};
  for (int a = 1; a <= nn; ++a) rm(a, a) = 1.0f;
  Corsum all;
  Treecors trees;
  std::vector<int> cpa(static_cast<std::size_t>(nn));
  for (int a = 1; a <= nn; ++a) cpa[static_cast<std::size_t>(a - 1)] = d(store[static_cast<std::size_t>(a - 1)], 10);
  // every series used covers the period: one block of them all, up to
  // blockcap values (past it each pair is correlated on its own, the same r)
  constexpr std::size_t blockcap = std::size_t{4} << 20;
  const bool inblock = static_cast<std::size_t>(len) * static_cast<std::size_t>(nn) <= blockcap;
  Yearblock blk;
  if (inblock) {
    std::vector<const float*> starts;
    for (int i : store) starts.push_back(period(i));
    yearblock(blk, starts.data(), nn, len);
  }
  std::vector<float> sxy(static_cast<std::size_t>(nn));
  for (int a = 1; a <= nn - 1; ++a) {
    const int i = store[static_cast<std::size_t>(a - 1)];
    if (inblock) blockcross(blk, a - 1, sxy.data());
    for (int b = a + 1; b <= nn; ++b) {
      const int j = store[static_cast<std::size_t>(b - 1)];
      float c = 0;
      if (inblock) {
        const Devstat& sa = blk.st[static_cast<std::size_t>(a - 1)];
        const Devstat& sb = blk.st[static_cast<std::size_t>(b - 1)];
        if (sa.flat || sb.flat) continue;  // never: constant series are out
        c = pairr(sxy[static_cast<std::size_t>(b - 1)], sa.ss, sb.ss);
      } else if (!paircor(period(i), period(j), len, c)) {
        continue;  // never: constant series are out
      }
      rm(a, b) = rm(b, a) = c;
      corsum_add(all, c, i, j, len);
      tree_add(trees, cpa[static_cast<std::size_t>(a - 1)], cpa[static_cast<std::size_t>(b - 1)], c, i, j, len);
    }
  }
  tree_count(trees, cpa);

  // 4. principal components (pca may overwrite r, z and columns 8, 9)
  {
    std::vector<float> w1(static_cast<std::size_t>(nn) * static_cast<std::size_t>(pcs));
    std::vector<float> w2(w1.size()), w3(w1.size());
    const int per[2] = {cpfirst, cplast};
    int plotsw = options::table()[options::sumplots];  // pca's own copy: its "n" ends only its own pages
    const Pcainfo p = pca(z.data(), w1.data(), w2.data(), w3.data(), &st(1, 8), &st(1, 9), datafile, info.used, nn,
                          per, r.data(), plotsw, level, nn, len, pca_maxpc, unit);
    info.pca = p.ok;
    info.c = p.c;
    info.m = p.m;
    info.sweeps = p.sweeps;
  }

  // 5. the all-series table with its extreme pairs
  const Corstats s = corstats(all);
  kernel::uwrite(unit, rtitle);
  cortab(unit, all, s);
  if (all.n > 0) {
    kernel::uwrite(unit, lmin, {all.rmin, ids[static_cast<std::size_t>(all.mini - 1)],
                                ids[static_cast<std::size_t>(all.minj - 1)], all.minyrs});
    kernel::uwrite(unit, lmax, {all.rmax, ids[static_cast<std::size_t>(all.maxi - 1)],
                                ids[static_cast<std::size_t>(all.maxj - 1)], all.maxyrs});
  }

  // 6. within and between trees
  float rwt = 0, sdwt = 0, rbt = 0, sdb = 0;
  wtcpa(unit, trees, info.nwithin, rwt, sdwt);
  btcpa(unit, trees, info.nbetween, rbt, sdb);

  // 7. final signal statistics
  const float rr = s.mean;
  info.ncorr = all.n;
  info.rbar = rr;
  info.sdbt = sdb;
  info.eps = eps(rr, static_cast<float>(nn));
  info.snr = snr(rr, nn);
  kernel::uwrite(unit, fhead);
  kernel::uwrite(unit, fall, {all.n, rr, s.sd});
  kernel::uwrite(unit, fwt, {info.nwithin, rwt, sdwt});
  kernel::uwrite(unit, fbt, {info.nbetween, rbt, sdb});
  if (info.nwithin > 0) {
    info.ceff = trees.ceff;
    kernel::uwrite(unit, lceff, {trees.ceff});
    info.reff = reff(rbt, rwt, trees.ceff);
  } else {
    info.reff = rbt;
  }
  kernel::uwrite(unit, lreff, {info.reff});
  kernel::uwrite(unit, lsnr, {info.snr});
  kernel::uwrite(unit, leps, {info.eps});
  info.sss.resize(static_cast<std::size_t>(nn));
  std::vector<float> epsi(static_cast<std::size_t>(nn));
  for (int i = 1; i <= nn; ++i) {
    const float v = sss(rr, nn, i);
    info.sss[static_cast<std::size_t>(i - 1)] = v;
    const bool undef = v == kernel::undefined || info.eps == kernel::undefined;
    epsi[static_cast<std::size_t>(i - 1)] = undef ? kernel::undefined : v * info.eps;
  }
  kernel::uwrite(unit, ssshead);
  blocks(unit, sssrow, info.sss);
  kernel::uwrite(unit, epshead);
  blocks(unit, epsrow, epsi);
  rbar = rr;
  sdbt = sdb;
  epsn = info.eps;
  return info;
}

}  // namespace signals
