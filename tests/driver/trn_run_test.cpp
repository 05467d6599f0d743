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
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/trnoracle.h"
#include "support/runfiles.h"
#include "state/icommands.h"
#include "support/testing.h"

using testing_support::contains;
using testing_support::data_path;
using testing_support::read_file;
using testing_support::read_lines;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::write_file;
namespace fs = std::filesystem;

namespace {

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
  for (std::size_t l = 8; l < lines.size(); ++l) itn.push_back(std::stoi(lines[l].substr(32, 6)));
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
  return runfiles::log_text(name, {{options::transform, transform},
                                   {options::indexcalc, 2},
                                   {options::savefmt, 6},
                                   {options::meanchron, 1},
                                   {options::det1, det1}});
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
        // a coarse then a fine pass around the report's value
        for (double step : {0.0001, 0.00001}) {
          const double mid = step == 0.0001 ? row.f[8] : pw;
          for (int k = -10; k <= 10; ++k) {
            const double q = std::clamp(mid + k * step, 0.0, 1.0);
            const double e = worst(4, q);
            if (e < err) {
              err = e;
              pw = q;
            }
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
    if (n > 0) {
      EXPECT_NEAR(row[3], sum / n, 0.0005 + 1e-4) << year;
    }
    ++years;
  }
  EXPECT_GT(years, 100);
  // chronology records carry the tag "trn"; the level-2 statistics ran
  int trnrecs = 0;
  const auto crns = read_lines(d.file(name + "_crns"));
  // the first chronology of the file (the residual and kvl ones follow it)
  for (std::size_t k = 3; k < crns.size() && crns[k].substr(82) != "res"; ++k) {  // after the three header lines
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
    EXPECT_TRUE(testing_support::finite_text(text)) << f;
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

bool has_nonfinite(const std::string& text) { return !testing_support::finite_text(text); }

// Interactive runs: the menu sets transform (option 3) and the save format
// (option 18); itn of every series goes into "_detail".
testing_support::RunResult menu_run(const TempDir& d, const std::string& name, int transform) {
  fs::copy_file(data_path(name), d.path / name, fs::copy_options::skip_existing);
  write_file(d.file("files.txt"), name + "\n");
  return run_korvel(d.path, "\nfiles.txt\ntitle\nn\n3\n" + std::to_string(transform) + "\n\n18\n6\n\n\n\n");
}

}  // namespace

TEST(TransformItn, InteractiveRunsRecordThePowerOfEverySeries) {
  for (int transform : {4, 5}) {
    TempDir d;
    auto r = menu_run(d, "ausl050.rwl", transform);
    ASSERT_EQ(r.status, 0) << r.out;
    // one label for the setting in the menu, the command log and the report
    const std::string label = transform == 4 ? "!spread/level power transform (no plots)"
                                             : "!adaptive power transform (no plots)";
    const std::string row = " data transformation    " + std::to_string(transform) + "            0   " + label;
    EXPECT_TRUE(contains(r.out, "\n  [3]" + row)) << transform;
    const auto log = read_lines(d.file("ausl050.rwl_log"));
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[3], (std::to_string(transform) + "            0     " + label + std::string(50 - label.size(), ' ')));
    EXPECT_TRUE(contains(read_file(d.file("ausl050.rwl_out")), "\n" + row)) << transform;
    const auto itn = read_itn(d.file("ausl050.rwl_detail"));
    const Report rep = read_report(d.file("ausl050.rwl_out"));
    const Before before = read_before(d, "ausl050.rwl");
    ASSERT_EQ(itn.size(), rep.rows.size());
    ASSERT_EQ(itn.size(), before.cols.size());
    int logs = 0, ones = 0, tight = 0;
    for (std::size_t i = 0; i < itn.size(); ++i) {
      const double power = rep.rows[i].f[8];
      if (itn[i] == 4) {
        EXPECT_EQ(power, 0.0) << rep.rows[i].id;
        ++logs;
      } else {
        EXPECT_NEAR(itn[i], 1000 * power, 1.5) << rep.rows[i].id;
        EXPECT_GE(itn[i], 50);
      }
      if (itn[i] == 1000) ++ones;
      // series without filled gaps: the test's own power, as trunc(1000 p) (+-1)
      const auto& m = before.measured[i];
      if (std::find(m.begin(), m.end(), false) == m.end()) {
        const double p = own_power(before.cols[i].v, transform);
        EXPECT_NEAR(itn[i], p == 0 ? 4 : std::trunc(1000 * p), 1) << rep.rows[i].id;
        ++tight;
      }
    }
    EXPECT_GT(tight, 50);
    if (transform == 4) {
      EXPECT_EQ(logs, 1);
      EXPECT_EQ(ones, 14);
      const auto it = std::find_if(rep.rows.begin(), rep.rows.end(), [](const ReportRow& w) { return w.id == "CM230A  "; });
      ASSERT_NE(it, rep.rows.end());
      EXPECT_EQ(itn[static_cast<std::size_t>(it - rep.rows.begin())], 4);
    } else {
      EXPECT_EQ(logs, 4);
    }
  }
}

TEST(TransformStage, NoTransformationNoStage) {
  TempDir d;
  auto r = batch_run(d, "co021.rwl", trn_log("co021.rwl", 0));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(contains(r.out, "transform the individual tree-ring series"));
  EXPECT_FALSE(contains(r.out, "calculate transformed data running rbar"));
  EXPECT_FALSE(fs::exists(d.file("co021.rwl_trn")));
  EXPECT_FALSE(fs::exists(d.file("co021.rwl_trn_rbar")));
  EXPECT_FALSE(contains(read_file(d.file("co021.rwl_out")), "transformed"));
  const auto crns = read_lines(d.file("co021.rwl_crns"));
  ASSERT_GT(crns.size(), 3u);
  // the raw chronology comes first and keeps its tag; no record anywhere
  // (the residual and kvl chronologies follow) is tagged as transformed
  EXPECT_EQ(crns[3].substr(82), "raw");
  for (std::size_t k = 3; k < crns.size(); ++k) EXPECT_NE(crns[k].substr(82), "trn") << k;
  // the raw chronology is the year mean of the untransformed series
  const Before before = read_before(d, "co021.rwl");
  const auto& gap = before.cols;
  const auto tabs = read_tabs(d.file("co021.rwl_tabs"));
  for (const auto& [year, row] : tabs) {
    double sum = 0;
    int n = 0;
    for (const Column& g : gap)
      if (year >= g.first && year < g.first + static_cast<int>(g.v.size())) {
        sum += g.v[static_cast<std::size_t>(year - g.first)];
        ++n;
      }
    if (n > 0) {
      EXPECT_NEAR(row[3], sum / n, 0.0005 + 1e-4) << year;
    }
  }
}

TEST(TransformStage, BatchRerunFollowsTheEditedCodes) {
  TempDir d;
  auto r = batch_run(d, "co021.rwl", trn_log("co021.rwl", 4));
  ASSERT_EQ(r.status, 0) << r.out;
  const auto first = read_columns(d.file("co021.rwl_trn"));
  const auto gap = read_columns(d.file("co021.rwl_gap"));
  // batch mode records nothing: every series keeps the code of the options
  const auto itn = read_itn(d.file("co021.rwl_detail"));
  ASSERT_EQ(itn.size(), first.size());
  for (int v : itn) EXPECT_EQ(v, 4);
  // series 1 untouched, 2 "power, estimated again", 3 the logarithm
  auto lines = read_lines(d.file("co021.rwl_detail"));
  const int codes[3] = {0, 1000, 1};
  for (int k = 0; k < 3; ++k) {
    char b[8];
    std::snprintf(b, sizeof b, "%6d", codes[k]);
    lines[8 + static_cast<std::size_t>(k)].replace(32, 6, b);
  }
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  write_file(d.file("co021.rwl_detail"), text);
  r = run_korvel(d.path, "\nfiles.txt\ntitle\ny\n\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto again = read_columns(d.file("co021.rwl_trn"));
  ASSERT_EQ(again.size(), first.size());
  EXPECT_EQ(again[0].text, gap[0].text);
  EXPECT_NE(first[0].text, gap[0].text);
  for (std::size_t i = 1; i < again.size(); ++i)
    if (i != 2) {
      EXPECT_EQ(again[i].text, first[i].text) << again[i].id;
    }
  EXPECT_NE(again[2].text, first[2].text);
  const auto want = trnoracle::transformed(gap[2].v, 1, 1);
  double worst = 0;
  for (std::size_t k = 0; k < want.size(); ++k) worst = std::max(worst, std::fabs(again[2].v[k] - want[k]));
  EXPECT_LT(worst, 0.002);  // filled gaps and extremes are known here to 4 decimals only
  const auto itn2 = read_itn(d.file("co021.rwl_detail"));
  EXPECT_EQ(itn2[0], 0);
  EXPECT_EQ(itn2[1], 1000);
  EXPECT_EQ(itn2[2], 1);
  EXPECT_EQ(itn2[3], 4);
}

TEST(TransformStage, SeriesWithoutSpreadShortSeriesAndOneSeriesFiles) {
  std::ostringstream o;
  o << testing_support::tucson_series("FLAT01", 1900, {150, 150, 150, 150});
  o << testing_support::tucson_series("TINY02", 1900, {5, 3, 8, 2, 6, 9, 4, 7}, 1000);  // all below 0.01
  o << testing_support::tucson_series("ONE03", 1903, {230});
  o << testing_support::tucson_series("TWO04", 1901, {80, 239});
  std::vector<int> v;
  // spread growing with the level: a power below 1 under 4 and 5
  for (int k = 0; k < 60; ++k)
    v.push_back(static_cast<int>((80 + 300 * std::exp(-k / 20.0)) * (1 + 0.3 * std::sin(1.7 * k) + 0.15 * std::cos(0.45 * k * k))));
  o << testing_support::tucson_series("FULL05", 1880, v);
  const std::string site = o.str();
  std::ostringstream one;
  one << testing_support::tucson_series("ALONE1", 1880, v);
  for (int transform : {1, 4, 5}) {
    for (const std::string& data : {site, one.str()}) {
      TempDir d;
      write_file(d.file("bad.rwl"), data);
      write_file(d.file("files.txt"), "bad.rwl\n");
      write_file(d.file("bad.rwl_log"), trn_log("bad.rwl", transform));
      auto r = run_korvel(d.path, "\nfiles.txt\ntitle\ny\n\n");
      ASSERT_EQ(r.status, 0) << r.out;
      for (const char* f : {"bad.rwl_trn", "bad.rwl_out", "bad.rwl_tabs", "bad.rwl_crns", "bad.rwl_errs"}) {
        ASSERT_TRUE(fs::exists(d.file(f))) << f;
        EXPECT_FALSE(has_nonfinite(read_file(d.file(f)))) << f << " transform " << transform;
      }
      const auto trn = read_columns(d.file("bad.rwl_trn"));
      const auto raw = read_columns(d.file("bad.rwl_raw"));
      ASSERT_EQ(trn.size(), raw.size());
      if (trn.size() == 1) {
        // transformed and saved; the level-2 statistics have nothing to do
        EXPECT_NE(trn[0].text, raw[0].text);
        EXPECT_FALSE(fs::exists(d.file("bad.rwl_trn_rbar")));
        EXPECT_FALSE(contains(r.out, "calculate transformed data running rbar"));
        continue;
      }
      ASSERT_EQ(trn.size(), 5u);
      EXPECT_EQ(trn[0].text, raw[0].text);  // constant: kept
      if (transform >= 4) {
        EXPECT_EQ(trn[1].text, raw[1].text);  // all 0.01 after the power: kept
      }
      EXPECT_EQ(trn[2].text, raw[2].text);  // one value
      EXPECT_EQ(trn[3].text, raw[3].text);  // two values: mapped onto themselves
      EXPECT_NE(trn[4].text, raw[4].text);
    }
  }
}

namespace {

struct SymCase {
  const char* file;
  int transform;
};

class SymmetryRun : public testing::TestWithParam<SymCase> {};

}  // namespace

TEST_P(SymmetryRun, StandardChronologyAdjustedUnderTheAdaptivePower) {
  const SymCase c = GetParam();
  const std::string name = c.file;
  TempDir d;
  auto r = batch_run(d, name, trn_log(name, c.transform, 6));
  ASSERT_EQ(r.status, 0) << r.out;
  // the unadjusted standard chronology: the year means of the indices
  const auto ind = read_columns(d.file(name + "_ind1"));
  const auto tabs = read_tabs(d.file(name + "_tabs"));
  ASSERT_FALSE(ind.empty());
  std::vector<double> unadjusted, written;
  std::vector<int> depth;
  for (const auto& [year, row] : tabs) {
    double sum = 0;
    int n = 0;
    for (const Column& s : ind)
      if (year >= s.first && year < s.first + static_cast<int>(s.v.size())) {
        sum += s.v[static_cast<std::size_t>(year - s.first)];
        ++n;
      }
    ASSERT_EQ(row[0], n) << year;
    depth.push_back(n);
    unadjusted.push_back(n > 0 ? sum / n : 1.0);
    written.push_back(row[4]);  // std
  }
  const auto u = trnoracle::moments(trnoracle::used(unadjusted, depth));
  const auto w = trnoracle::moments(trnoracle::used(written, depth));
  const std::string out = read_file(d.file(name + "_out"));
  const std::string head = " |-------------------- final adjusted chronology statistics --------------------|";
  if (c.transform != 4) {
    EXPECT_FALSE(contains(out, head));
    for (std::size_t i = 0; i < written.size(); ++i) EXPECT_NEAR(written[i], unadjusted[i], 0.0006) << i;
    return;
  }
  int cycle = 0;
  const auto own = trnoracle::symmetry(unadjusted, depth, cycle);
  EXPECT_GT(cycle, 0);
  EXPECT_NEAR(w.mean, u.mean, 0.0006);
  EXPECT_NEAR(w.sd, u.sd, 0.0006);
  EXPECT_LE(std::fabs(w.skew), std::fabs(u.skew) + 0.002);
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (depth[i] > 0) {
      EXPECT_NEAR(written[i], own[i], 0.002) << "year " << i;
    } else {
      EXPECT_EQ(written[i], 1.0);
    }
  }
  // the same order of years
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < written.size(); ++i)
    if (depth[i] > 0) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return unadjusted[a] < unadjusted[b]; });
  for (std::size_t k = 1; k < order.size(); ++k)
    EXPECT_GE(written[order[k]], written[order[k - 1]] - 0.0011) << order[k];
  // the table: first and last year, years and the moments of the adjusted chronology
  const auto at = out.find(head);
  ASSERT_NE(at, std::string::npos);
  std::stringstream ss(out.substr(at));
  std::vector<std::string> lines;
  for (std::string l; std::getline(ss, l) && lines.size() < 6;) lines.push_back(l);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "  first    last    total    mean    stdrd    skew    kurtosis    mean    serial");
  EXPECT_EQ(lines[3], "   year    year    years   index     dev     coeff     coeff     sens     corr");
  const std::string& l = lines[4];
  ASSERT_EQ(l.size(), 78u) << l;
  EXPECT_EQ(std::stoi(l.substr(0, 7)), tabs.begin()->first);
  EXPECT_EQ(std::stoi(l.substr(7, 8)), tabs.rbegin()->first);
  const int nyrs = static_cast<int>(tabs.size());
  EXPECT_EQ(std::stoi(l.substr(15, 9)), nyrs);
  if (nyrs >= 1000) {
    EXPECT_NE(l[23], ' ');  // 16-24 from 1000 years
  } else {
    EXPECT_EQ(l[23], ' ');  // 16-23 and a blank below
    EXPECT_NE(l[22], ' ');
  }
  const double shown[6] = {std::stod(l.substr(24, 8)), std::stod(l.substr(32, 8)), std::stod(l.substr(40, 9)),
                           std::stod(l.substr(49, 11)), std::stod(l.substr(60, 9)), std::stod(l.substr(69, 9))};
  // over the years with depth, every neighbouring pair counted (no year lacks depth here)
  ASSERT_EQ(std::count(depth.begin(), depth.end(), 0), 0);
  const double ac1 = trnoracle::moments(written, true).ac1;
  const double want[6] = {w.mean, w.sd, w.skew, w.kurt, w.sens, ac1};
  const double tol[6] = {0.0006, 0.0006, 0.004, 0.01, 0.002, 0.002};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(shown[k], want[k], tol[k]) << l << " field " << k;
}

INSTANTIATE_TEST_SUITE_P(SharedData, SymmetryRun,
                         testing::Values(SymCase{"ca533.rwl", 4}, SymCase{"che419.rwl", 4}, SymCase{"ca533.rwl", 5},
                                         SymCase{"che419.rwl", 5}),
                         [](const testing::TestParamInfo<SymCase>& i) {
                           std::string n = i.param.file;
                           return n.substr(0, n.find('.')) + "_" + std::to_string(i.param.transform);
                         });

TEST(SymmetryRunLimits, BootstrapFileShowsTheChronologyBeforeTheAdjustment) {
  TempDir d;
  const std::string name = "che419.rwl";
  auto r = batch_run(d, name,
                     runfiles::log_text(name, {{options::transform, 4},
                                               {options::indexcalc, 2},
                                               {options::savefmt, 6},
                                               {options::meanchron, 1},
                                               {options::bootstrap, 1},
                                               {options::bootspl, 20},
                                               {options::det1, 6}}));
  ASSERT_EQ(r.status, 0) << r.out;
  const auto ind = read_columns(d.file(name + "_ind1"));
  const auto tabs = read_tabs(d.file(name + "_tabs"));
  const auto lines = read_lines(d.file(name + "_std_95%cl"));
  ASSERT_EQ(lines.size(), tabs.size() + 1);
  int differ = 0;
  std::size_t k = 1;
  for (const auto& [year, row] : tabs) {
    const std::string& l = lines[k++];
    ASSERT_EQ(std::stoi(l.substr(0, 6)), year);
    double sum = 0;
    int n = 0;
    for (const Column& s : ind)
      if (year >= s.first && year < s.first + static_cast<int>(s.v.size())) {
        sum += s.v[static_cast<std::size_t>(year - s.first)];
        ++n;
      }
    ASSERT_GT(n, 0);
    EXPECT_NEAR(std::stod(l.substr(12, 8)), sum / n, 0.0006) << l;
    if (std::fabs(std::stod(l.substr(12, 8)) - row[4]) > 0.002) ++differ;
  }
  EXPECT_GT(differ, static_cast<int>(tabs.size()) / 4);  // the year table holds the adjusted one
}
