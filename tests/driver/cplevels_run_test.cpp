// The common-period analysis at the transformed, detrended and prewhitened
// levels of one whole run (ca533 over 1600-1950, the adaptive
// power transformation, the default detrending and autoregression): each
// level's all-series rbar, its sd, the within- and between-tree rbar by the
// raw level's tree numbers, snr, eps and the eigenvalues of its principal
// components against correlations the test forms in double from
// the series the run saved at that level.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/oracles.h"
#include "support/runfiles.h"
#include "support/testing.h"

using testing_support::data_path;
using testing_support::read_lines;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::write_file;
namespace fs = std::filesystem;

namespace {

constexpr int cpf = 1600, cpl = 1950;

struct Level {
  const char* saved;    // the level's series file
  const char* heading;  // its report heading
  const char* pcfile;   // its principal component loadings
};

const Level levels[] = {
    {"_trn", "transformed raw data common period analyses", "_pcloads_trn"},
    {"_ind1", "detrended data common period analyses", "_pcloads_det"},
    {"_res", "prewhitened data common period analyses", "_pcloads_res"},
};

std::vector<double> numbers_after(const std::string& line, const std::string& label) {
  std::istringstream in(line.substr(line.find(label) + label.size()));
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

class CommonPeriodLevels : public testing::TestWithParam<Level> {
 protected:
  static void SetUpTestSuite() {
    dir = new TempDir;
    fs::copy_file(data_path("ca533.rwl"), dir->path / "ca533.rwl");
    write_file(dir->file("files.txt"), "ca533.rwl\n");
    write_file(dir->file("ca533.rwl_log"), runfiles::log_text("ca533.rwl", {{options::transform, 4},
                                                                            {options::indexcalc, 2},
                                                                            {options::cpfirst, cpf},
                                                                            {options::cplast, cpl},
                                                                            {options::savefmt, 6},
                                                                            {options::meanchron, 1}}));
    status = run_korvel(dir->path, "\nfiles.txt\ntitle\ny\n\n").status;
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  static TempDir* dir;
  static int status;
};

TempDir* CommonPeriodLevels::dir = nullptr;
int CommonPeriodLevels::status = -1;

TEST_P(CommonPeriodLevels, RbarSignalAndEigenvaluesFromTheSavedSeries) {
  ASSERT_EQ(status, 0);
  const Level lv = GetParam();
  // the series covering the period, as the run saved them at this level
  const runfiles::Columns cols = runfiles::read_columns(dir->file(std::string("ca533.rwl") + lv.saved));
  ASSERT_FALSE(cols.empty()) << lv.saved;
  std::vector<std::vector<double>> z;
  std::vector<std::string> tree;  // site and tree: the first five characters
  for (const auto& [id, v] : cols) {
    std::vector<double> s;
    for (int y = cpf; y <= cpl; ++y)
      if (v.count(y)) s.push_back(v.at(y));
    if (s.size() != static_cast<std::size_t>(cpl - cpf + 1)) continue;
    z.push_back(s);
    tree.push_back(id.substr(0, 5));
  }
  const std::size_t nn = z.size();
  ASSERT_GE(nn, 20u) << lv.saved;
  oracle::Mat r(nn, std::vector<double>(nn, 1.0));
  std::vector<double> all, within, between;
  for (std::size_t a = 0; a < nn; ++a)
    for (std::size_t b = a + 1; b < nn; ++b) {
      const std::size_t len = z[a].size();
      double ma = 0, mb = 0;
      for (std::size_t t = 0; t < len; ++t) {
        ma += z[a][t];
        mb += z[b][t];
      }
      ma /= static_cast<double>(len);
      mb /= static_cast<double>(len);
      double sab = 0, saa = 0, sbb = 0;
      for (std::size_t t = 0; t < len; ++t) {
        sab += (z[a][t] - ma) * (z[b][t] - mb);
        saa += (z[a][t] - ma) * (z[a][t] - ma);
        sbb += (z[b][t] - mb) * (z[b][t] - mb);
      }
      r[a][b] = r[b][a] = sab / std::sqrt(saa * sbb);
      all.push_back(r[a][b]);
      (tree[a] == tree[b] ? within : between).push_back(r[a][b]);
    }
  double mean = 0, ss = 0;
  for (double c : all) mean += c;
  mean /= static_cast<double>(all.size());
  for (double c : all) ss += (c - mean) * (c - mean);
  const double sd = std::sqrt(ss / static_cast<double>(all.size() - 1));
  const double n = static_cast<double>(nn);

  // the level's section of the report
  const auto lines = read_lines(dir->file("ca533.rwl_out"));
  std::size_t at = 0;
  while (at < lines.size() && lines[at].find(lv.heading) == std::string::npos) ++at;
  ASSERT_LT(at, lines.size()) << lv.heading;
  auto after = [&](const std::string& label) {
    for (std::size_t k = at + 1; k < lines.size(); ++k)
      if (lines[k].find(label) != std::string::npos) return numbers_after(lines[k], label);
    return std::vector<double>{};
  };
  const std::vector<double> fall = after("all series rbar:");
  ASSERT_EQ(fall.size(), 3u) << lv.heading;
  EXPECT_EQ(fall[0], static_cast<double>(all.size())) << lv.heading;
  EXPECT_NEAR(fall[1], mean, 1.5e-3) << lv.heading;
  EXPECT_NEAR(fall[2], sd, 1.5e-3) << lv.heading;
  // the tree numbers of the raw level hold at every level
  auto meanof = [](const std::vector<double>& x) {
    double m = 0;
    for (double c : x) m += c;
    return m / static_cast<double>(x.size());
  };
  const std::vector<double> fwt = after("within-trees rbar:"), fbt = after("between-trees rbar:");
  ASSERT_EQ(fwt.size(), 3u);
  ASSERT_EQ(fbt.size(), 3u);
  ASSERT_FALSE(within.empty());
  EXPECT_EQ(fwt[0], static_cast<double>(within.size())) << lv.heading;
  EXPECT_EQ(fbt[0], static_cast<double>(between.size())) << lv.heading;
  EXPECT_NEAR(fwt[1], meanof(within), 1.5e-3) << lv.heading;
  EXPECT_NEAR(fbt[1], meanof(between), 1.5e-3) << lv.heading;
  const std::vector<double> snr = after("snr:"), eps = after("eps:");
  ASSERT_EQ(snr.size(), 1u);
  ASSERT_FALSE(eps.empty());
  EXPECT_NEAR(snr[0], n * mean / (1 - mean), 0.01 * n * mean / (1 - mean)) << lv.heading;
  EXPECT_NEAR(eps[0], n * mean / (1 + (n - 1) * mean), 1.5e-3) << lv.heading;

  // eigenvalues of the correlation matrix, summing to the number of series
  std::vector<double> d;
  oracle::Mat v;
  oracle::jacobi(r, d, v);
  const auto pc = read_lines(dir->file(std::string("ca533.rwl") + lv.pcfile));
  ASSERT_FALSE(pc.empty()) << lv.pcfile;
  const std::vector<double> ev = numbers_after(pc[0], "eigenvalue");
  ASSERT_EQ(ev.size(), nn) << lv.pcfile;
  double sum = 0;
  for (std::size_t k = 0; k < nn; ++k) {
    EXPECT_NEAR(ev[k], d[k], 2e-3) << lv.pcfile << " eigenvalue " << k + 1;
    sum += ev[k];
  }
  EXPECT_NEAR(sum, n, 0.02) << lv.pcfile;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CommonPeriodLevels, testing::ValuesIn(levels),
                         [](const testing::TestParamInfo<Level>& p) { return std::string(p.param.saved + 1); });

}  // namespace
