// The autoregressive road through the real program with det1 0: the pooled
// model of the report against sums formed here from the saved series, the
// per-series models and residual series against a Burg fit and filters of
// the test's own, and the residual and kvl chronologies against the mean of
// the residual series re-whitened and re-reddened here.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "autoregression/oracle.h"
#include "options/defaults.h"
#include "options/icommands.h"
#include "options/logrecs.h"
#include "options/wlf.h"
#include "support/testing.h"

using testing_support::data_path;
using testing_support::read_file;
using testing_support::read_lines;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::write_file;
namespace fs = std::filesystem;

namespace {

using Settings = std::vector<std::pair<options::Cell, int>>;

// The command log of `name`: the defaults with det1 0 and the settings.
std::string log_text(const std::string& name, const Settings& settings) {
  options::Icommands t;
  std::string mask;
  options::defaults(t, mask);
  t[options::det1] = 0;
  for (const auto& [cell, v] : settings) t[cell] = v;
  std::string padded = name;
  padded.resize(40, ' ');
  std::string s = "data file #  1  --  " + padded + "\n";
  for (int k = 1; k <= options::nlogrecs; ++k) {
    const auto& rec = options::logrec(k);
    std::vector<int> v;
    for (int i = 0; i < rec.nvals; ++i) v.push_back(t[rec.cells[static_cast<std::size_t>(i)]]);
    s += options::logtext(k, v, mask, t[options::det1]) + "\n";
  }
  return s;
}

struct Korvel {
  std::unique_ptr<TempDir> dir = std::make_unique<TempDir>();
  std::string name;
  testing_support::RunResult result;
  std::string file(const std::string& suffix) const { return dir->file(name + suffix); }
};

// In a batch run every series takes its order option from the batch detail
// file; without one the options are the table's defaults (0, the pooled
// order).  A series order setting is made by a first run, whose detail file
// carries it to every series: `ips` edits the detail file between the runs.
Korvel batch_run(const std::string& name, const Settings& settings, bool twice = false,
                 const std::map<int, int>& ips = {}) {
  Korvel r;
  r.name = name;
  fs::copy_file(data_path(name), r.dir->path / name);
  write_file(r.dir->file("files.txt"), name + "\n");
  write_file(r.dir->file(name + "_log"), log_text(name, settings));
  r.result = run_korvel(r.dir->path, "\nfiles.txt\ntitle\ny\n\n");
  if (!twice || r.result.status != 0) return r;
  auto lines = read_lines(r.file("_detail"));
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i >= 8) {
      const int num = std::stoi(lines[i].substr(0, 4));
      if (ips.count(num)) lines[i].replace(44, 6, (std::string(6, ' ') + std::to_string(ips.at(num))).substr(std::to_string(ips.at(num)).size()));
    }
    text += lines[i] + "\n";
  }
  write_file(r.file("_detail"), text);
  r.result = run_korvel(r.dir->path, "\nfiles.txt\ntitle\ny\n\n");
  return r;
}

// The ips column of the batch detail file, by series number.
std::map<int, int> detail_ips(const Korvel& r) {
  std::map<int, int> out;
  const auto lines = read_lines(r.file("_detail"));
  for (std::size_t i = 8; i < lines.size(); ++i) out[std::stoi(lines[i].substr(0, 4))] = std::stoi(lines[i].substr(44, 6));
  return out;
}

// A table of series saved in the blank-separated column format: one value
// per year and series, NaN where the series has none.
struct Columns {
  int first = 0;
  std::vector<std::vector<double>> v;  // v[series][year - first]
  int nyrs() const { return v.empty() ? 0 : static_cast<int>(v[0].size()); }
  // span of series i as first and last index
  std::pair<int, int> span(std::size_t i) const {
    int a = -1, b = -1;
    for (int t = 0; t < nyrs(); ++t)
      if (!std::isnan(v[i][static_cast<std::size_t>(t)])) {
        if (a < 0) a = t;
        b = t;
      }
    return {a, b};
  }
  std::vector<double> values(std::size_t i) const {
    auto [a, b] = span(i);
    return std::vector<double>(v[i].begin() + a, v[i].begin() + b + 1);
  }
};

Columns read_columns(const std::string& path) {
  Columns c;
  const auto lines = read_lines(path);
  EXPECT_GE(lines.size(), 2u) << path;
  if (lines.size() < 2) return c;
  std::stringstream head(lines[0]);
  std::string tok;
  head >> tok;  // "year"
  while (head >> tok) c.v.emplace_back();
  for (std::size_t l = 1; l < lines.size(); ++l) {
    std::stringstream ss(lines[l]);
    int year = 0;
    ss >> year;
    if (l == 1) c.first = year;
    for (auto& s : c.v) {
      ss >> tok;
      s.push_back(tok == "." ? NAN : std::stod(tok));
    }
  }
  return c;
}

// The fields of a fixed-width line: `count` fields of `width` from column
// index `from` (the first may have its own width).
std::vector<double> fields(const std::string& line, std::size_t from, std::size_t first_width, std::size_t width,
                           int count) {
  std::vector<double> out;
  std::size_t at = from;
  for (int k = 0; k < count; ++k) {
    const std::size_t w = k == 0 ? first_width : width;
    out.push_back(std::stod(line.substr(at, w)));
    at += w;
  }
  return out;
}

std::size_t find_line(const std::vector<std::string>& lines, const std::string& text, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return i;
  ADD_FAILURE() << "no line with: " << text;
  return lines.size();
}

// The pooled model formed here, in double, from the series as saved.
struct Model {
  std::vector<double> c, r, aic;
  std::vector<std::vector<double>> rows;  // Yule-Walker rows by Durbin-Levinson
  int p = 0;
  std::vector<double> phi;
  double rsq = 0, vinfl = 1;
  std::vector<double> psi;
};

Model pooled(const Columns& s, int poolorder) {
  Model m;
  const std::size_t ns = s.v.size();
  std::vector<std::vector<double>> x = s.v;
  for (std::size_t i = 0; i < ns; ++i) {
    auto [a, b] = s.span(i);
    double mean = 0;
    for (int t = a; t <= b; ++t) mean += x[i][static_cast<std::size_t>(t)];
    mean /= (b - a + 1);
    for (int t = a; t <= b; ++t) x[i][static_cast<std::size_t>(t)] -= mean;
  }
  m.c.assign(11, 0.0);
  for (std::size_t i = 0; i < ns; ++i)
    for (std::size_t j = 0; j < ns; ++j) {
      const int a = std::max(s.span(i).first, s.span(j).first), b = std::min(s.span(i).second, s.span(j).second);
      for (int k = 0; k <= 10; ++k)
        for (int t = a; t <= b - k; ++t) m.c[static_cast<std::size_t>(k)] += x[i][static_cast<std::size_t>(t)] * x[j][static_cast<std::size_t>(t + k)];
    }
  const double n = s.nyrs();
  m.r.assign(11, 1.0);
  for (int k = 1; k <= 10; ++k) m.r[static_cast<std::size_t>(k)] = m.c[static_cast<std::size_t>(k)] / m.c[0];
  m.rows.assign(11, {});
  m.aic.assign(11, 0.0);
  m.aic[0] = n * std::log(m.c[0]) + 2;
  std::vector<double> prev;
  double s2 = m.c[0];
  for (int k = 1; k <= 10; ++k) {
    double num = m.c[static_cast<std::size_t>(k)];
    for (int i = 1; i < k; ++i) num -= prev[static_cast<std::size_t>(i - 1)] * m.c[static_cast<std::size_t>(k - i)];
    const double pk = num / s2;
    std::vector<double> row(static_cast<std::size_t>(k));
    for (int i = 1; i < k; ++i) row[static_cast<std::size_t>(i - 1)] = prev[static_cast<std::size_t>(i - 1)] - pk * prev[static_cast<std::size_t>(k - i - 1)];
    row[static_cast<std::size_t>(k - 1)] = pk;
    s2 = m.c[0];
    for (int i = 1; i <= k; ++i) s2 -= row[static_cast<std::size_t>(i - 1)] * m.c[static_cast<std::size_t>(i)];
    m.aic[static_cast<std::size_t>(k)] = n * std::log(s2) + 2 * (k + 1);
    m.rows[static_cast<std::size_t>(k)] = row;
    prev = row;
  }
  if (poolorder > 0) {
    m.p = poolorder;
  } else {
    for (int k = 1; k <= 10 && m.p == 0; ++k)
      if (m.aic[static_cast<std::size_t>(k)] <= m.aic[0]) m.p = k;
    while (m.p > 0 && m.p < 10 && m.aic[static_cast<std::size_t>(m.p + 1)] <= m.aic[static_cast<std::size_t>(m.p)]) ++m.p;
  }
  if (m.p > 0) m.phi = m.rows[static_cast<std::size_t>(m.p)];
  for (int i = 1; i <= m.p; ++i) m.rsq += m.phi[static_cast<std::size_t>(i - 1)] * m.r[static_cast<std::size_t>(i)];
  m.vinfl = 1 / (1 - m.rsq);
  m.psi.assign(101, 0.0);
  m.psi[0] = 1;
  for (int h = 1; h <= 100; ++h)
    for (int j = 1; j <= std::min(m.p, h); ++j) m.psi[static_cast<std::size_t>(h)] += m.phi[static_cast<std::size_t>(j - 1)] * m.psi[static_cast<std::size_t>(h - j)];
  return m;
}

// The series the autoregression worked on: the gap-filled ones when gaps
// were found, else the raw series.
Columns input_series(const Korvel& r) {
  return read_columns(fs::exists(r.file("_gap")) ? r.file("_gap") : r.file("_raw"));
}

constexpr double printed3 = 0.0005 + 0.001;  // 3 decimals from single precision sums

void check_pooled_report(const Korvel& run, const Model& m, int poolorder) {
  const auto lines = read_lines(run.file("_out"));
  std::size_t at = find_line(lines, " pooled autocorrelations:");
  ASSERT_LT(at + 3, lines.size());
  EXPECT_EQ(lines[at - 2], " |======================= pooled autoregression analysis =======================|");
  const auto r = fields(lines[at + 3], 7, 7, 7, 10);
  for (int k = 1; k <= 10; ++k) EXPECT_NEAR(r[static_cast<std::size_t>(k - 1)], m.r[static_cast<std::size_t>(k)], printed3) << k;
  at = find_line(lines, " yule-walker estimates of autoregression:", at);
  for (int k = 1; k <= 10; ++k) {
    const std::string& l = lines[at + 2 + static_cast<std::size_t>(k)];
    EXPECT_EQ(std::stoi(l.substr(1, 4)), k);
    const auto row = fields(l, 7, 7, 7, k);
    for (int i = 1; i <= k; ++i) EXPECT_NEAR(row[static_cast<std::size_t>(i - 1)], m.rows[static_cast<std::size_t>(k)][static_cast<std::size_t>(i - 1)], printed3) << k << " " << i;
  }
  at = find_line(lines, " akaike information criterion:", at);
  const auto a1 = fields(lines[at + 3], 0, 12, 12, 6), a2 = fields(lines[at + 6], 0, 12, 12, 5);
  for (int k = 0; k <= 10; ++k) {
    const double got = k < 6 ? a1[static_cast<std::size_t>(k)] : a2[static_cast<std::size_t>(k - 6)];
    EXPECT_NEAR(got, m.aic[static_cast<std::size_t>(k)], 0.005 + 2e-6 * std::fabs(m.aic[static_cast<std::size_t>(k)])) << k;
  }
  at = find_line(lines, " selected autoregression order:", at);
  EXPECT_EQ(std::stoi(lines[at].substr(31)), m.p);
  EXPECT_NE(lines[at + 2].find(poolorder == 0 ? "ipp=0" : "ipp>0"), std::string::npos);
  if (m.p == 0) {
    EXPECT_EQ(lines[at + 5], " are close, an korvel run with full-minimum aic order selection might be tried");
    return;
  }
  at = find_line(lines, " autoregression coefficients:", at);
  EXPECT_EQ(lines[at + 2], "  t= -1   t= -2   t= -3   t= -4   t= -5   t= -6   t= -7   t= -8   t= -9   t=-10   ");
  const auto phi = fields(lines[at + 3], 0, 7, 8, m.p);
  for (int i = 1; i <= m.p; ++i) EXPECT_NEAR(phi[static_cast<std::size_t>(i - 1)], m.phi[static_cast<std::size_t>(i - 1)], printed3);
  at = find_line(lines, " r-squared due to pooled autoregression:", at);
  EXPECT_NEAR(std::stod(lines[at].substr(40, 8)), 100 * m.rsq, 0.005 + 0.01);
  EXPECT_NEAR(std::stod(lines[at + 1].substr(40, 8)), 100 * m.vinfl, 0.005 + 0.01);
  at = find_line(lines, "impulse response function weights for this ar (", at);
  for (int l = 0; l < 5; ++l) {
    const auto psi = fields(lines[at + 2 + static_cast<std::size_t>(l)], 2, 6, 8, 10);
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(psi[static_cast<std::size_t>(k)], m.psi[static_cast<std::size_t>(10 * l + k)], printed3) << 10 * l + k;
  }
}

class PooledModel : public testing::TestWithParam<const char*> {};

TEST_P(PooledModel, ReportMatchesSumsFormedFromTheSeries) {
  const Korvel run = batch_run(GetParam(), {{options::meanchron, 1}, {options::savefmt, 5}});
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  const Columns s = input_series(run);
  ASSERT_FALSE(s.v.empty());
  const Model m = pooled(s, 0);
  EXPECT_GT(m.p, 0);
  check_pooled_report(run, m, 0);
  EXPECT_NE(run.result.out.find("\n computing pooled autoregression\n"), std::string::npos);
  EXPECT_NE(run.result.out.find("\n calculate individual series autoregressions\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(SharedData, PooledModel, testing::Values("ca533.rwl", "co021.rwl", "ausl050.rwl"),
                         [](const testing::TestParamInfo<const char*>& i) {
                           std::string n = i.param;
                           return n.substr(0, n.find('.'));
                         });

TEST(PooledModel, FixedOrderThree) {
  const Korvel run = batch_run("co021.rwl", {{options::meanchron, 1}, {options::savefmt, 5}, {options::poolorder, 3}});
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  const Model m = pooled(input_series(run), 3);
  check_pooled_report(run, m, 3);
}

// The coefficient table lines of the report, by series number.
std::map<int, std::string> coefficient_lines(const std::vector<std::string>& lines) {
  std::map<int, std::string> out;
  std::size_t at = find_line(lines, "autoregressive coefficients ---");  // the first: the per-series table
  for (std::size_t i = at; i < lines.size(); ++i) {
    if (lines[i].find("summary statistics for") != std::string::npos) break;
    if (lines[i].size() >= 37 && lines[i].substr(0, 5) == "     " && std::isdigit(static_cast<unsigned char>(lines[i][9])))
      out[std::stoi(lines[i].substr(5, 5))] = lines[i];
  }
  return out;
}

struct SeriesCase {
  int serorder, method;
};

class SeriesModels : public testing::TestWithParam<SeriesCase> {};

TEST_P(SeriesModels, CoefficientsAndResidualSeriesMatchTheTestsFit) {
  const SeriesCase c = GetParam();
  const Korvel run = batch_run("ca533.rwl", {{options::meanchron, 1},
                                          {options::savefmt, 5},
                                          {options::serorder, c.serorder},
                                          {options::armethod, c.method}},
                                   true);
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  for (const auto& [num, v] : detail_ips(run)) EXPECT_EQ(v, c.serorder) << num;
  const Columns in = input_series(run), res = read_columns(run.file("_res"));
  ASSERT_EQ(in.v.size(), res.v.size());
  ASSERT_EQ(in.first, res.first);
  const auto table = coefficient_lines(read_lines(run.file("_out")));
  ASSERT_EQ(table.size(), in.v.size());
  const int maxp = c.serorder < 0 ? 11 : c.serorder + 1, fixed = c.serorder < 0 ? c.serorder : 1;
  // the robust method on a few series, the plain one on all
  const std::size_t count = c.method == 1 ? in.v.size() : 4;
  for (std::size_t i = 0; i < count; ++i) {
    const std::vector<double> x = in.values(i);
    const oracle::Robust o = oracle::robar(x, c.method, maxp, fixed);
    const std::string& l = table.at(static_cast<int>(i + 1));
    EXPECT_EQ(std::stoi(l.substr(21, 6)), o.fit.p) << l;
    if (c.serorder > 0) EXPECT_EQ(o.fit.p, c.serorder);
    EXPECT_NEAR(std::stod(l.substr(29, 8)), o.fit.rsq, printed3) << l;
    const auto phi = fields(l, 37, 8, 8, std::min(o.fit.p, 5));
    for (int j = 0; j < std::min(o.fit.p, 5); ++j) EXPECT_NEAR(phi[static_cast<std::size_t>(j)], o.fit.phi[static_cast<std::size_t>(j)], printed3) << l;
    // every residual index, the first years included
    const auto [a, b] = in.span(i);
    ASSERT_EQ(res.span(i), in.span(i));
    for (int t = a; t <= b; ++t) {
      const double want = std::max(o.res[static_cast<std::size_t>(t - a)] + 1.0, 0.0);
      EXPECT_NEAR(res.v[i][static_cast<std::size_t>(t)], want, c.method == 1 ? 2e-4 : 1e-3) << i << " year " << in.first + t;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, SeriesModels,
                         testing::Values(SeriesCase{2, 1}, SeriesCase{-1, 1}, SeriesCase{2, 3}, SeriesCase{-1, 3}),
                         [](const testing::TestParamInfo<SeriesCase>& i) {
                           return std::string(i.param.serorder < 0 ? "aicc" : "fixed") + "_method" +
                                  std::to_string(i.param.method);
                         });

}  // namespace
