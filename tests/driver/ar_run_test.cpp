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

#include "support/ar_oracle.h"
#include "support/runlog.h"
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
  // The defaults are filled first, then det1 is set to 0, then the settings are applied in order,
  // so a setting for det1 would override the 0.
  return testing_support::log_text(name, [&](options::Icommands& t, std::string&) {
    t[options::det1] = 0;
    for (const auto& [cell, v] : settings) t[cell] = v;
  });
}

struct Korvel {
  // The directory is held through a pointer, so returning a Korvel moves only the pointer and the
  // TempDir object itself is never copied.
  std::unique_ptr<TempDir> dir = std::make_unique<TempDir>();
  std::string name;
  testing_support::RunResult result;
  // Output files are named after the input file plus a suffix, as in "ca533.rwl_detail".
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
  // The second run happens only when it is asked for and the first run succeeded; otherwise the
  // first result is returned.
  if (!twice || r.result.status != 0) return r;
  auto lines = read_lines(r.file("_detail"));
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The first eight lines of the detail file are header lines. Each series line has its number
    // in columns 1-4 and its order option in the six characters from index 44.
    if (i >= 8) {
      const int num = std::stoi(lines[i].substr(0, 4));
      // The new value is right-aligned in six columns by prefixing six blanks and dropping as many
      // leading characters as the value has; -1 becomes "    -1".
      if (ips.count(num)) lines[i].replace(44, 6, (std::string(6, ' ') + std::to_string(ips.at(num))).substr(std::to_string(ips.at(num)).size()));
    }
    text += lines[i] + "\n";
  }
  write_file(r.file("_detail"), text);
  // The second run reads the edited detail file, so every series takes its order option from it.
  r.result = run_korvel(r.dir->path, "\nfiles.txt\ntitle\ny\n\n");
  return r;
}

// The ips column of the batch detail file, by series number.
std::map<int, int> detail_ips(const Korvel& r) {
  std::map<int, int> out;
  const auto lines = read_lines(r.file("_detail"));
  // The same columns that batch_run edits are read back here, from every line after the eighth.
  for (std::size_t i = 8; i < lines.size(); ++i) out[std::stoi(lines[i].substr(0, 4))] = std::stoi(lines[i].substr(44, 6));
  return out;
}

// A table of series saved in the blank-separated column format: one value
// per year and series, NaN where the series has none.
struct Columns {
  int first = 0;
  std::vector<std::vector<double>> v;  // v[series][year - first]
  // Every series vector gets one value per data line, so the first vector's length is the number
  // of years.
  int nyrs() const { return v.empty() ? 0 : static_cast<int>(v[0].size()); }
  // span of series i as first and last index
  std::pair<int, int> span(std::size_t i) const {
    // The span stays (-1, -1) when a series has no value at all.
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
    // The span is copied with both ends included, so a NaN inside the span is kept.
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
  // The first header token is the year column, and each further token adds one series.
  head >> tok;  // "year"
  while (head >> tok) c.v.emplace_back();
  for (std::size_t l = 1; l < lines.size(); ++l) {
    std::stringstream ss(lines[l]);
    int year = 0;
    ss >> year;
    // first is the year of the first data line, the origin of every v index.
    if (l == 1) c.first = year;
    for (auto& s : c.v) {
      ss >> tok;
      // A "." marks a year with no value and is stored as NaN.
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
    // stod skips leading blanks, so right-aligned numbers are read directly.
    out.push_back(std::stod(line.substr(at, w)));
    at += w;
  }
  return out;
}

std::size_t find_line(const std::vector<std::string>& lines, const std::string& text, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return i;
  // A missing line is a non-fatal failure, and lines.size() is returned as the not-found mark.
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
  // Each series is centred on its own mean over its span; the NaN outside the span are left
  // untouched.
  std::vector<std::vector<double>> x = s.v;
  for (std::size_t i = 0; i < ns; ++i) {
    auto [a, b] = s.span(i);
    double mean = 0;
    for (int t = a; t <= b; ++t) mean += x[i][static_cast<std::size_t>(t)];
    mean /= (b - a + 1);
    for (int t = a; t <= b; ++t) x[i][static_cast<std::size_t>(t)] -= mean;
  }
  m.c.assign(11, 0.0);
  // c[k] sums lag-k products over every ordered pair of series, a series with itself included,
  // over the years both cover: x_i(t) times x_j(t+k).
  for (std::size_t i = 0; i < ns; ++i)
    for (std::size_t j = 0; j < ns; ++j) {
      const int a = std::max(s.span(i).first, s.span(j).first), b = std::min(s.span(i).second, s.span(j).second);
      for (int k = 0; k <= 10; ++k)
        for (int t = a; t <= b - k; ++t) m.c[static_cast<std::size_t>(k)] += x[i][static_cast<std::size_t>(t)] * x[j][static_cast<std::size_t>(t + k)];
    }
  // The criterion uses the full year count of the table, not any one series' length.
  const double n = s.nyrs();
  m.r.assign(11, 1.0);
  for (int k = 1; k <= 10; ++k) m.r[static_cast<std::size_t>(k)] = m.c[static_cast<std::size_t>(k)] / m.c[0];
  m.rows.assign(11, {});
  m.aic.assign(11, 0.0);
  // Order 0 has one parameter, so its criterion is n log c0 + 2; order k adds 2(k+1).
  m.aic[0] = n * std::log(m.c[0]) + 2;
  std::vector<double> prev;
  double s2 = m.c[0];
  // This is the Durbin-Levinson recursion: pk = (c_k - sum prev_i c_{k-i}) / s2, and row_i =
  // prev_i - pk prev_{k-i}. s2 is then recomputed directly as c0 - sum row_i c_i instead of being
  // updated.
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
    // The order is the first k whose criterion does not exceed that of order 0, then it climbs
    // while the next order is no higher. For criteria 100, 101, 99, 98, 98.5 it starts at 2 and
    // stops at 3. If no order beats order 0, p stays 0.
    for (int k = 1; k <= 10 && m.p == 0; ++k)
      if (m.aic[static_cast<std::size_t>(k)] <= m.aic[0]) m.p = k;
    while (m.p > 0 && m.p < 10 && m.aic[static_cast<std::size_t>(m.p + 1)] <= m.aic[static_cast<std::size_t>(m.p)]) ++m.p;
  }
  if (m.p > 0) m.phi = m.rows[static_cast<std::size_t>(m.p)];
  // The r-squared is sum phi_i r_i, and the variance inflation is 1 / (1 - rsq); with p 0 they
  // stay at 0 and 1.
  for (int i = 1; i <= m.p; ++i) m.rsq += m.phi[static_cast<std::size_t>(i - 1)] * m.r[static_cast<std::size_t>(i)];
  m.vinfl = 1 / (1 - m.rsq);
  m.psi.assign(101, 0.0);
  m.psi[0] = 1;
  // The impulse response is psi_h = sum over j up to min(p, h) of phi_j psi_{h-j}, with psi_0 = 1.
  // For p 1 and phi 0.5 this gives psi_h = 0.5^h.
  for (int h = 1; h <= 100; ++h)
    for (int j = 1; j <= std::min(m.p, h); ++j) m.psi[static_cast<std::size_t>(h)] += m.phi[static_cast<std::size_t>(j - 1)] * m.psi[static_cast<std::size_t>(h - j)];
  return m;
}

// The series the autoregression worked on: the gap-filled ones when gaps
// were found, else the raw series.
Columns input_series(const Korvel& r) {
  // The _gap file exists only when gaps were found.
  return read_columns(fs::exists(r.file("_gap")) ? r.file("_gap") : r.file("_raw"));
}

constexpr double printed3 = 0.0005 + 0.001;  // 3 decimals from single precision sums

void check_pooled_report(const Korvel& run, const Model& m, int poolorder) {
  const auto lines = read_lines(run.file("_out"));
  // The autocorrelations lie three lines below this heading: ten fields seven wide from index 7,
  // for lags 1 to 10.
  std::size_t at = find_line(lines, " pooled autocorrelations:");
  ASSERT_LT(at + 3, lines.size());
  EXPECT_EQ(lines[at - 2], " |======================= pooled autoregression analysis =======================|");
  const auto r = fields(lines[at + 3], 7, 7, 7, 10);
  for (int k = 1; k <= 10; ++k) EXPECT_NEAR(r[static_cast<std::size_t>(k - 1)], m.r[static_cast<std::size_t>(k)], printed3) << k;
  at = find_line(lines, " yule-walker estimates of autoregression:", at);
  // The row of order k lies k + 2 lines below the Yule-Walker heading, with k in columns 2-5 and
  // its k coefficients seven wide from index 7.
  for (int k = 1; k <= 10; ++k) {
    const std::string& l = lines[at + 2 + static_cast<std::size_t>(k)];
    EXPECT_EQ(std::stoi(l.substr(1, 4)), k);
    const auto row = fields(l, 7, 7, 7, k);
    for (int i = 1; i <= k; ++i) EXPECT_NEAR(row[static_cast<std::size_t>(i - 1)], m.rows[static_cast<std::size_t>(k)][static_cast<std::size_t>(i - 1)], printed3) << k << " " << i;
  }
  at = find_line(lines, " akaike information criterion:", at);
  // The criteria are printed twelve wide on two lines: orders 0-5 three lines below the heading
  // and orders 6-10 six lines below.
  const auto a1 = fields(lines[at + 3], 0, 12, 12, 6), a2 = fields(lines[at + 6], 0, 12, 12, 5);
  for (int k = 0; k <= 10; ++k) {
    const double got = k < 6 ? a1[static_cast<std::size_t>(k)] : a2[static_cast<std::size_t>(k - 6)];
    // The tolerance allows for rounding plus a relative 2e-6 for single-precision sums on large
    // criteria.
    EXPECT_NEAR(got, m.aic[static_cast<std::size_t>(k)], 0.005 + 2e-6 * std::fabs(m.aic[static_cast<std::size_t>(k)])) << k;
  }
  at = find_line(lines, " selected autoregression order:", at);
  EXPECT_EQ(std::stoi(lines[at].substr(31)), m.p);
  // Two lines below the order, the report names ipp=0 when the order came from the criterion and
  // ipp>0 when it was fixed.
  EXPECT_NE(lines[at + 2].find(poolorder == 0 ? "ipp=0" : "ipp>0"), std::string::npos);
  // At order 0 the report gives the closing advice six lines down and no coefficient section is
  // checked.
  if (m.p == 0) {
    EXPECT_EQ(lines[at + 6], " are close, an korvel run with full-minimum aic order selection might be tried");
    return;
  }
  at = find_line(lines, " autoregression coefficients:", at);
  EXPECT_EQ(lines[at + 2], "  t= -1   t= -2   t= -3   t= -4   t= -5   t= -6   t= -7   t= -8   t= -9   t=-10   ");
  // The first coefficient field is seven wide and the rest eight.
  const auto phi = fields(lines[at + 3], 0, 7, 8, m.p);
  for (int i = 1; i <= m.p; ++i) EXPECT_NEAR(phi[static_cast<std::size_t>(i - 1)], m.phi[static_cast<std::size_t>(i - 1)], printed3);
  at = find_line(lines, " r-squared due to pooled autoregression:", at);
  // The r-squared and the variance inflation are printed as per cent, eight wide from index 40.
  EXPECT_NEAR(std::stod(lines[at].substr(40, 8)), 100 * m.rsq, 0.005 + 0.01);
  EXPECT_NEAR(std::stod(lines[at + 1].substr(40, 8)), 100 * m.vinfl, 0.005 + 0.01);
  at = find_line(lines, "impulse response function weights for this ar (", at);
  // Five lines of ten weights cover psi_0 to psi_49, the first field six wide from index 2 and the
  // rest eight.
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
  // The shared data must choose a nonzero order, so the coefficient and impulse sections are
  // checked too.
  EXPECT_GT(m.p, 0);
  check_pooled_report(run, m, 0);
  EXPECT_NE(run.result.out.find("\n computing pooled autoregression\n"), std::string::npos);
  EXPECT_NE(run.result.out.find("\n calculate individual series autoregressions\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(SharedData, PooledModel, testing::Values("ca533.rwl", "co021.rwl", "ausl050.rwl"),
                         [](const testing::TestParamInfo<const char*>& i) {
                           std::string n = i.param;
                           // Test names are the file name up to the dot, as in "ca533".
                           return n.substr(0, n.find('.'));
                         });

TEST(PooledModel, FixedOrderThree) {
  // A pool order of 3 replaces the criterion's choice, so the report must name ipp>0 and show
  // three coefficients.
  const Korvel run = batch_run("co021.rwl", {{options::meanchron, 1}, {options::savefmt, 5}, {options::poolorder, 3}});
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  const Model m = pooled(input_series(run), 3);
  check_pooled_report(run, m, 3);
}

// The coefficient table lines of the report, by series number.
std::map<int, std::string> coefficient_lines(const std::vector<std::string>& lines) {
  std::map<int, std::string> out;
  // Only the first coefficient table is read, and reading stops at the summary statistics that
  // follow it.
  std::size_t at = find_line(lines, "autoregressive coefficients ---");  // the first: the per-series table
  for (std::size_t i = at; i < lines.size(); ++i) {
    if (lines[i].find("summary statistics for") != std::string::npos) break;
    // A table line starts with five blanks, has a digit at index 9 and at least 37 characters; the
    // series number is in columns 6-10.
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
  // After the second run every series carries the run's series order in the detail file.
  for (const auto& [num, v] : detail_ips(run)) EXPECT_EQ(v, c.serorder) << num;
  const Columns in = input_series(run), res = read_columns(run.file("_res"));
  ASSERT_EQ(in.v.size(), res.v.size());
  ASSERT_EQ(in.first, res.first);
  const auto table = coefficient_lines(read_lines(run.file("_out")));
  ASSERT_EQ(table.size(), in.v.size());
  // Below zero the oracle may search up to maxp 11 with the series order as its flag, which the
  // test names AICc. A fixed order of 2 gives maxp 3 with flag 1, and the order expected is 2.
  const int maxp = c.serorder < 0 ? 11 : c.serorder + 1, fixed = c.serorder < 0 ? c.serorder : 1;
  // the robust method on a few series, the plain one on all
  const std::size_t count = c.method == 1 ? in.v.size() : 4;
  for (std::size_t i = 0; i < count; ++i) {
    const std::vector<double> x = in.values(i);
    const oracle::Robust o = oracle::robar(x, c.method, maxp, fixed);
    const std::string& l = table.at(static_cast<int>(i + 1));
    // The order is read from the six characters at index 21 and the r-squared from the eight at
    // index 29; up to five coefficients follow, eight wide, from index 37.
    EXPECT_EQ(std::stoi(l.substr(21, 6)), o.fit.p) << l;
    if (c.serorder > 0) {
      EXPECT_EQ(o.fit.p, c.serorder);
    }
    EXPECT_NEAR(std::stod(l.substr(29, 8)), o.fit.rsq, printed3) << l;
    const auto phi = fields(l, 37, 8, 8, std::min(o.fit.p, 5));
    for (int j = 0; j < std::min(o.fit.p, 5); ++j) EXPECT_NEAR(phi[static_cast<std::size_t>(j)], o.fit.phi[static_cast<std::size_t>(j)], printed3) << l;
    // every residual index, the first years included
    const auto [a, b] = in.span(i);
    // The saved residual series must cover exactly the years of its input series.
    ASSERT_EQ(res.span(i), in.span(i));
    for (int t = a; t <= b; ++t) {
      // Residuals are saved shifted up by 1 and floored at 0: -0.3 becomes 0.7, and -1.4 becomes
      // 0.
      const double want = std::max(o.res[static_cast<std::size_t>(t - a)] + 1.0, 0.0);
      // The robust method is given the looser tolerance.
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

// ---- the residual and kvl chronologies ----

struct Year {
  double num = 0, res = 0, kvl = 0;
};

// The year table: year -> num, res, kvl.
std::map<int, Year> read_tabs(const std::string& path) {
  // Rows are tab-separated, and the header row is skipped. Rows with fewer than eight cells are
  // skipped; cells 0, 1, 6 and 7 hold year, num, res and kvl.
  std::map<int, Year> out;
  const auto lines = read_lines(path);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> f;
    std::stringstream ss(lines[i]);
    std::string cell;
    while (std::getline(ss, cell, '\t')) f.push_back(cell);
    if (f.size() < 8) continue;
    out[std::stoi(f[0])] = {std::stod(f[1]), std::stod(f[6]), std::stod(f[7])};
  }
  return out;
}

struct Slot {
  int value = 0, count = 0;
};

// The index records of a chronology file that follow the header lines
// carrying `label`, by year.
std::map<int, Slot> records(const std::string& path, const std::string& label) {
  std::map<int, Slot> out;
  bool in = false;
  for (const std::string& l : read_lines(path)) {
    // Index records are 85 characters long, with the decade's year in columns 7-10 and ten pairs
    // each made of a four-character value at 10+7k and a three-character count at 14+7k.
    if (l.size() != 85) continue;
    std::vector<int> v(10), c(10);
    bool record = l.substr(6, 4).find_first_not_of(" -0123456789") == std::string::npos;
    for (std::size_t k = 0; k < 10 && record; ++k) {
      const std::string a = l.substr(10 + 7 * k, 4), b = l.substr(14 + 7 * k, 3);
      record = a.find_first_not_of(" -0123456789") == std::string::npos && b.find_first_not_of(" 0123456789") == std::string::npos;
      if (record) {
        v[k] = std::stoi(a);
        c[k] = std::stoi(b);
      }
    }
    // A line of that length that is not a record is taken as a header, and its text from index 80
    // switches collection on only for the requested label.
    if (!record) {
      in = l.substr(80) == label;
      continue;
    }
    if (!in) continue;
    const int year = std::stoi(l.substr(6, 4));
    // The start of the decade is found with a modulus that is also right for negative years: -3
    // gives -10.
    const int start = year - ((year % 10) + 10) % 10;
    for (std::size_t k = 0; k < 10; ++k)
      if (v[k] != 9990) out[start + static_cast<int>(k)] = {v[k], c[k]};
  }
  return out;
}

struct Limits {
  double chron, lo, hi;
};

std::map<int, Limits> read_limits(const std::string& path) {
  std::map<int, Limits> out;
  const auto lines = read_lines(path);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // A limits line has the year in its first six characters and chron, lo and hi eight wide from
    // index 12.
    const auto f = fields(lines[i], 12, 8, 8, 3);
    out[std::stoi(lines[i].substr(0, 6))] = {f[0], f[1], f[2]};
  }
  return out;
}

TEST(ArChronologies, ResidualAndKvlChronologiesWithTheirFiles) {
  const Korvel run = batch_run("ca533.rwl", {{options::meanchron, 1},
                                             {options::savefmt, 5},
                                             {options::bootstrap, 1},
                                             {options::bootspl, 20}});
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  const Columns res = read_columns(run.file("_res"));
  const Model m = pooled(input_series(run), 0);
  ASSERT_GT(m.p, 0);
  // the mean of the residual series, year by year
  const int n = res.nyrs();
  std::vector<double> mean(static_cast<std::size_t>(n), 0.0);
  std::vector<int> depth(static_cast<std::size_t>(n), 0);
  for (const auto& s : res.v)
    for (int t = 0; t < n; ++t)
      if (!std::isnan(s[static_cast<std::size_t>(t)])) {
        mean[static_cast<std::size_t>(t)] += s[static_cast<std::size_t>(t)];
        ++depth[static_cast<std::size_t>(t)];
      }
  for (int t = 0; t < n; ++t) {
    ASSERT_GT(depth[static_cast<std::size_t>(t)], 0) << "a year without series";
    mean[static_cast<std::size_t>(t)] /= depth[static_cast<std::size_t>(t)];
  }
  // re-whitened by a fit of the pooled order, then through the pooled model
  const oracle::Fit fit = oracle::burg(mean, m.p + 1, 1);
  ASSERT_EQ(fit.p, m.p);
  // Float copies feed the filters single-precision values.
  const std::vector<float> meanf(mean.begin(), mean.end()), fitphi(fit.phi.begin(), fit.phi.end()),
      poolphi(m.phi.begin(), m.phi.end());
  // The first pass whitens the mean with the fit's coefficients, with the flag true; the second
  // passes the whitened series through the pooled model, with the flag false.
  const std::vector<double> white = oracle::filter(meanf, {}, 0, fitphi, true, 1.0);
  const std::vector<float> whitef(white.begin(), white.end());
  const std::vector<double> kvl = oracle::filter(whitef, {}, 0, poolphi, false, 1.0);
  const auto tabs = read_tabs(run.file("_tabs"));
  // The tab table must hold exactly one row per year of the residual table.
  ASSERT_EQ(static_cast<int>(tabs.size()), n);
  for (int t = 0; t < n; ++t) {
    const Year& y = tabs.at(res.first + t);
    EXPECT_EQ(y.num, depth[static_cast<std::size_t>(t)]);
    EXPECT_NEAR(y.res, white[static_cast<std::size_t>(t)], printed3) << res.first + t;
    EXPECT_NEAR(y.kvl, kvl[static_cast<std::size_t>(t)], printed3) << res.first + t;
  }
  // "_crns": the kvl chronology with the counts of num, and the
  // re-whitened residual chronology
  const auto kvlrec = records(run.file("_crns"), "  kvl");
  const auto resrec = records(run.file("_crns"), "  res");
  ASSERT_EQ(static_cast<int>(kvlrec.size()), n);
  ASSERT_EQ(static_cast<int>(resrec.size()), n);
  for (int t = 0; t < n; ++t) {
    const int year = res.first + t;
    EXPECT_EQ(kvlrec.at(year).count, depth[static_cast<std::size_t>(t)]);
    // Chronology records are in thousandths, so they are divided by 1000, with 0.0011 allowing for
    // rounding.
    EXPECT_NEAR(kvlrec.at(year).value / 1000.0, tabs.at(year).kvl, 0.0011);
    EXPECT_NEAR(resrec.at(year).value / 1000.0, tabs.at(year).res, 0.0011);
  }
  // errors: those of the residual chronology times sqrt(v)
  const auto reserr = records(run.file("_errs"), "  res");
  const auto kvlerr = records(run.file("_errs"), "  kvl");
  ASSERT_EQ(reserr.size(), kvlerr.size());
  // For vinfl 1.44 the factor is 1.2, so a residual error of 100 must give a kvl error of 120
  // within about 1.11, since both are rounded integers.
  for (const auto& [year, slot] : reserr) EXPECT_NEAR(kvlerr.at(year).value, slot.value * std::sqrt(m.vinfl), 0.5 * std::sqrt(m.vinfl) + 0.51) << year;  // both rounded
  // limits: the residual distances widened by 1 + sqrt(v - 1) about the kvl values
  const auto reslim = read_limits(run.file("_res_95%cl")), kvllim = read_limits(run.file("_kvl_95%cl"));
  ASSERT_EQ(static_cast<int>(kvllim.size()), n);
  // For vinfl 1.25 the widening factor is 1 + 0.5 = 1.5.
  const double f = 1 + std::sqrt(m.vinfl - 1);
  int widened = 0;
  for (int t = 0; t < n; ++t) {
    const int year = res.first + t;
    const Limits& r = reslim.at(year);
    const Limits& k = kvllim.at(year);
    // The residual limits are centred on the plain mean of the residual series, not on the
    // re-whitened one.
    EXPECT_NEAR(r.chron, mean[static_cast<std::size_t>(t)], printed3) << year;  // as built
    EXPECT_NEAR(k.chron, tabs.at(year).kvl, 0.0011) << year;
    EXPECT_NEAR(k.lo, k.chron - (r.chron - r.lo) * f, 0.004) << year;
    EXPECT_NEAR(k.hi, k.chron + (r.hi - r.chron) * f, 0.004) << year;
    EXPECT_LE(k.lo, k.chron + 1e-9);
    EXPECT_GE(k.hi, k.chron - 1e-9);
    // The widening must be seen on more than half the years whose residual limits span over 0.01,
    // so degenerate limits cannot pass alone.
    if (r.hi - r.lo > 0.01) ++widened;
  }
  EXPECT_GT(widened, n / 2);
  // the report sections of the two stages
  const std::string out = read_file(run.file("_out"));
  for (const char* h : {"|======================== residual chronology statistics ======================|",
                        "|---------- rewhitened chronology auto and partial autocorrelations -----------|",
                        "|----------------- rewhitened chronology autoregressive model -----------------|",
                        "|========================= korvel chronology statistics =======================|",
                        "|---------------- gaussian mean korvel chronology statistics ------------------|",
                        "|------------ korvel chronology auto and partial autocorrelations -------------|",
                        "|------------------- korvel chronology autoregressive model -------------------|"})
    EXPECT_NE(out.find(std::string("\n\n ") + h + "\n"), std::string::npos) << h;
  // the kvl statistics line: nyrs in columns 16-24
  const auto lines = read_lines(run.file("_out"));
  const std::size_t at = find_line(lines, "gaussian mean korvel chronology statistics");
  ASSERT_LT(at + 5, lines.size());
  EXPECT_EQ(lines[at + 1], "");
  EXPECT_EQ(lines[at + 2], "");
  const std::string& stat = lines[at + 5];
  // The first year is in the first seven characters and the last year in the next eight.
  EXPECT_EQ(std::stoi(stat.substr(0, 7)), res.first);
  EXPECT_EQ(std::stoi(stat.substr(7, 8)), res.first + n - 1);
  EXPECT_EQ(stat.substr(15, 9), (std::string(9, ' ') + std::to_string(n)).substr(std::to_string(n).size()));
}

// A Tucson ring-width file of the given series (values in hundredths).
std::string rwl(const std::vector<std::pair<std::string, std::pair<int, std::vector<int>>>>& series) {
  std::string out;
  for (const auto& [id, s] : series) {
    std::vector<int> v = s.second;
    // 999 is appended as the Tucson end mark for values in hundredths.
    v.push_back(999);
    int year = s.first;
    std::size_t k = 0;
    while (k < v.size()) {
      // The id is padded or cut to eight characters, and the year is right-aligned in four.
      std::string line = (id + "        ").substr(0, 8) + (std::string(4, ' ') + std::to_string(year)).substr(std::to_string(year).size());
      // The first line of a series holds only the years up to the decade's end: a start in 1901
      // leaves room for 9 values, 1900 for 10. Every later line holds 10.
      const int room = year == s.first ? 10 - ((year % 10) + 10) % 10 : 10;
      for (int j = 0; j < room && k < v.size(); ++j, ++k, ++year)
        line += (std::string(6, ' ') + std::to_string(v[k])).substr(std::to_string(v[k]).size());
      out += line + "\n";
    }
  }
  return out;
}


// This mirrors batch_run but writes the given text as "made.rwl" instead of copying a shared file.
Korvel file_run(const std::string& text, const Settings& settings, bool twice = false,
                const std::map<int, int>& ips = {}) {
  Korvel r;
  r.name = "made.rwl";
  write_file(r.dir->file("made.rwl"), text);
  write_file(r.dir->file("files.txt"), "made.rwl\n");
  write_file(r.dir->file("made.rwl_log"), log_text("made.rwl", settings));
  r.result = run_korvel(r.dir->path, "\nfiles.txt\ntitle\ny\n\n");
  if (!twice || r.result.status != 0) return r;
  auto lines = read_lines(r.file("_detail"));
  std::string all;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i >= 8 && ips.count(std::stoi(lines[i].substr(0, 4)))) {
      const std::string v = std::to_string(ips.at(std::stoi(lines[i].substr(0, 4))));
      lines[i].replace(44, 6, std::string(6 - v.size(), ' ') + v);
    }
    all += lines[i] + "\n";
  }
  write_file(r.file("_detail"), all);
  r.result = run_korvel(r.dir->path, "\nfiles.txt\ntitle\ny\n\n");
  return r;
}

void expect_finite_files(const Korvel& r) {
  // Every file the run left in the directory, and the console output as well, must pass
  // finite_text.
  for (const auto& e : fs::directory_iterator(r.dir->path))
    EXPECT_TRUE(testing_support::finite_text(read_file(e.path().string()))) << e.path();
  EXPECT_TRUE(testing_support::finite_text(r.result.out));
}

TEST(ArEdges, ConstantSeriesGiveOrderZeroAndNumbers) {
  // every series four equal values: C(0) = 0, Qn 0
  const std::string text = rwl({{"AAA01", {1901, {120, 120, 120, 120}}},
                                {"AAA02", {1902, {85, 85, 85, 85}}},
                                {"AAA03", {1900, {230, 230, 230, 230}}}});
  // Both the plain method and the robust method 3 must get through series with no variance.
  for (int method : {1, 3}) {
    const Korvel r = file_run(text, {{options::meanchron, 1}, {options::armethod, method}, {options::savefmt, 5},
                                     {options::bootstrap, 1}, {options::bootspl, 20}});
    ASSERT_EQ(r.result.status, 0) << r.result.out;
    expect_finite_files(r);
    const std::string out = read_file(r.file("_out"));
    EXPECT_NE(out.find("\n selected autoregression order:   0\n"), std::string::npos);
    // With no variance the criteria are printed as -99.00.
    EXPECT_NE(out.find("\n      -99.00      -99.00      -99.00"), std::string::npos);  // no criterion without variance
    // With order 0 there is no model to apply, so kvl must equal res in every year.
    for (const auto& [year, y] : read_tabs(r.file("_tabs"))) EXPECT_EQ(y.kvl, y.res) << year;
  }
}

TEST(ArEdges, WhiteNoiseGivesOrderZeroAndKvlEqualsRes) {
  std::vector<std::pair<std::string, std::pair<int, std::vector<int>>>> series;
  unsigned s = 2385u;
  for (int i = 0; i < 8; ++i) {
    std::vector<int> v;
    for (int t = 0; t < 150; ++t) {
      // A linear congruential generator takes values 50-150 from bits 9 and up; the eight series
      // of 150 years start three years apart.
      s = s * 1664525u + 1013904223u;
      v.push_back(50 + static_cast<int>((s >> 9) % 101u));
    }
    series.push_back({"NOI0" + std::to_string(i + 1), {1800 + 3 * i, v}});
  }
  const Korvel r = file_run(rwl(series), {{options::meanchron, 1}, {options::savefmt, 5}});
  ASSERT_EQ(r.result.status, 0) << r.result.out;
  const Model m = pooled(input_series(r), 0);
  ASSERT_EQ(m.p, 0) << "the noise should choose no model";
  check_pooled_report(r, m, 0);
  const std::string out = read_file(r.file("_out"));
  // At order 0 the report has no re-whitened sections.
  EXPECT_EQ(out.find("rewhitened chronology"), std::string::npos);  // order 0: no re-whitening
  for (const auto& [year, y] : read_tabs(r.file("_tabs"))) EXPECT_EQ(y.kvl, y.res) << year;
}

TEST(ArEdges, BatchOrderOptionsOfSingleSeries) {
  // serorder 2 for all; series 3's ips edited to -1 (AICc), series 4's to 12
  // (above 10: the run's option); a 5-year series with the AICc choice and
  // the robust cleaning method
  std::vector<std::pair<std::string, std::pair<int, std::vector<int>>>> series;
  unsigned s = 77u;
  double a = 0;
  for (int i = 0; i < 5; ++i) {
    std::vector<int> v;
    for (int t = 0; t < 120; ++t) {
      s = s * 1664525u + 1013904223u;
      // Each value adds 0.6 of the previous one to noise between -30 and 30, so these series carry
      // autocorrelation for the order options to act on.
      a = 0.6 * a + static_cast<double>((s >> 9) % 61u) - 30.0;
      v.push_back(150 + static_cast<int>(a));
    }
    series.push_back({"SER0" + std::to_string(i + 1), {1850 + i, v}});
  }
  series.push_back({"SHORT", {1900, {110, 95, 130, 87, 121}}});
  const Settings settings{{options::meanchron, 1}, {options::savefmt, 5}, {options::serorder, 2}, {options::armethod, 3}};
  // Series 3 and the short series 6 are edited to -1, and series 4 to 12.
  const Korvel r = file_run(rwl(series), settings, true, {{3, -1}, {4, 12}, {6, -1}});
  ASSERT_EQ(r.result.status, 0) << r.result.out;
  expect_finite_files(r);
  EXPECT_NE(r.result.out.find(" *** series SER04   : order option  12 above 10; the order option   2 is used"),
            std::string::npos)
      << r.result.out;
  // After the second run the detail file holds the run's order 2 for every series, the edited ones
  // included.
  for (const auto& [num, v] : detail_ips(r)) EXPECT_EQ(v, 2) << num;
  const Columns in = input_series(r);
  const auto table = coefficient_lines(read_lines(r.file("_out")));
  ASSERT_EQ(table.size(), 6u);
  for (int i = 1; i <= 5; ++i) {
    // Series 3 is fitted with the AICc search (maxp 11, flag -1) and the others at fixed order 2.
    // The short series 6 is only counted in the table.
    const oracle::Robust o = oracle::robar(in.values(static_cast<std::size_t>(i - 1)), 3, i == 3 ? 11 : 3, i == 3 ? -1 : 1);
    EXPECT_EQ(std::stoi(table.at(i).substr(21, 6)), o.fit.p) << table.at(i);
    if (i != 3) {
      EXPECT_EQ(o.fit.p, 2);
    }
  }
}

TEST(ArEdges, FullLengthSeriesOfOrderSixAndASingleSeries) {
  // a series of 4995 years fitted at order 6 fills the filters' room but one
  // backcast short of its end: no stop, no NaN
  std::vector<int> v;
  unsigned s = 5u;
  double a = 0;
  // Each value adds 0.5 of the previous one to noise between -20 and 20, about 120.
  for (int t = 0; t < 4995; ++t) {
    s = s * 1664525u + 1013904223u;
    a = 0.5 * a + static_cast<double>((s >> 9) % 41u) - 20.0;
    v.push_back(120 + static_cast<int>(a));
  }
  // The mean chronology option 2 is the run whose report must show the robust mean statistics
  // heading.
  const Korvel r = file_run(rwl({{"LONG1", {1001, v}}}), {{options::meanchron, 2}, {options::savefmt, 5}, {options::serorder, 6}},
                            true);
  ASSERT_EQ(r.result.status, 0) << r.result.out;
  expect_finite_files(r);
  const auto table = coefficient_lines(read_lines(r.file("_out")));
  ASSERT_EQ(table.size(), 1u);
  // The one series must be fitted at order 6, and its residual series must keep all 4995 years.
  EXPECT_EQ(std::stoi(table.at(1).substr(21, 6)), 6);
  EXPECT_EQ(read_columns(r.file("_res")).nyrs(), 4995);
  const std::string out = read_file(r.file("_out"));
  EXPECT_NE(out.find("|----------------- robust mean korvel chronology statistics -------------------|"), std::string::npos);
}

}  // namespace
