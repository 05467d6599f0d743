// The transformation stage through the real program on the shared ring-width
// files: the "_trn" series against the test's own transformations of the
// "_gap" series, the power against the test's own regression, the report's
// per-series rows and summary, the year table and chronology records built
// from the transformed series, itn in "_detail", a batch rerun with edited
// codes, and inputs that give series without spread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "detrend/trnoracle.h"
#include "options/icommands.h"
#include "support/logtext.h"
#include "support/testing.h"

using testing_support::data_path;
using testing_support::read_file;
using testing_support::read_lines;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::write_file;
namespace fs = std::filesystem;

namespace {

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> f;
  std::stringstream ss(line);
  for (std::string cell; std::getline(ss, cell, sep);) f.push_back(cell);
  return f;
}

// One series of a TAB-separated save file (save format 6).
struct Column {
  std::string id;
  int first = 0;
  std::vector<double> v;
  std::vector<std::string> text;  // the cells as written
};

// The series of a save file in format 6: a header " year" and the
// identifiers, then a year and one f8.4 cell per series; -9.99 outside a span.
std::vector<Column> read_columns(const std::string& path) {
  std::vector<Column> cols;
  const auto lines = read_lines(path);
  EXPECT_FALSE(lines.empty()) << path;
  if (lines.empty()) return cols;
  const auto head = split(lines[0], '\t');
  EXPECT_EQ(head[0], " year");
  for (std::size_t k = 1; k < head.size(); ++k) cols.push_back({head[k], 0, {}, {}});
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const auto f = split(lines[l], '\t');
    EXPECT_EQ(f.size(), head.size()) << lines[l];
    const int year = std::stoi(f[0]);
    for (std::size_t k = 1; k < f.size() && k <= cols.size(); ++k) {
      Column& c = cols[k - 1];
      if (c.v.empty() && f[k] == " -9.9900") continue;
      if (c.v.empty()) c.first = year;
      c.v.push_back(std::stod(f[k]));
      c.text.push_back(f[k]);
    }
  }
  // the span ends at the last value that is not the empty mark
  for (Column& c : cols)
    while (!c.text.empty() && c.text.back() == " -9.9900") {
      c.v.pop_back();
      c.text.pop_back();
    }
  return cols;
}

// The year table: year -> its fields (num, seg, age, raw, ...).
std::map<int, std::vector<double>> read_tabs(const std::string& path) {
  std::map<int, std::vector<double>> out;
  const auto lines = read_lines(path);
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const auto f = split(lines[l], '\t');
    std::vector<double> v;
    for (std::size_t k = 1; k < f.size(); ++k) v.push_back(std::stod(f[k]));
    out[std::stoi(f[0])] = v;
  }
  return out;
}

// The itn column of "_detail" by series number.
std::vector<int> read_itn(const std::string& path) {
  std::vector<int> itn;
  const auto lines = read_lines(path);
  for (std::size_t l = 8; l < lines.size(); ++l) itn.push_back(std::stoi(lines[l].substr(38, 6)));
  return itn;
}

// A report row of the transformation table: its ten fields after the identifier.
struct ReportRow {
  std::string id;
  double f[9];  // mean sdev skew kurt sens ac1 corr1 corr2 power
};

struct Report {
  std::vector<ReportRow> rows;
  std::vector<int> header_before;  // series numbers that follow a header
  std::vector<std::string> summary;  // the eight rows of the summary
};

Report read_report(const std::string& path) {
  Report r;
  const auto lines = read_lines(path);
  const std::string header = " series   ident    mean   sdev    skew   kurt   sens  ac(1)  corr1   corr2  power";
  std::size_t k = 0;
  while (k < lines.size() && lines[k] != " |------------------ statistics of transformed tree-ring data ------------------|") ++k;
  for (; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    if (contains(l, "summary of transformed tree-ring series statistics")) break;
    if (l == header && k + 1 < lines.size()) r.header_before.push_back(std::stoi(lines[k + 1].substr(1, 5)));
    if (l.size() != 81 || l == header || !std::isdigit(static_cast<unsigned char>(l[5]))) continue;
    ReportRow row;
    EXPECT_EQ(std::stoi(l.substr(1, 5)), static_cast<int>(r.rows.size()) + 1) << l;
    row.id = l.substr(8, 8);
    const std::size_t at[9] = {16, 23, 30, 38, 45, 52, 59, 66, 74}, w[9] = {7, 7, 8, 7, 7, 7, 7, 8, 7};
    for (int c = 0; c < 9; ++c) row.f[c] = std::stod(l.substr(at[c], w[c]));
    r.rows.push_back(row);
  }
  for (std::size_t s = k + 4; s < k + 12 && s < lines.size(); ++s) r.summary.push_back(lines[s]);
  return r;
}

// The data file's series before the transformation: "_gap" when gaps were
// filled, else "_raw"; `measured` marks the values read from the data file
// (a gap holds a value not above 0 in "_raw").
struct Before {
  std::vector<Column> cols;
  std::vector<std::vector<bool>> measured;
};

Before read_before(const TempDir& d, const std::string& name) {
  Before b;
  const auto raw = read_columns(d.file(name + "_raw"));
  b.cols = fs::exists(d.file(name + "_gap")) ? read_columns(d.file(name + "_gap")) : raw;
  for (std::size_t i = 0; i < b.cols.size(); ++i) {
    std::vector<bool> m;
    for (std::size_t k = 0; k < b.cols[i].v.size(); ++k) m.push_back(raw[i].v[k] > 0 && raw[i].v[k] == b.cols[i].v[k]);
    b.measured.push_back(m);
  }
  return b;
}

int mode_of(int transform) { return transform == 4 ? 2 : 1; }

double own_power(const std::vector<double>& v, int transform) { return trnoracle::power(v, mode_of(transform)); }

// The options of the transformation runs.
std::string trn_log(const std::string& name, int transform, int det1 = 0) {
  return testing_support::log_text(name, [&](options::Icommands& t) {
    t[options::transform] = transform;
    t[options::indexcalc] = 2;
    t[options::savefmt] = 6;
    t[options::meanchron] = 1;
    t[options::det1] = det1;
  });
}

testing_support::RunResult batch_run(const TempDir& d, const std::string& name, const std::string& log) {
  fs::copy_file(data_path(name), d.path / name, fs::copy_options::skip_existing);
  write_file(d.file("files.txt"), name + "\n");
  write_file(d.file(name + "_log"), log);
  return run_korvel(d.path, "\nfiles.txt\ntitle\ny\n\n");
}

struct Case {
  const char* file;
  int transform;
};

class TransformRun : public testing::TestWithParam<Case> {};

TEST_P(TransformRun, TransformedSeriesReportAndChronology) {
  const Case c = GetParam();
  const std::string name = c.file;
  TempDir d;
  auto r = batch_run(d, name, trn_log(name, c.transform));
  ASSERT_EQ(r.status, 0) << r.out;
  const Before before = read_before(d, name);
  const auto trn = read_columns(d.file(name + "_trn"));
  ASSERT_EQ(trn.size(), before.cols.size());
  const Report rep = read_report(d.file(name + "_out"));
  ASSERT_EQ(rep.rows.size(), trn.size());

  int compared = 0;
  std::vector<std::vector<double>> percol(10);
  for (std::size_t i = 0; i < trn.size(); ++i) {
    const Column& g = before.cols[i];
    const Column& t = trn[i];
    ASSERT_EQ(t.id, g.id);
    ASSERT_EQ(t.first, g.first) << t.id;
    ASSERT_EQ(t.v.size(), g.v.size()) << t.id;
    // exactly the series' own minimum and maximum, as written
    const auto gi = std::minmax_element(g.v.begin(), g.v.end());
    const auto ti = std::minmax_element(t.v.begin(), t.v.end());
    EXPECT_EQ(t.text[static_cast<std::size_t>(ti.first - t.v.begin())],
              g.text[static_cast<std::size_t>(gi.first - g.v.begin())]) << t.id;
    EXPECT_EQ(t.text[static_cast<std::size_t>(ti.second - t.v.begin())],
              g.text[static_cast<std::size_t>(gi.second - g.v.begin())]) << t.id;

    // A filled gap is known here only to 4 decimals; a tiny spread between
    // two filled neighbours then has a log spread far from the program's, so
    // the regression of a series with filled gaps is matched only loosely.
    const bool all_measured = std::find(before.measured[i].begin(), before.measured[i].end(), false) ==
                              before.measured[i].end();
    const double p = own_power(g.v, c.transform);
    const ReportRow& row = rep.rows[i];
    EXPECT_EQ(row.id, t.id);
    EXPECT_NEAR(row.f[8], p, all_measured ? 0.0006 : 0.05) << t.id;
    // values: the test's own transformation mapped onto the range, for the
    // values read from the data file, in series whose extremes were read too;
    // for the power, with the p that fits the values best near the report's,
    // which must be its 3-decimal value
    const bool exact_ends = before.measured[i][static_cast<std::size_t>(gi.first - g.v.begin())] &&
                            before.measured[i][static_cast<std::size_t>(gi.second - g.v.begin())];
    if (exact_ends) {
      auto worst = [&](int code, double pw) {
        const auto want = trnoracle::transformed(g.v, code, pw);
        double e = 0;
        for (std::size_t k = 0; k < t.v.size(); ++k)
          if (before.measured[i][k]) e = std::max(e, std::fabs(t.v[k] - want[k]));
        return e;
      };
      double pw = p, err = worst(c.transform, p);
      if (c.transform >= 4) {
        for (double q = std::max(0.0, row.f[8] - 0.001); q <= std::min(1.0, row.f[8] + 0.001); q += 0.00002) {
          const double e = worst(4, q);
          if (e < err) {
            err = e;
            pw = q;
          }
        }
        EXPECT_NEAR(pw, row.f[8], 0.0006) << t.id;
      }
      EXPECT_LE(err, 1.2e-4) << t.id << " p " << pw;
      compared += static_cast<int>(std::count(before.measured[i].begin(), before.measured[i].end(), true));
    }
    // the row: moments of the transformed series, correlations before and after
    const auto m = trnoracle::moments(t.v);
    const double loose = all_measured ? 1.0 : 10.0;
    const double own[8] = {m.mean, m.sd, m.skew, m.kurt, m.sens, m.ac1,
                           trnoracle::spread_level(g.v, mode_of(c.transform)).r,
                           trnoracle::spread_level(t.v, mode_of(c.transform)).r};
    const double tol[8] = {0.0006, 0.0006, 0.002, 0.006, 0.0015, 0.0015, 0.003 * loose, 0.006 * loose};
    for (int f = 0; f < 8; ++f) EXPECT_NEAR(row.f[f], own[f], tol[f]) << t.id << " field " << f;
    for (int f = 0; f < 9; ++f) percol[static_cast<std::size_t>(f)].push_back(row.f[f]);
  }
  EXPECT_GT(compared, 1000) << "too few values compared";

  // headers before series 1, 20, 40, ...
  std::vector<int> want_headers{1};
  for (int k = 20; k <= static_cast<int>(trn.size()); k += 20) want_headers.push_back(k);
  EXPECT_EQ(rep.header_before, want_headers);
  // the summary: moments and Tukey's summary of every column of the rows
  ASSERT_EQ(rep.summary.size(), 8u);
  const std::size_t at[9] = {15, 22, 29, 37, 44, 51, 58, 65, 73}, w[9] = {7, 7, 8, 7, 7, 7, 7, 8, 8};
  for (int f = 0; f < 9; ++f) {
    const auto& v = percol[static_cast<std::size_t>(f)];
    const auto mm = trnoracle::moments(v);
    const auto s = trnoracle::tukey(v);
    const double want[8] = {mm.mean, mm.sd, s.median, s.iqr, s.min, s.lhinge, s.uhinge, s.max};
    for (int k = 0; k < 8; ++k)
      EXPECT_NEAR(std::stod(rep.summary[static_cast<std::size_t>(k)].substr(at[f], w[f])), want[k], 0.0011)
          << rep.summary[static_cast<std::size_t>(k)] << " field " << f;
  }

  // the raw chronology is the year mean of the transformed series
  const auto tabs = read_tabs(d.file(name + "_tabs"));
  int years = 0;
  for (const auto& [year, row] : tabs) {
    double sum = 0;
    int n = 0;
    for (const Column& t : trn) {
      if (year < t.first || year >= t.first + static_cast<int>(t.v.size())) continue;
      sum += t.v[static_cast<std::size_t>(year - t.first)];
      ++n;
    }
    ASSERT_EQ(row[0], n) << year;
    if (n > 0) EXPECT_NEAR(row[3], sum / n, 0.0005 + 1e-4) << year;
    ++years;
  }
  EXPECT_GT(years, 100);
  // chronology records carry the tag "trn"; the level-2 statistics ran
  int trnrecs = 0;
  const auto crns = read_lines(d.file(name + "_crns"));
  for (std::size_t k = 3; k < crns.size(); ++k) {  // after the three header lines
    ASSERT_EQ(crns[k].size(), 85u);
    EXPECT_EQ(crns[k].substr(82), "trn") << crns[k];
    ++trnrecs;
  }
  EXPECT_GT(trnrecs, 10);
  EXPECT_TRUE(fs::exists(d.file(name + "_trn_rbar")));
  EXPECT_TRUE(contains(r.out, "\n calculate transformed data running rbar\n"));
  const std::string out = read_file(d.file(name + "_out"));
  EXPECT_TRUE(contains(out, "\n\n |==================== transformed data statistical analyses ===================|\n"));
  for (const std::string& f : {name + "_trn", name + "_out", name + "_tabs", name + "_crns", name + "_errs"}) {
    const std::string text = read_file(d.file(f));
    EXPECT_FALSE(contains(text, "nan") || contains(text, "inf") || contains(text, "NaN") || contains(text, "Inf")) << f;
  }
}

INSTANTIATE_TEST_SUITE_P(SharedData, TransformRun,
                         testing::Values(Case{"ca533.rwl", 1}, Case{"ca533.rwl", 2}, Case{"ca533.rwl", 3},
                                         Case{"ca533.rwl", 4}, Case{"ca533.rwl", 5}, Case{"co021.rwl", 1},
                                         Case{"co021.rwl", 2}, Case{"co021.rwl", 3}, Case{"co021.rwl", 4},
                                         Case{"co021.rwl", 5}, Case{"che419.rwl", 1}, Case{"che419.rwl", 2},
                                         Case{"che419.rwl", 3}, Case{"che419.rwl", 4}, Case{"che419.rwl", 5},
                                         Case{"ausl050.rwl", 1}, Case{"ausl050.rwl", 2}, Case{"ausl050.rwl", 3},
                                         Case{"ausl050.rwl", 4}, Case{"ausl050.rwl", 5}),
                         [](const testing::TestParamInfo<Case>& i) {
                           std::string n = i.param.file;
                           return n.substr(0, n.find('.')) + "_" + std::to_string(i.param.transform);
                         });

}  // namespace
