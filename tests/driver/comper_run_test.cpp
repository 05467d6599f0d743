// The common-period analysis through the real program: ca533 over 1600-1950
// at the raw level, every number of the report and of the four files against
// statistics, correlations, eigenpairs and a varimax rotation computed here
// in double from the data file itself; che419 with two site-tree-core masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/oracles.h"
#include "support/tucson.h"
#include "support/testing.h"

using oracle::Mat;
using runtest::Series;
using testing_support::data_path;
using testing_support::read_file;
using testing_support::read_lines;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

// The whitespace-separated fields of a line.
std::vector<std::string> words(const std::string& line) {
  // operator>> skips any run of spaces and tabs, so leading, trailing and repeated blanks yield no
  // empty fields. An empty or all-blank line gives an empty vector.
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// Converts every field from index `from` onward with std::stod, so `from` skips leading labels:
// from 1 drops the "sss:" of a signal line. A field that is not a number makes stod throw, which
// fails the calling test.
std::vector<double> numbers(const std::string& line, std::size_t from) {
  const auto w = words(line);
  std::vector<double> v;
  for (std::size_t k = from; k < w.size(); ++k) v.push_back(std::stod(w[k]));
  return v;
}

// The report lines after the first line containing `mark` (at or after `from`).
std::size_t find_line(const std::vector<std::string>& lines, const std::string& mark, std::size_t from = 0) {
  // Returns lines.size() when no line at or after `from` holds the mark, which is why callers
  // guard the result with ASSERT_LT before indexing.
  for (std::size_t k = from; k < lines.size(); ++k)
    if (lines[k].find(mark) != std::string::npos) return k;
  return lines.size();
}

// The numbers of the first line that begins with `label` after the line `from`.
std::vector<double> row_after(const std::vector<std::string>& lines, std::size_t from, const std::string& label) {
  // Returns an empty vector when the label is absent; otherwise only the text after the label
  // counts, so a label may itself hold spaces and colons.
  const std::size_t k = find_line(lines, label, from);
  if (k == lines.size()) return {};
  // Cutting at the label's own position drops any indentation or text before it on the same line.
  const std::string rest = lines[k].substr(lines[k].find(label) + label.size());
  std::vector<double> v;
  for (const auto& w : words(rest)) v.push_back(std::stod(w));
  return v;
}

// A correlation summary by the two-pass definitions.
struct Stats {
  // n is the number of correlations summarized; the rest follow the order of the report's
  // statistics row.
  int n;
  double mean, sd, se, skew, kurt, min, max;
};
// The mean is taken first, then the central sums in a second pass. sd uses n-1, se is sd/sqrt(n),
// and skew and kurt scale the third and fourth sums by n/((n-1)(n-2)sd^3) and n/((n-2)(n-3)sd^4).
// At least four values are needed, or a denominator is zero. Example: {1,2,3,4} gives mean 2.5, m2
// 5, sd sqrt(5/3)=1.291, se 0.645 and skew 0.
Stats stats(const std::vector<double>& r) {
  const double n = static_cast<double>(r.size());
  double m = 0;
  for (double v : r) m += v;
  m /= n;
  double m2 = 0, m3 = 0, m4 = 0;
  for (double v : r) {
    m2 += (v - m) * (v - m);
    m3 += std::pow(v - m, 3);
    m4 += std::pow(v - m, 4);
  }
  const double sd = std::sqrt(m2 / (n - 1));
  return {static_cast<int>(r.size()), m, sd, sd / std::sqrt(n), n * m3 / ((n - 1) * (n - 2) * std::pow(sd, 3)),
          n * m4 / ((n - 2) * (n - 3) * std::pow(sd, 4)), *std::min_element(r.begin(), r.end()),
          *std::max_element(r.begin(), r.end())};
}

// A report statistics row holds the count first, then mean, sd, se, skew, kurt, min and max. The
// count is compared exactly; the rest within 6e-4, which admits values rounded to three decimals.
void expect_row(const std::vector<double>& row, const Stats& s, const std::string& what) {
  ASSERT_EQ(row.size(), 8u) << what;
  EXPECT_EQ(static_cast<int>(row[0]), s.n) << what;
  const double want[7] = {s.mean, s.sd, s.se, s.skew, s.kurt, s.min, s.max};
  for (std::size_t k = 0; k < 7; ++k) EXPECT_NEAR(row[k + 1], want[k], 6e-4) << what << " field " << k + 1;
}

// The cpa column of the batch detail file, by identifier.
std::map<std::string, int> detail_cpa(const std::string& path) {
  std::map<std::string, int> cpa;
  for (const auto& l : read_lines(path)) {
    const auto w = words(l);
    // Only rows with exactly twelve fields and an all-digit first field count as detail rows, so
    // headings are skipped. The identifier is field two and cpa the last. A repeated identifier
    // keeps its last row.
    if (w.size() == 12 && std::all_of(w[0].begin(), w[0].end(), ::isdigit)) cpa[w[1]] = std::stoi(w[11]);
  }
  return cpa;
}

// Tree numbers as the site-tree-core mask gives them: identifiers equal in
// their first `key` characters share a number, numbered by first appearance.
std::vector<int> trees(const std::vector<Series>& s, std::size_t key) {
  // Example with key 5: ids "abcde1", "abcde2" and "abcdf1" give 1, 1, 2. Since C++17 the right
  // side of the assignment is evaluated before num[k] inserts the key, so the first key gets 1,
  // not 2.
  std::map<std::string, int> num;
  std::vector<int> t;
  for (const auto& x : s) {
    const std::string k = x.id.substr(0, key);
    if (!num.count(k)) num[k] = static_cast<int>(num.size()) + 1;
    t.push_back(num[k]);
  }
  return t;
}

// Both ends are inclusive, so the period spans 351 years; the tests compare against that count.
constexpr int cpf = 1600, cpl = 1950;

// The program runs once for the whole suite, and the reference data every test compares against is
// built here once: the series, their tree numbers, the covering subset, standardized values and
// the correlation matrix.
class Ca533 : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Allocated on the heap so the directory and the program's output files outlive each test and
    // are removed only in TearDownTestSuite.
    dir = new TempDir;
    std::filesystem::copy_file(data_path("ca533.rwl"), dir->path / "ca533.rwl");
    write_file(dir->file("files.txt"), "ca533.rwl\n");
    write_file(dir->file("ca533.rwl_log"), runtest::log_text("ca533.rwl", [](options::Icommands& t, std::string&) {
                 t[options::det1] = 0;
                 t[options::armethod] = 0;  // the raw level alone
                 t[options::cpfirst] = cpf;
                 t[options::cplast] = cpl;
                 t[options::printout] = 2;
               }));
    // The scripted answers drive the program's prompts; the run's status and console output are
    // kept for the first test to check.
    result = run_korvel(dir->path, "\nfiles.txt\ntitle\ny\n\n");
    all = runtest::read_tucson(data_path("ca533.rwl"));
    for (auto& x : all)
      for (double& v : x.v) v /= 100;  // hundredths of a millimetre
    // A key of five characters stands for site plus tree under the default mask, as the che419
    // test's first case also uses.
    tree = trees(all, 5);
    // Only series with values across the whole period enter the analysis; the others get cpa 0 in
    // the detail file.
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].covers(cpf, cpl)) used.push_back(i);
    const std::size_t n = used.size(), len = cpl - cpf + 1;
    // z has one row per year (351) and one column per covering series.
    z.assign(len, std::vector<double>(n));
    for (std::size_t k = 0; k < n; ++k) {
      std::vector<double> v;
      for (int y = cpf; y <= cpl; ++y) v.push_back(all[used[k]].at(y));
      const oracle::Moments m = oracle::moments(v);
      // Each series is standardized with its own mean and sd over the period, matching what the
      // scores are built from.
      for (std::size_t t = 0; t < len; ++t) z[t][k] = (v[t] - m.mean) / m.sd;
    }
    // The diagonal stays 1 and each pair is written to both halves, so r is symmetric as jacobi
    // needs.
    r.assign(n, std::vector<double>(n, 1.0));
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t b = a + 1; b < n; ++b) r[a][b] = r[b][a] = runtest::corr(all[used[a]], all[used[b]], cpf, cpl);
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  // Reread on each call so no test depends on another's parsing.
  static std::vector<std::string> report() { return read_lines(dir->file("ca533.rwl_out")); }

  static TempDir* dir;
  static testing_support::RunResult result;
  static std::vector<Series> all;
  static std::vector<int> tree;
  static std::vector<std::size_t> used;  // positions of the covering series
  static Mat z, r;                       // standardized values (year, series), correlations
};

TempDir* Ca533::dir = nullptr;
testing_support::RunResult Ca533::result;
std::vector<Series> Ca533::all;
std::vector<int> Ca533::tree;
std::vector<std::size_t> Ca533::used;
Mat Ca533::z, Ca533::r;

// Of 34 series, 27 cover 1600-1950. The seven others must carry cpa 0, and each covering one its
// tree number.
TEST_F(Ca533, TreeNumbersInTheDetailFile) {
  ASSERT_EQ(result.status, 0) << result.out;
  ASSERT_EQ(all.size(), 34u);
  ASSERT_EQ(used.size(), 27u);
  const auto cpa = detail_cpa(dir->file("ca533.rwl_detail"));
  ASSERT_EQ(cpa.size(), 34u);
  int zeros = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const bool covers = all[i].covers(cpf, cpl);
    // Only the first word of the stored identifier names the series in the output files.
    const std::string id = words(all[i].id)[0];
    EXPECT_EQ(cpa.at(id), covers ? tree[i] : 0) << id;
    zeros += covers ? 0 : 1;
  }
  EXPECT_EQ(zeros, 7);
}

TEST_F(Ca533, SeriesRowsAndTheirSummary) {
  const auto rep = report();
  const std::size_t head = find_line(rep, "|======================= raw data common period analyses ======================|");
  ASSERT_LT(head, rep.size());
  // find_line matched the mark anywhere; this pins the exact line, including its single leading
  // space.
  EXPECT_EQ(rep[head], " |======================= raw data common period analyses ======================|");
  std::vector<std::vector<double>> cols(7);
  std::size_t k = find_line(rep, "series   ident   frst", head);
  for (std::size_t s = 0; s < used.size(); ++s) {
    while (k < rep.size() && (words(rep[k]).size() != 11 || words(rep[k])[0] == "series")) ++k;
    ASSERT_LT(k, rep.size());
    const auto w = words(rep[k++]);
    const Series& x = all[used[s]];
    EXPECT_EQ(w[0], std::to_string(s + 1));
    EXPECT_EQ(w[1], words(x.id)[0]);
    // Fields two to four are first year, last year and length, all fixed by the common period.
    EXPECT_EQ(w[2] + " " + w[3] + " " + w[4], "1600 1950 351");
    std::vector<double> v;
    for (int y = cpf; y <= cpl; ++y) v.push_back(x.at(y));
    const oracle::Moments m = oracle::moments(v);
    const double want[7] = {351, m.mean, m.sd, m.skew, m.kurt, m.sens, m.ac1};
    // Column c of want maps to field 4+c. The length column is checked above as text, so the loop
    // starts at 1.
    for (std::size_t c = 1; c < 7; ++c) EXPECT_NEAR(std::stod(w[4 + c]), want[c], 6e-4) << w[1] << " col " << c;
    for (std::size_t c = 0; c < 7; ++c) cols[c].push_back(want[c]);
  }
  // the eight summary rows
  const std::size_t sum = find_line(rep, "summary of common period tree-ring series statistics", head);
  ASSERT_LT(sum, rep.size());
  std::vector<std::vector<double>> want(8);
  for (std::size_t c = 0; c < 7; ++c) {
    const oracle::Moments m = oracle::moments(cols[c]);
    const oracle::Five f = oracle::five(cols[c]);
    // The length column is 351 for every series, so its sd is undefined and the report prints -99.
    const double sd = c == 0 ? -99 : m.sd;  // equal values: the undefined mark
    const double vals[8] = {m.mean, sd, f.median, f.upper - f.lower, f.min, f.lower, f.upper, f.max};
    for (std::size_t k8 = 0; k8 < 8; ++k8) want[k8].push_back(vals[k8]);
  }
  const char* labels[8] = {"arithmetic mean", "standard deviation", "median (50th quantile)", "interquartile range",
                           "minimum value", "lower hinge (25th quantile)", "upper hinge (75th quantile)",
                           "maximum value"};
  for (std::size_t k8 = 0; k8 < 8; ++k8) {
    const auto got = row_after(rep, sum, labels[k8]);
    ASSERT_EQ(got.size(), 7u) << labels[k8];
    // For the length column the expected mark is -99 in the sd row and 0 in the interquartile row;
    // every other row repeats 351.
    EXPECT_EQ(got[0], k8 == 1 ? -99 : k8 == 3 ? 0 : 351) << labels[k8];
    for (std::size_t c = 1; c < 7; ++c) EXPECT_NEAR(got[c], want[k8][c], 6e-4) << labels[k8] << " col " << c;
  }
}

TEST_F(Ca533, AllWithinAndBetweenTreeCorrelationsAndTheSignalMeasures) {
  const auto rep = report();
  const std::size_t n = used.size();
  std::vector<double> allr, wt, bt;
  // Both start outside [-1, 1], so the first correlation replaces each; the strict comparisons
  // keep the earliest pair on ties.
  double lo = 2, hi = -2;
  std::string lopair, hipair;
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a + 1; b < n; ++b) {
      const double c = r[a][b];
      allr.push_back(c);
      (tree[used[a]] == tree[used[b]] ? wt : bt).push_back(c);
      const std::string pair = words(all[used[a]].id)[0] + " and " + words(all[used[b]].id)[0];
      if (c < lo) lo = c, lopair = pair;
      if (c > hi) hi = c, hipair = pair;
    }
  // 27 series give 27*26/2 = 351 pairs.
  ASSERT_EQ(allr.size(), 351u);
  const std::size_t at = find_line(rep, "all series common period rbar statistics");
  ASSERT_LT(at, rep.size());
  // The statistics row stands four lines below its heading; the minimum and maximum pair lines
  // follow at +6 and +7.
  expect_row(numbers(rep[at + 4], 0), stats(allr), "all series");
  const auto wmin = words(rep[at + 6]), wmax = words(rep[at + 7]);
  ASSERT_EQ(wmin.size(), 9u);
  // Fields four and six of those lines hold the two identifiers; field seven is the 351 years the
  // pair shares.
  EXPECT_EQ(wmin[4] + " and " + wmin[6], lopair);
  EXPECT_EQ(wmax[4] + " and " + wmax[6], hipair);
  EXPECT_EQ(wmin[7], "351");
  const std::size_t w = find_line(rep, "within-tree common period rbar statistics", at);
  const std::size_t b = find_line(rep, "between-tree common period rbar statistics", at);
  ASSERT_LT(b, rep.size());
  EXPECT_EQ(wt.size() + bt.size(), 351u);
  expect_row(numbers(rep[w + 4], 0), stats(wt), "within");
  expect_row(numbers(rep[b + 4], 0), stats(bt), "between");

  // final lines: ceff the harmonic mean of cores per tree
  std::map<int, int> cores;
  for (std::size_t i : used) ++cores[tree[i]];
  double inv = 0;
  for (const auto& [t, c] : cores) inv += 1.0 / c;
  const double ceff = static_cast<double>(cores.size()) / inv;
  const double rr = stats(allr).mean, rwt = stats(wt).mean, rbt = stats(bt).mean, nn = static_cast<double>(n);
  const std::size_t f = find_line(rep, "final rbar, eps, and sss statistics", b);
  EXPECT_NEAR(row_after(rep, f, "all series rbar:")[1], rr, 6e-4);
  EXPECT_EQ(row_after(rep, f, "within-trees rbar:")[0], static_cast<double>(wt.size()));
  EXPECT_NEAR(row_after(rep, f, "ceff:")[0], ceff, 6e-4);
  // reff combines between-tree and within-tree rbar with ceff as the check computes.
  EXPECT_NEAR(row_after(rep, f, "reff:")[0], rbt / ((1 - rwt) / ceff + rwt), 6e-4);
  EXPECT_NEAR(row_after(rep, f, "snr:")[0], nn * rr / (1 - rr), 2e-3);
  // Example: n 27 with rbar 0.5 gives 13.5/14 = 0.964.
  const double eps = nn * rr / (1 + (nn - 1) * rr);
  EXPECT_NEAR(row_after(rep, f, "eps:")[0], eps, 6e-4);
  // sss(i) and eps(i) in blocks of 12, 12, 3
  std::vector<double> sss, epsi, idx;
  // A signal line begins with "  sss:"; the line just above it lists the series counts i for that
  // block.
  for (std::size_t k = f; k < rep.size(); ++k) {
    if (rep[k].rfind("  sss:", 0) == 0) {
      const auto v = numbers(rep[k], 1);
      sss.insert(sss.end(), v.begin(), v.end());
      const auto i = numbers(rep[k - 1], 0);
      idx.insert(idx.end(), i.begin(), i.end());
      EXPECT_EQ(i.size(), v.size());
    }
    if (rep[k].rfind("  eps:", 0) == 0) {
      const auto v = numbers(rep[k], 1);
      epsi.insert(epsi.end(), v.begin(), v.end());
    }
  }
  ASSERT_EQ(sss.size(), n);
  ASSERT_EQ(epsi.size(), n);
  for (std::size_t i = 1; i <= n; ++i) {
    const double di = static_cast<double>(i);
    EXPECT_EQ(idx[i - 1], di);
    // sss(i) = i(1+(n-1)r)/(n(1+(i-1)r)), which reaches exactly 1 at i = n, as checked after the
    // loop.
    EXPECT_NEAR(sss[i - 1], di * (1 + (nn - 1) * rr) / (nn * (1 + (di - 1) * rr)), 6e-4) << i;
    // eps(i) at i = n is the overall eps, which the last check below confirms.
    EXPECT_NEAR(epsi[i - 1], di * rr / (1 + (di - 1) * rr), 6e-4) << i;
  }
  EXPECT_EQ(sss.back(), 1.0);
  EXPECT_NEAR(epsi.back(), eps, 6e-4);
}

// The files: eigenvalues, loadings and scores of the principal components and
// of the varimax factors.
TEST_F(Ca533, PrincipalComponentAndVarimaxFiles) {
  const std::size_t n = used.size(), len = z.size();
  std::vector<double> lam;
  Mat v;
  // The oracle's eigenpairs are verified against R v = lambda v to 1e-9 before anything is
  // compared with them.
  oracle::jacobi(r, lam, v);
  // the oracle itself: R v = lambda v
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = 0; i < n; ++i) {
      double s = 0;
      for (std::size_t k = 0; k < n; ++k) s += r[i][k] * v[k][j];
      ASSERT_NEAR(s, lam[j] * v[i][j], 1e-9);
    }
  // Eigenvectors are defined only up to sign, so the same sign rule is applied before comparing
  // with the file.
  oracle::signrule(v, n);

  const auto pl = read_lines(dir->file("ca533.rwl_pcloads_raw"));
  // Three summary lines (eigenvalue, fraction, cumulative) and one more line come before the n
  // loading rows.
  ASSERT_EQ(pl.size(), 4 + n);
  EXPECT_EQ(pl[0].substr(0, 11), " eigenvalue");
  // The fraction line starts with two label words, the others with one.
  const auto ev = numbers(pl[0], 1), frac = numbers(pl[1], 2), cum = numbers(pl[2], 1);
  ASSERT_EQ(ev.size(), n);
  double total = 0;
  for (std::size_t j = 0; j < n; ++j) {
    EXPECT_NEAR(ev[j], lam[j], 6e-4) << j;
    // The trace of a correlation matrix equals the number of series, 27, so each fraction is
    // lambda/27.
    EXPECT_NEAR(frac[j], lam[j] / 27, 6e-4) << j;
    total += ev[j];
  }
  EXPECT_NEAR(total, 27.0, 0.015);  // 27 values rounded to 3 decimals
  EXPECT_NEAR(cum.back(), 1.0, 6e-4);
  // loadings: unit columns with the sign rule, where the eigenvalue stands
  // apart from its neighbours (a close pair has no well-defined vectors)
  for (std::size_t j = 0; j < n; ++j) {
    // At either end only the one existing neighbour counts; the 1.0 keeps the missing side from
    // setting the gap.
    const double gap = std::min(j > 0 ? lam[j - 1] - lam[j] : 1.0, j + 1 < n ? lam[j] - lam[j + 1] : 1.0);
    if (gap < 0.01) continue;
    double norm = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const auto row = numbers(pl[4 + i], 1);
      ASSERT_EQ(row.size(), n);
      EXPECT_NEAR(row[j], v[i][j], 1e-3) << "series " << i << " component " << j;
      norm += row[j] * row[j];
    }
    EXPECT_NEAR(norm, 1.0, 2e-3) << j;
  }
  // scores = standardized values x eigenvectors
  const auto ps = read_lines(dir->file("ca533.rwl_pcscores_raw"));
  ASSERT_EQ(ps.size(), 1 + len);
  for (std::size_t t = 0; t < len; ++t) {
    const auto row = numbers(ps[1 + t], 0);
    ASSERT_EQ(row.size(), 1 + n);
    EXPECT_EQ(row[0], cpf + static_cast<double>(t));
    // Only the first four component scores are compared.
    for (std::size_t j = 0; j < 4; ++j) {
      double s = 0;
      for (std::size_t k = 0; k < n; ++k) s += z[t][k] * v[k][j];
      EXPECT_NEAR(row[1 + j], s, 2e-3) << "year " << t << " component " << j;
    }
  }
  // varimax of the components with an eigenvalue of at least 1
  std::size_t m = 0;
  while (m < n && lam[m] >= 1) ++m;
  ASSERT_GE(m, 2u);
  Mat a(n, std::vector<double>(m));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < m; ++j) a[i][j] = std::sqrt(lam[j]) * v[i][j];
  Mat rot = oracle::varimax(a);
  oracle::signrule(rot, m);
  const auto vl = read_lines(dir->file("ca533.rwl_vfloads_raw"));
  ASSERT_EQ(vl.size(), 3 + n);
  const auto vfrac = numbers(vl[0], 2);
  ASSERT_EQ(vfrac.size(), m);
  for (std::size_t j = 0; j < m; ++j) {
    double ss = 0;
    for (std::size_t i = 0; i < n; ++i) ss += rot[i][j] * rot[i][j];
    // A factor's explained fraction is its column's sum of squared rotated loadings over n.
    EXPECT_NEAR(vfrac[j], ss / static_cast<double>(n), 2e-3) << j;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto row = numbers(vl[3 + i], 1);
    ASSERT_EQ(row.size(), m);
    for (std::size_t j = 0; j < m; ++j) EXPECT_NEAR(row[j], rot[i][j], 5e-3) << "series " << i << " factor " << j;
  }
  // factor scores Z A (A'A)^-1
  Mat c(m, std::vector<double>(m, 0));
  for (std::size_t p = 0; p < m; ++p)
    for (std::size_t q = 0; q < m; ++q)
      for (std::size_t i = 0; i < n; ++i) c[p][q] += rot[i][p] * rot[i][q];
  const Mat ci = oracle::inverse(c);
  const auto vs = read_lines(dir->file("ca533.rwl_vfscores_raw"));
  ASSERT_EQ(vs.size(), 1 + len);
  for (std::size_t t = 0; t < len; ++t) {
    const auto row = numbers(vs[1 + t], 0);
    ASSERT_EQ(row.size(), 1 + m);
    for (std::size_t j = 0; j < m; ++j) {
      double s = 0;
      for (std::size_t k = 0; k < n; ++k)
        for (std::size_t p = 0; p < m; ++p) s += z[t][k] * rot[k][p] * ci[p][j];
      EXPECT_NEAR(row[1 + j], s, 1e-2) << "year " << t << " factor " << j;
    }
  }
}

// che419 over 1940-2000, the values of its gap-filled series: the default
// mask reads "RCS" as the site and "03" as the tree, so all 24 series are one
// tree; "SSSSSTTC" makes the trees of the identifiers' characters 6-7.
TEST(Che419, TreesOfTwoMasks) {
  // mask is the site-tree-core mask given to the program; key is how many leading identifier
  // characters trees() must compare.
  struct Case {
    const char* mask;
    std::size_t key;  // characters of site and tree
  };
  // "SSSTTCC " covers five characters of site and tree, "SSSSSTTC" seven; c is a copy per case,
  // captured by reference below.
  for (const Case c : {Case{"SSSTTCC ", 5}, Case{"SSSSSTTC", 7}}) {
    TempDir d;
    std::filesystem::copy_file(data_path("che419.rwl"), d.path / "che419.rwl");
    write_file(d.file("files.txt"), "che419.rwl\n");
    write_file(d.file("che419.rwl_log"), runtest::log_text("che419.rwl", [&](options::Icommands& t, std::string& m) {
                 t[options::det1] = 0;
                 t[options::armethod] = 0;  // the raw level alone
                 t[options::cpfirst] = 1940;
                 t[options::cplast] = 2000;
                 t[options::savefmt] = 1;  // the gap-filled series in "_gap"
                 m = c.mask;
               }));
    const auto res = run_korvel(d.path, "\nfiles.txt\ntitle\ny\n\n");
    ASSERT_EQ(res.status, 0) << res.out;
    // The reference values come from the program's gap-filled output, so correlations use the same
    // values the program analysed.
    const auto s = runtest::read_tucson(d.file("che419.rwl_gap"), 3);
    ASSERT_EQ(s.size(), runtest::read_tucson(data_path("che419.rwl"), 3).size());  // both have 3 header lines
    const std::vector<int> t = trees(s, c.key);
    std::vector<std::size_t> u;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (s[i].covers(1940, 2000)) u.push_back(i);
    // All 24 series that cover 1940-2000 enter both cases.
    ASSERT_EQ(u.size(), 24u);
    std::vector<double> wt, bt;
    for (std::size_t a = 0; a < u.size(); ++a)
      for (std::size_t b = a + 1; b < u.size(); ++b)
        (t[u[a]] == t[u[b]] ? wt : bt).push_back(runtest::corr(s[u[a]], s[u[b]], 1940, 2000));
    std::map<int, int> cores;
    for (std::size_t i : u) ++cores[t[i]];
    double inv = 0;
    for (const auto& [tr, n] : cores) inv += 1.0 / n;
    const double ceff = static_cast<double>(cores.size()) / inv;

    const auto rep = read_lines(d.file("che419.rwl_out"));
    const std::size_t f = find_line(rep, "final rbar, eps, and sss statistics");
    ASSERT_LT(f, rep.size());
    const auto w = row_after(rep, f, "within-trees rbar:"), b = row_after(rep, f, "between-trees rbar:");
    EXPECT_EQ(w[0], static_cast<double>(wt.size())) << c.mask;
    EXPECT_NEAR(w[1], stats(wt).mean, 6e-4) << c.mask;
    EXPECT_NEAR(row_after(rep, f, "ceff:")[0], ceff, 6e-4) << c.mask;
    // With one tree every pair is within-tree, so the between-tree row is three zeros and reff is
    // 0.
    if (c.key == 5) {
      EXPECT_EQ(cores.size(), 1u);
      EXPECT_NE(read_file(d.file("che419.rwl_out")).find("\n                            no between-tree series found\n"),
                std::string::npos);
      EXPECT_EQ(b, (std::vector<double>{0, 0, 0}));
      EXPECT_EQ(row_after(rep, f, "reff:")[0], 0.0);
    } else {
      // The seven-character key splits the 24 series into eleven trees of two or three cores.
      EXPECT_EQ(cores.size(), 11u);
      for (const auto& [tr, n] : cores) EXPECT_TRUE(n == 2 || n == 3) << tr;
      EXPECT_EQ(b[0], static_cast<double>(bt.size()));
      EXPECT_NEAR(b[1], stats(bt).mean, 6e-4);
      const double rwt = stats(wt).mean, rbt = stats(bt).mean;
      EXPECT_NEAR(row_after(rep, f, "reff:")[0], rbt / ((1 - rwt) / ceff + rwt), 6e-4);
    }
    const auto cpa = detail_cpa(d.file("che419.rwl_detail"));
    // As for ca533, covering series carry their tree number and the rest 0.
    for (std::size_t i = 0; i < s.size(); ++i)
      EXPECT_EQ(cpa.at(words(s[i].id)[0]), s[i].covers(1940, 2000) ? t[i] : 0) << s[i].id;
  }
}

// A principal-component file would replace another data file of the list:
// the run stops with its message and an error status, the other file intact.
TEST(CommonPeriodFiles, NeverReplaceAnInput) {
  // Another data file is placed under the exact name the first file's loadings output would take,
  // and listed as the second input.
  TempDir d;
  std::filesystem::copy_file(data_path("ca533.rwl"), d.path / "ca533.rwl");
  std::filesystem::copy_file(data_path("co021.rwl"), d.path / "ca533.rwl_pcloads_raw");
  write_file(d.file("files.txt"), "ca533.rwl\nca533.rwl_pcloads_raw\n");
  auto edit = [](options::Icommands& t, std::string&) {
    t[options::det1] = 0;
    t[options::armethod] = 0;  // the raw level alone
    t[options::cpfirst] = cpf;
    t[options::cplast] = cpl;
  };
  write_file(d.file("ca533.rwl_log"), runtest::log_text("ca533.rwl", edit));
  write_file(d.file("ca533.rwl_pcloads_raw_log"), runtest::log_text("ca533.rwl_pcloads_raw", edit));
  // One more blank answer than the single-file runs, for the second file.
  const auto res = run_korvel(d.path, "\nfiles.txt\ntitle\ny\n\n\n");
  EXPECT_NE(res.status, 0);
  EXPECT_NE(res.out.find("*** output file would overwrite an input of this run: ca533.rwl_pcloads_raw"),
            std::string::npos)
      << res.out;
  // The planted input must be byte for byte unchanged.
  EXPECT_EQ(read_file(d.file("ca533.rwl_pcloads_raw")), read_file(data_path("co021.rwl")));
}

// Common periods where nothing can be computed, through the program: one
// report line after the level's heading, no principal-component file, a
// normal end.
struct BadPeriod {
  // first and last are the common period; line is the exact report text expected after the
  // heading.
  int first, last;
  const char* line;
};

class BadPeriods : public testing::TestWithParam<BadPeriod> {};

TEST_P(BadPeriods, OneReportLineAndNoFiles) {
  const BadPeriod c = GetParam();
  TempDir d;
  std::filesystem::copy_file(data_path("ca533.rwl"), d.path / "ca533.rwl");
  write_file(d.file("files.txt"), "ca533.rwl\n");
  write_file(d.file("ca533.rwl_log"), runtest::log_text("ca533.rwl", [&](options::Icommands& t, std::string&) {
               t[options::det1] = 0;
               t[options::armethod] = 0;  // the raw level alone
               t[options::cpfirst] = c.first;
               t[options::cplast] = c.last;
             }));
  const auto res = run_korvel(d.path, "\nfiles.txt\ntitle\ny\n\n");
  EXPECT_EQ(res.status, 0) << res.out;
  const std::string rep = read_file(d.file("ca533.rwl_out"));
  // The heading and one blank line must be followed directly by the case's text.
  const std::string head = " |======================= raw data common period analyses ======================|\n\n";
  EXPECT_NE(rep.find(head + c.line + "\n"), std::string::npos) << rep;
  EXPECT_FALSE(std::filesystem::exists(d.file("ca533.rwl_pcloads_raw")));
  EXPECT_TRUE(testing_support::finite_text(rep));
}

// Two cases: a one-year period, and one wholly after the data where no series covers it.
INSTANTIATE_TEST_SUITE_P(
    Ca533, BadPeriods,
    testing::Values(
        BadPeriod{1920, 1920, "         *** common period shorter than 2 years, no common period analysis performed ***"},
        BadPeriod{2100, 2150, " |----------------------- statistics of the common period ----------------------|\n\n"
                              "                 *** no series found in common analysis period ***"}),
    [](const testing::TestParamInfo<BadPeriod>& i) {
      // Test names become e.g. "1920_to_1920".
      return std::to_string(i.param.first) + "_to_" + std::to_string(i.param.last);
    });

}  // namespace
