// comper, pca, the tree classes and the signal measures: known answers of the
// principal components, the short-period cut, the effective number of cores,
// the undefined measures, and the cases where nothing can be computed.
#include "signal/comper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "kernel/consts.h"
#include "signal/corsum.h"
#include "signal/pca.h"
#include "signal/sigreport.h"
#include "signal/wtcpa.h"
#include "support/testing.h"

using sigtest::Capture;
using sigtest::Table;
using sigtest::tree;

namespace {

// Splits the line on whitespace, skips the first `from` words (the row's label words) and converts
// each remaining word with std::stod, which throws on a word that is not a number and so fails the
// test. For example, " eigenvalue  0.533   0.267" with from 1 gives {0.533, 0.267}.
std::vector<double> numbers(const std::string& line, std::size_t from) {
  std::istringstream in(line);
  std::vector<double> v;
  std::size_t k = 0;
  for (std::string w; in >> w; ++k)
    if (k >= from) v.push_back(std::stod(w));
  return v;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// No NaN or infinity in a text the program wrote.
void expect_finite(const std::string& text) {
  for (const char* bad : {"nan", "NaN", "inf", "Inf"}) EXPECT_FALSE(has(text, bad)) << bad << " in\n" << text;
}

// Runs pca on the correlation matrix r (n x n) with standardized values z
// (nyr x n) from the year 1901; the loadings file's lines come back.
struct Pcarun {
  // The Capture is declared before `name` so that cap.dir already exists when `name` is
  // initialised from it, because members are built in declaration order.
  Capture cap;
  signals::Pcainfo info;
  std::string name = cap.dir.file("site.rwl");
  // Each id is eight characters wide. Five ids are fixed and one more is added per series from the
  // sixth on, so the last digit repeats after ten series.
  Pcarun(std::vector<float> r, std::vector<float> z, int n, int nyr) {
    std::vector<float> eig(static_cast<std::size_t>(n)), wv(static_cast<std::size_t>(n));
    std::vector<std::string> ids = {"AAA01A  ", "AAA01B  ", "AAA02A  ", "AAA02B  ", "AAA03A  "};
    for (int k = 6; k <= n; ++k) ids.push_back("AAA0" + std::to_string(k % 10) + "X  ");
    // z is passed as nyr rows by n columns and r as n by n. eig and wv are work buffers of n
    // values, and signals::pca_maxpc caps the number of components.
    const signals::Pcaresult res = signals::pca({z.data(), nyr, n}, {r.data(), n, n}, eig.data(), wv.data(),
                                                signals::pca_maxpc);
    info = res.info;
    signals::pca_report(series::luout, res, ids, name, 1, 1901);
    // finish() has to follow pca_report so that luout is closed and the report text is read back
    // before the tests inspect it.
    cap.finish();
  }
  // The tests use kind 0 for eigenvalues and loadings, 1 for scores, 2 for varimax loadings and 3
  // for factor scores. Kinds 2 and 3 are only written when varimax ran.
  std::vector<std::string> file(int kind) const {
    return testing_support::read_lines(signals::pcfile(name, kind, 1));
  }
  bool exists(int kind) const { return std::filesystem::exists(signals::pcfile(name, kind, 1)); }
};

// Values of any kind for the scores (the eigenvalues come from r alone).
std::vector<float> some_values(int nyr, int n) {
  // Values are laid out column by column, so year y of series j is z[(j - 1) * nyr + (y - 1)]. The
  // test below relies on this when it reads year 1901 from z[0], z[20] and z[40].
  std::vector<float> z(static_cast<std::size_t>(nyr * n));
  for (std::size_t k = 0; k < z.size(); ++k) z[k] = static_cast<float>(std::sin(1.7 * static_cast<double>(k) + 0.3));
  return z;
}

// A 3x3 matrix with every off-diagonal entry equal to rho has eigenvalues 1 + 2rho = 1.77 and 1 -
// rho = 0.615 (twice). The first eigenvector is (1,1,1)/sqrt(3), so only one component passes 1
// and varimax is skipped. The 6e-4 tolerance covers values printed to three decimals.
TEST(Pca, ThreeEquicorrelatedSeries) {
  const float rho = 0.385f;
  const std::vector<float> r = {1, rho, rho, rho, 1, rho, rho, rho, 1};
  Pcarun p(r, some_values(20, 3), 3, 20);
  ASSERT_TRUE(p.info.ok);
  EXPECT_EQ(p.info.c, 3);
  EXPECT_EQ(p.info.m, 1);
  const auto f = p.file(0);
  ASSERT_EQ(f.size(), 7u);
  const auto ev = numbers(f[0], 1);
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_NEAR(ev[0], 1 + 2 * 0.385, 6e-4);
  EXPECT_NEAR(ev[1], 1 - 0.385, 6e-4);
  EXPECT_NEAR(ev[2], 1 - 0.385, 6e-4);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(numbers(f[static_cast<std::size_t>(4 + i)], 1)[0], 1 / std::sqrt(3.0), 6e-4);
  EXPECT_TRUE(has(p.cap.report, "\n               only 1 eigenvalue >1, no varimax rotation performed\n"))
      << p.cap.report;
  EXPECT_FALSE(p.exists(2));
  EXPECT_FALSE(p.exists(3));
  // scores: the standardized values times the eigenvectors
  const auto s = p.file(1);
  // One header line plus one line for each of the 20 years.
  ASSERT_EQ(s.size(), 21u);
  const auto z = some_values(20, 3);
  const auto row = numbers(s[1], 0);
  EXPECT_EQ(row[0], 1901);
  EXPECT_NEAR(row[1], (z[0] + z[20] + z[40]) / std::sqrt(3.0), 6e-4);
}

TEST(Pca, ShortPeriodCutsTheComponents) {
  // five series over three years: eigenvalues 3.0, 1.5, ... give two
  // components of 0.533 and 0.267, and nothing reaches 1.0
  std::vector<float> r(25, 0.0f);
  const float lam[5] = {3.0f, 1.5f, 0.25f, 0.15f, 0.1f};
  for (int i = 0; i < 5; ++i) r[static_cast<std::size_t>(i * 6)] = lam[i];
  Pcarun p(r, some_values(3, 5), 5, 3);
  EXPECT_EQ(p.info.c, 2);
  EXPECT_EQ(p.info.m, 0);
  const auto f = p.file(0);
  ASSERT_EQ(f.size(), 9u);
  EXPECT_EQ(f[0], " eigenvalue  0.533   0.267");
  // The % variance row is 3.0 and 1.5 over their sum 4.5, giving 0.667 and 0.333.
  EXPECT_EQ(f[1], " % variance  0.667   0.333");
  // The header plus three years, and each row holds only as many scores as there are components.
  EXPECT_EQ(p.file(1).size(), 4u);
  EXPECT_EQ(numbers(p.file(1)[1], 0).size(), 3u);  // the year and two scores
  EXPECT_TRUE(has(p.cap.report, "only 1 eigenvalue >1, no varimax rotation performed"));
  EXPECT_TRUE(has(p.cap.report, "\n eigenvalue: 0.533  0.267\n")) << p.cap.report;
  EXPECT_FALSE(p.exists(2));
}

// With eigenvalues 2, 1, 0.5 and 0.5, the value exactly 1.0 counts toward m = 2, even though the
// report's wording says ">1".
TEST(Pca, AnEigenvalueOfExactlyOneIsRetained) {
  std::vector<float> r(16, 0.0f);
  const float lam[4] = {2.0f, 1.0f, 0.5f, 0.5f};
  for (int i = 0; i < 4; ++i) r[static_cast<std::size_t>(i * 5)] = lam[i];
  Pcarun p(r, some_values(30, 4), 4, 30);
  EXPECT_EQ(p.info.m, 2);
  EXPECT_TRUE(p.info.scores);
  // the loadings sqrt(2) e1 and e2 are already simple: varimax keeps them
  const auto v = p.file(2);
  ASSERT_EQ(v.size(), 7u);
  // The fractions are eigenvalue over series count: 2/4 = 0.500 and 1/4 = 0.250.
  EXPECT_EQ(v[0], " % variance  0.500   0.250");
  EXPECT_EQ(numbers(v[3], 1), (std::vector<double>{1.414, 0.0}));
  EXPECT_EQ(numbers(v[4], 1), (std::vector<double>{0.0, 1.0}));
  // factor scores Z A (A'A)^-1: z(.,1)/sqrt(2) and z(.,2)
  const auto z = some_values(30, 4);
  const auto row = numbers(p.file(3)[1], 0);
  ASSERT_EQ(row.size(), 3u);
  // Here A'A = diag(2, 1), so the first factor score is z times sqrt(2)/2. z[0] and z[30] are year
  // 1901 of series 1 and 2 when nyr is 30.
  EXPECT_NEAR(row[1], z[0] / std::sqrt(2.0), 6e-4);
  EXPECT_NEAR(row[2], z[30], 6e-4);
}

TEST(Pca, TwelveFactorsContinueTheirRowsOnASecondLine) {
  const int n = 14;
  std::vector<float> r(static_cast<std::size_t>(n * n), 0.0f);
  const float lam[n] = {3.0f, 2.5f, 2.0f, 1.9f, 1.8f, 1.7f, 1.6f, 1.5f, 1.4f, 1.3f, 1.2f, 1.1f, 0.5f, 0.4f};
  for (int i = 0; i < n; ++i) r[static_cast<std::size_t>(i * (n + 1))] = lam[i];
  Pcarun p(r, some_values(40, n), n, 40);
  EXPECT_EQ(p.info.c, 14);
  EXPECT_EQ(p.info.m, 12);
  const std::string& rep = p.cap.report;
  const std::size_t vf = rep.find("varimax factor rotation");
  ASSERT_NE(vf, std::string::npos) << rep;
  // ten fractions, then the label again with the last two
  const std::size_t pv = rep.find("\n % variance:", vf), pv2 = rep.find("\n % variance:", pv + 1);
  ASSERT_NE(pv2, std::string::npos) << rep;
  const std::string second = rep.substr(pv2 + 1, rep.find('\n', pv2 + 1) - pv2 - 1);
  EXPECT_EQ(numbers(second, 2).size(), 2u) << second;
  // Searching from pv2 reaches the first "cumulative:" line, and the next search reaches its
  // continuation. The last entry of that continuation is the total over all twelve factors.
  const std::size_t cu2 = rep.find("\n cumulative:", rep.find("\n cumulative:", pv2) + 1);
  ASSERT_NE(cu2, std::string::npos);
  const std::string cum = rep.substr(cu2 + 1, rep.find('\n', cu2 + 1) - cu2 - 1);
  // rotation keeps the communalities: the factors' fractions add up to the
  // retained eigenvalues (21.0) over the 14 series
  EXPECT_NEAR(numbers(cum, 1).back(), 21.0 / 14.0, 2e-3);
  // the loadings rows of the report show ten factors, the file twelve
  const std::size_t row = rep.find("\n  AAA01A  ", rep.find("varimax factor loadings"));
  ASSERT_NE(row, std::string::npos);
  EXPECT_EQ(numbers(rep.substr(row + 1, rep.find('\n', row + 1) - row - 1), 1).size(), 10u);
  EXPECT_EQ(numbers(p.file(2)[3], 1).size(), 12u);
  EXPECT_EQ(numbers(p.file(0)[4], 1).size(), 14u);
}

// The expected ceff values match the harmonic mean of the number of cores per tree, with entries
// of 0 not counted as a tree. For the first case the trees have 2, 2 and 4 cores, so 3 / (1/2 +
// 1/2 + 1/4) = 2.4.
TEST(Trees, EffectiveNumberOfCores) {
  struct Case {
    std::vector<int> cpa;
    int ntrees;
    float ceff;
  };
  const std::vector<Case> cases = {
      {{1, 1, 2, 2, 3, 3, 3, 3}, 3, 2.4f},
      {{1, 3, 1, 0, 3, 0}, 2, 2.0f},  // tree 2 has no series in the period
      {{1, 2, 3}, 3, 1.0f},
  };
  for (const Case& c : cases) {
    signals::Treecors t;
    signals::tree_count(t, c.cpa);
    EXPECT_EQ(t.ntrees, c.ntrees);
    EXPECT_NEAR(t.ceff, c.ceff, kernel::tol_sngl);
  }
}

TEST(Trees, TablesAndTheirNoPairForms) {
  Capture cap;
  signals::Treecors t;
  signals::tree_add(t, 1, 1, 1.0f, 1, 2, 40);  // two identical cores
  signals::tree_add(t, 2, 2, 1.0f, 3, 4, 40);
  signals::tree_add(t, 0, 2, 0.3f, 5, 4, 40);  // a series in no tree
  signals::treetabs(series::luout, t);
  cap.finish();
  // Both within-tree pairs have r = 1.0, giving mean 1 and sd 0. The pair with tree 0 ends up in
  // neither class, so the between class is empty and all its values are zero.
  const signals::Classrbar w = signals::classrbar(t.within), b = signals::classrbar(t.between);
  const int n = w.n, nb = b.n;
  const float rb = w.rbar, sd = w.sd, rbt = b.rbar, sdb = b.sd;
  EXPECT_EQ(n, 2);
  EXPECT_EQ(rb, 1.0f);
  EXPECT_EQ(sd, 0.0f);
  EXPECT_EQ(nb, 0);
  EXPECT_EQ(rbt, 0.0f);
  EXPECT_EQ(sdb, 0.0f);
  EXPECT_TRUE(has(cap.report, "\n      2    1.000     0.000      0.000")) << cap.report;
  EXPECT_TRUE(has(cap.report,
                  "\n |----------------- between-tree common period rbar statistics -----------------|\n\n"
                  "                            no between-tree series found\n"))
      << cap.report;
}

// For snr, with n = 5 and r = 0.5, n·r/(1 - r) = 2.5/0.5 = 5, and r = 1 makes the denominator
// zero. For reff, (1 - 0.6)/2 + 0.6 = 0.8, so the result is 0.3/0.8.
TEST(Measures, ZeroDenominatorsAreUndefined) {
  const float u = kernel::undefined;
  EXPECT_EQ(signals::snr(1.0f, 5), u);
  EXPECT_NEAR(signals::snr(0.5f, 5), 5.0f, kernel::tol_sngl);
  EXPECT_EQ(signals::sss(-0.5f, 3, 3), u);  // 1 + (i - 1) r = 0
  EXPECT_NEAR(signals::sss(0.4f, 10, 10), 1.0f, kernel::tol_sngl);
  EXPECT_EQ(signals::reff(0.3f, 2.0f, 0.5f), u);  // (1 - rwt)/ceff + rwt = 0
  EXPECT_NEAR(signals::reff(0.3f, 0.6f, 2.0f), 0.3f / 0.8f, kernel::tol_sngl);
}

// The second correlation equals the first, so it replaces neither the minimum nor the maximum and
// both stay at the pair (1, 2).
TEST(Corsum, ExtremesStartFromTheFirstCorrelation) {
  signals::Corsum c;
  signals::corsum_add(c, 1.0f, 1, 2, 30);
  signals::corsum_add(c, 1.0f, 1, 3, 30);
  EXPECT_EQ(c.mini, 1);
  EXPECT_EQ(c.minj, 2);
  EXPECT_EQ(c.maxi, 1);
  EXPECT_EQ(c.maxj, 2);
  EXPECT_EQ(c.rmin, 1.0f);
}

// comper on a small table over a period, with its report; rbar, sdbt and
// eps are the analysis's own only when it ran.
struct Comper {
  Capture cap;
  signals::Comperinfo info;
  // The value -5 stays in these fields whenever comper did not reach Cpstatus::done.
  float rbar = -5, sdbt = -5, eps = -5;
  std::string name = cap.dir.file("site.rwl");
  Comper(Table& t, int cpfirst, int cplast, int printout = 2) {
    // The span table is passed as maxser + 2 rows by 10 columns. Row nser + 1 holds the overall
    // span, and column 10 holds the tree number.
    std::vector<float> serstats(static_cast<std::size_t>(t.maxser) * 12, 0.0f);
    const signals::Seriesset set{{t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, t.ids, t.nser};
    const signals::Period per{cpfirst, cplast};
    info = signals::comper(set, per, {serstats.data(), t.maxser, 12});
    signals::comper_report(series::luout, info, t.ids, per, printout, name, 1);
    cap.finish();
    if (info.status == signals::Cpstatus::done) {
      rbar = info.rbar;
      sdbt = info.sdbt;
      eps = info.eps;
    }
  }
};

// Writes column 10 of row i in the span table, read as the series' tree. A series whose tree is
// never set keeps the table's initial 0.
void set_tree(Table& t, int i, int cpa) { t.iyr[static_cast<std::size_t>(i - 1 + 9 * (t.maxser + 2))] = cpa; }

TEST(Comper, CasesWithoutAnAnalysis) {
  struct Case {
    const char* what;
    int cpfirst, cplast, nser;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"one series", 1900, 1950, 1, "\n         *** number of series < 2, no common period analysis performed ***\n"},
      {"last before first", 1950, 1900, 3, "*** common period shorter than 2 years, no common period analysis"},
      {"one year", 1920, 1920, 3, "*** common period shorter than 2 years"},
      {"outside the data", 2100, 2150, 3, "\n                 *** no series found in common analysis period ***\n"},
      {"one covering series", 1850, 1950, 3, "\n              *** only one series found in common analysis period ***\n"},
  };
  for (const Case& c : cases) {
    Table t(300, 8, 1800);
    t.add("AAA01A", 1800, 2000, tree(1, 0.6));
    t.add("AAA01B", 1890, 2000, tree(2, 0.6));
    t.add("AAA02A", 1895, 2000, tree(3, 0.6));
    // Lowering nser after adding three series hides the later ones from comper. With nser = 1,
    // only AAA01A is seen.
    t.nser = c.nser;
    Comper r(t, c.cpfirst, c.cplast);
    EXPECT_TRUE(has(r.cap.report, c.line)) << c.what << "\n" << r.cap.report;
    EXPECT_FALSE(has(r.cap.report, "rbar statistics")) << c.what;
    EXPECT_NE(r.info.status, signals::Cpstatus::done) << c.what;  // no measures
    EXPECT_EQ(r.info.ncorr, 0) << c.what;
    EXPECT_FALSE(std::filesystem::exists(signals::pcfile(r.name, 0, 1))) << c.what;
  }
}

TEST(Comper, ConstantSeriesIsLeftOutWithALine) {
  // Only AAA01A covers 1850 to 1950, because the other two series start in 1890 and 1895. That
  // makes the "one covering series" case possible. Table(300, 8, 1800) gives rows for 1800 to
  // 2099, so 2100 lies beyond every series.
  Table t(300, 8, 1850);  // row 1 is the first year of all series
  t.add("AAA01A", 1850, 1950, tree(1, 0.6));
  t.add("AAA01B", 1850, 1950, [](int) { return 1.25; });
  t.add("AAA02A", 1850, 1950, tree(3, 0.6));
  t.add("AAA02B", 1850, 1950, tree(4, 0.6));
  for (int i = 1; i <= 4; ++i) set_tree(t, i, i <= 2 ? 1 : 2);
  // The constant series has zero variance over 1860 to 1940 and is dropped. The remaining three
  // series give C(3,2) = 3 pairs: one within tree 2 and two between trees.
  Comper r(t, 1860, 1940);
  EXPECT_TRUE(has(r.cap.report, "\n *** series AAA01B   is constant over the common period: left out ***\n"))
      << r.cap.report;
  EXPECT_EQ(r.info.nused, 3);
  EXPECT_EQ(r.info.ncorr, 3);
  EXPECT_EQ(r.info.nwithin, 1);  // AAA02A with AAA02B
  EXPECT_EQ(r.info.nbetween, 2);
  // The expected rbar is the plain double-precision mean of the three remaining correlations,
  // compared within 10 single-precision tolerances.
  const double want = (sigtest::corr(t, 1, 3, 1860, 1940) + sigtest::corr(t, 1, 4, 1860, 1940) +
                       sigtest::corr(t, 3, 4, 1860, 1940)) /
                      3;
  EXPECT_NEAR(r.rbar, want, 10 * kernel::tol_sngl);
  expect_finite(r.cap.report);
}

TEST(Comper, TwoIdenticalSeries) {
  Table t(300, 8, 1850);
  t.add("AAA01A", 1850, 1950, tree(1, 0.6));
  t.add("AAA01B", 1850, 1950, tree(1, 0.6));
  set_tree(t, 1, 1);
  set_tree(t, 2, 1);
  // The 101 years are 1850 to 1950. With r = 1, snr has a zero denominator and the report shows
  // -99.000 for it. There is only one tree, so no between-tree pairs exist.
  Comper r(t, 1850, 1950);
  ASSERT_EQ(r.info.ncorr, 1);
  EXPECT_TRUE(has(r.cap.report, "   minimum correlation:  1.000   series  AAA01A     and  AAA01B      101 years\n"))
      << r.cap.report;
  EXPECT_TRUE(has(r.cap.report, "signal-to-noise ratio  -   snr:  -99.000\n")) << r.cap.report;
  EXPECT_TRUE(has(r.cap.report, "no between-tree series found"));
  EXPECT_TRUE(has(r.cap.report, "effective chronology signal  -  reff:    0.000\n"));
  EXPECT_TRUE(has(r.cap.report, "only 1 eigenvalue >1"));
  expect_finite(r.cap.report);
}

TEST(Comper, MoreThanAHundredSeries) {
  const int n = 150;
  Table t(300, n, 1801);
  for (int i = 1; i <= n; ++i) {
    t.add("S" + std::to_string(1000 + i), 1801, 2000, tree(i, 1.5));
    // (i + 1)/2 pairs the series into 75 trees, so there are 75 within-tree pairs out of 150·149/2
    // = 11175 correlations.
    set_tree(t, i, (i + 1) / 2);
  }
  Comper r(t, 1851, 2000, 1);
  EXPECT_EQ(r.info.nused, n);
  EXPECT_EQ(r.info.ncorr, n * (n - 1) / 2);
  EXPECT_EQ(r.info.nwithin, n / 2);
  EXPECT_EQ(r.info.nwithin + r.info.nbetween, r.info.ncorr);
  EXPECT_EQ(r.info.c, signals::pca_maxpc);
  const auto f = testing_support::read_lines(signals::pcfile(r.name, 0, 1));
  ASSERT_EQ(f.size(), 4u + n);
  // Each row is limited to 100 values even though there are 150 series, because c equals
  // signals::pca_maxpc.
  EXPECT_EQ(numbers(f[0], 1).size(), 100u);
  EXPECT_EQ(numbers(f[4], 1).size(), 100u);
  // Printout 1 leaves out the common-period statistics section but still prints the row that
  // starts with the correlation count 11175.
  EXPECT_FALSE(has(r.cap.report, "statistics of the common period"));  // printout 1
  EXPECT_TRUE(has(r.cap.report, "\n   11175   0."));                  // the i8 row
  expect_finite(r.cap.report);
  // Only the pc files that exist are checked for NaN and infinity.
  for (int kind = 0; kind < 4; ++kind)
    if (std::filesystem::exists(signals::pcfile(r.name, kind, 1)))
      expect_finite(testing_support::read_file(signals::pcfile(r.name, kind, 1)));
}

}  // namespace
