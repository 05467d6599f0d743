// The detrending road through the real program: growth curves, indices and
// the standard chronology of the shared ring-width files against values
// computed here from the program's own save files (raw or gap-filled series,
// curves, indices), first differences, negative curves, stabilization,
// bootstrap limits and weights of the standard chronology.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/runfiles.h"
#include "support/testing.h"

using testing_support::data_path;
using testing_support::read_file;
using testing_support::read_lines;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::write_file;
namespace fs = std::filesystem;
using runfiles::Columns;
using Set = std::vector<std::pair<options::Cell, int>>;

namespace {

const char batch[] = "\nfiles.txt\ntitle\ny\n\n";  // start, names, title, batch mode, RETURN at the end

// Runs the program in batch mode on the data files with one log each.
testing_support::RunResult run_batch(TempDir& d, const std::vector<std::string>& files, const Set& set) {
  std::string list;
  for (const auto& f : files) {
    if (!fs::exists(d.path / f)) fs::copy_file(data_path(f), d.path / f);
    write_file(d.file(f + "_log"), runfiles::log_text(f, set));
    list += f + "\n";
  }
  write_file(d.file("files.txt"), list);
  return run_korvel(d.path, batch);
}

// No output file of the folder holds a NaN or an infinity.
void expect_finite_outputs(const TempDir& d) {
  for (const auto& e : fs::directory_iterator(d.path)) {
    EXPECT_TRUE(testing_support::finite_text(read_file(e.path().string()))) << e.path();
  }
}

// The detail file's idt column (identifier -> option), read by its header.
std::map<std::string, int> read_idt(const std::string& path) {
  std::map<std::string, int> out;
  bool table = false;
  for (const auto& l : read_lines(path)) {
    if (l.find(" num  ident") == 0) {
      table = true;
      continue;
    }
    if (!table || l.size() < 40) continue;
    std::stringstream ss(l.substr(14));
    int ify, ily, yfp, itn, idt;
    if (!(ss >> ify >> ily >> yfp >> itn >> idt)) continue;
    std::string id = l.substr(6, 8);
    id = id.substr(0, id.find_last_not_of(' ') + 1);
    out[id] = idt;
  }
  return out;
}

// The series as the pass met them: the gap-filled save file when gaps were
// filled, else the raw one.
Columns source_series(const TempDir& d, const std::string& f) {
  return fs::exists(d.file(f + "_gap")) ? runfiles::read_columns(d.file(f + "_gap"))
                                        : runfiles::read_columns(d.file(f + "_raw"));
}

using oracle::ls_line;

double mean_of(const std::vector<double>& v) { return runfiles::arithmetic(v); }
double sd_of(const std::vector<double>& v) {
  const double m = mean_of(v);
  double s = 0;
  for (double x : v) s += (x - m) * (x - m);
  return std::sqrt(s / static_cast<double>(v.size() - 1));
}

std::vector<double> values(const std::map<int, double>& m) {
  std::vector<double> v;
  for (const auto& [y, x] : m) v.push_back(x);
  return v;
}

// A value printed with 4 decimals from a quotient of two values printed with
// 4 decimals: the tolerance of their rounding.
double ratio_tol(double num, double den) { return 5e-5 + 5e-5 * (1 + std::fabs(num / den)) / std::fabs(den) + 1e-6; }

// Checks "_ind" = src / crv year by year and the curve by the option; returns
// the number of values compared.
int check_pass(const Columns& src, const Columns& crv, const Columns& ind, int option, int indexcalc,
               const std::string& what) {
  int compared = 0;
  EXPECT_EQ(ind.size(), src.size()) << what;
  for (const auto& [id, s] : src) {
    SCOPED_TRACE(what + " " + id);
    EXPECT_TRUE(crv.count(id) && ind.count(id));
    if (!crv.count(id) || !ind.count(id)) continue;
    const auto& c = crv.at(id);
    const auto& x = ind.at(id);
    EXPECT_EQ(c.size(), s.size());
    EXPECT_EQ(x.size(), s.size());
    if (c.size() != s.size() || x.size() != s.size()) continue;
    const std::vector<double> v = values(s), cv = values(c);
    // the curve
    std::vector<double> want;
    if (option == 6) want.assign(v.size(), mean_of(v));
    if (option == 4) want = ls_line(v);
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(cv[k], want[k], 1e-4 + 2e-6 * std::fabs(want[k]));
    // the indices
    if (indexcalc == 2) {
      std::vector<double> r, dif;
      for (std::size_t k = 0; k < v.size(); ++k) {
        r.push_back(v[k] / cv[k]);
        dif.push_back(v[k] - cv[k]);
      }
      const double mr = mean_of(r), sr = sd_of(r), md = mean_of(dif), sdd = sd_of(dif);
      std::size_t k = 0;
      for (const auto& [y, xi] : x) {
        // from values and curves of 4 decimals: the rescaling carries their rounding
        const double index = (dif[k] - md) / sdd * sr + mr;
        EXPECT_NEAR(xi, index, 5e-4 + 2e-4 * std::fabs(index)) << y;
        ++k, ++compared;
      }
    } else {
      for (const auto& [y, xi] : x) {
        EXPECT_TRUE(s.count(y) && c.count(y)) << y;
        if (!s.count(y) || !c.count(y)) continue;
        EXPECT_NEAR(xi, s.at(y) / c.at(y), ratio_tol(s.at(y), c.at(y))) << y;
        ++compared;
      }
    }
  }
  return compared;
}

// The lines of a chronology file that belong to the chronology whose header
// lines carry `label`: its three header lines and the records after them.
std::string label_block(const std::string& path, const std::string& label) {
  std::string out;
  bool in = false;
  for (const auto& l : read_lines(path)) {
    if (!runfiles::is_record(l)) in = l.size() == 85 && l.substr(80) == label;
    if (in) out += l + "\n";
  }
  return out;
}

// The standard chronology in "_tabs" against the mean of each year's indices,
// and its records in "_crns" and "crns.std".
void check_std(const TempDir& d, const std::string& f, const Columns& ind, int meanchron) {
  const runfiles::Tabs t = runfiles::read_tabs(d.file(f + "_tabs"));
  const int fstd = t.field("std"), fnum = t.field("num");
  ASSERT_GT(fstd, 0);
  std::map<int, std::vector<double>> years;
  for (const auto& [id, s] : ind)
    for (const auto& [y, v] : s) years[y].push_back(v);
  ASSERT_FALSE(t.rows.empty());
  for (const auto& row : t.rows) {
    const int y = static_cast<int>(row[0]);
    const auto it = years.find(y);
    if (it == years.end()) {
      EXPECT_EQ(row[fnum], 0) << y;
      EXPECT_EQ(row[fstd], 1.0) << y;
      continue;
    }
    EXPECT_EQ(row[fnum], static_cast<double>(it->second.size())) << y;
    // a negative mean becomes 0
    EXPECT_NEAR(row[fstd], std::max(0.0, runfiles::chron_mean(meanchron, it->second)), 5e-4 + 2e-4) << f << " " << y;
  }
  const auto crn = runfiles::read_records(d.file(f + "_crns"), "std", "  std");
  ASSERT_EQ(crn.size(), t.rows.size());
  for (const auto& row : t.rows) {
    const int y = static_cast<int>(row[0]);
    ASSERT_TRUE(crn.count(y)) << y;
    // 1000 times the value rounded, against the value rounded to 3 decimals
    EXPECT_NEAR(crn.at(y).first / 1000.0, row[fstd], 1e-3 + 1e-9) << y;
    EXPECT_EQ(crn.at(y).second, static_cast<int>(row[fnum])) << y;
  }

  const auto err = runfiles::read_records(d.file(f + "_errs"), "err", "  std");
  EXPECT_EQ(err.size(), crn.size());
}

struct PassCase {
  const char* file;
  int det1, indexcalc, det2, meanchron;
};

class DetrendRun : public testing::TestWithParam<PassCase> {};

TEST_P(DetrendRun, IndicesCurvesAndStandardChronology) {
  const PassCase c = GetParam();
  const std::string f = c.file;
  TempDir d;
  // a second data file, so that the run chronology files stay
  const std::string g = f == "co021.rwl" ? "ca533.rwl" : "co021.rwl";
  auto r = run_batch(d, {f, g}, {{options::det1, c.det1}, {options::det1par, 0}, {options::det2, c.det2},
                                           {options::det2par, 0}, {options::indexcalc, c.indexcalc},
                                           {options::meanchron, c.meanchron}, {options::savefmt, 6},
                                           {options::printout, 2}});
  ASSERT_EQ(r.status, 0) << r.out;
  const Columns src = source_series(d, f), crv1 = runfiles::read_columns(d.file(f + "_crv1")),
                ind1 = runfiles::read_columns(d.file(f + "_ind1"));
  ASSERT_FALSE(src.empty());
  EXPECT_GT(check_pass(src, crv1, ind1, c.det1, c.indexcalc, "pass 1"), 1000);
  Columns last = ind1;
  if (c.det2 != 0) {
    const Columns crv2 = runfiles::read_columns(d.file(f + "_crv2")), ind2 = runfiles::read_columns(d.file(f + "_ind2"));
    EXPECT_GT(check_pass(ind1, crv2, ind2, c.det2, c.indexcalc, "pass 2"), 1000);
    last = ind2;
  } else {
    EXPECT_FALSE(fs::exists(d.file(f + "_ind2")));
  }
  const auto idt = read_idt(d.file(f + "_detail"));
  EXPECT_EQ(idt.size(), src.size());
  for (const auto& [id, opt] : idt) EXPECT_EQ(opt, c.det2 != 0 ? c.det2 : c.det1) << id;
  check_std(d, f, last, c.meanchron);
  // the run files: the standard chronology blocks of both data files as they stand in "_crns" and "_errs"
  EXPECT_EQ(read_file(d.file("crns.std")),
            label_block(d.file(f + "_crns"), "  std") + label_block(d.file(g + "_crns"), "  std"));
  EXPECT_EQ(read_file(d.file("crns.std_err")),
            label_block(d.file(f + "_errs"), "  std") + label_block(d.file(g + "_errs"), "  std"));
  EXPECT_FALSE(fs::exists(d.file("index.tmp")));
  expect_finite_outputs(d);
}

INSTANTIATE_TEST_SUITE_P(SharedData, DetrendRun,
                         testing::Values(PassCase{"ca533.rwl", 6, 1, 0, 1}, PassCase{"co021.rwl", 6, 1, 0, 2},
                                         PassCase{"che419.rwl", 6, 1, 0, -50}, PassCase{"ausl050.rwl", 6, 1, 0, 1},
                                         PassCase{"che419.rwl", 4, 1, 0, 1}, PassCase{"che419.rwl", 4, 2, 0, 2},
                                         PassCase{"ca533.rwl", 6, 2, 0, 1}, PassCase{"che419.rwl", 6, 1, 6, 1}),
                         [](const testing::TestParamInfo<PassCase>& i) {
                           std::string n = i.param.file;
                           n = n.substr(0, n.find('.'));
                           auto num = [](int v) { return v < 0 ? "m" + std::to_string(-v) : std::to_string(v); };
                           return n + "_det" + num(i.param.det1) + "_ix" + num(i.param.indexcalc) + "_det2_" +
                                  num(i.param.det2) + "_mean" + num(i.param.meanchron);
                         });

// ---- small Tucson files ----

using testing_support::tucson_series;

std::vector<int> wiggle(int n, int base, int step) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(base + (i * step) % 97 + (i % 3) * 11);
  return v;
}

TEST(FirstDifferences, ThreeCenturySeriesLoseTheirFirstYear) {
  TempDir d;
  write_file(d.file("fd.rwl"), tucson_series("FD001", 1900, wiggle(100, 120, 37)) + tucson_series("FD002", 1900, wiggle(100, 90, 53)) +
                                   tucson_series("FD003", 1900, wiggle(100, 150, 29)));
  auto r = run_batch(d, {"fd.rwl"}, {{options::det1, -1}, {options::meanchron, 1}, {options::savefmt, 6}});
  ASSERT_EQ(r.status, 0) << r.out;
  const Columns raw = runfiles::read_columns(d.file("fd.rwl_raw")), crv = runfiles::read_columns(d.file("fd.rwl_crv1")),
                ind = runfiles::read_columns(d.file("fd.rwl_ind1"));
  ASSERT_EQ(ind.size(), 3u);
  for (const auto& [id, x] : ind) {
    SCOPED_TRACE(id);
    ASSERT_EQ(x.size(), 99u);
    EXPECT_EQ(x.begin()->first, 1901);
    EXPECT_EQ(x.rbegin()->first, 1999);
    ASSERT_EQ(crv.at(id).size(), 99u);
    std::vector<double> ratios;
    for (const auto& [y, c] : crv.at(id)) ratios.push_back(raw.at(id).at(y) / c);
    const std::vector<double> v = values(x);
    EXPECT_NEAR(mean_of(v), 1.0, 1e-4);
    EXPECT_NEAR(sd_of(v), sd_of(ratios), 2e-4);
  }
  // the year table starts in 1901 with the raw mean of 1901
  const runfiles::Tabs t = runfiles::read_tabs(d.file("fd.rwl_tabs"));
  ASSERT_EQ(t.rows.size(), 99u);
  EXPECT_EQ(t.rows[0][0], 1901);
  double m = 0;
  for (const auto& [id, s] : raw) m += s.at(1901) / 3;
  EXPECT_NEAR(t.rows[0][t.field("raw")], m, 5e-4 + 1e-6);
  EXPECT_NEAR(t.rows.back()[t.field("raw")], (raw.at("FD001").at(1999) + raw.at("FD002").at(1999) + raw.at("FD003").at(1999)) / 3,
              5e-4 + 1e-6);
  expect_finite_outputs(d);
}

// ---- negative growth curves ----

struct NegCase {
  const char* file;
  int det1;
  std::vector<std::string> ids;  // series whose curve reaches 0
};

class NegativeCurve : public testing::TestWithParam<NegCase> {};

TEST_P(NegativeCurve, IsRefittedWithTheMeanWithoutAQuestion) {
  const NegCase c = GetParam();
  const std::string f = c.file;
  TempDir d;
  // a second data file, so that the run chronology files stay
  const std::string g = f == "co021.rwl" ? "ca533.rwl" : "co021.rwl";
  auto r = run_batch(d, {f, g}, {{options::det1, c.det1}, {options::savefmt, 6}, {options::printout, 2}});
  ASSERT_EQ(r.status, 0) << r.out;
  const auto idt = read_idt(d.file(f + "_detail"));
  const Columns src = source_series(d, f), ind = runfiles::read_columns(d.file(f + "_ind1"));
  const std::string out = read_file(d.file(f + "_out"));
  for (const std::string& id : c.ids) {
    SCOPED_TRACE(id);
    EXPECT_EQ(idt.at(id), 6);
    EXPECT_NE(r.out.find(" *** series: " + (id + "        ").substr(0, 8) + "  growth curve goes negative! ***"),
              std::string::npos);
    // the listing: the pass option failed and changed to 6
    std::ostringstream fl;
    fl << (id + "        ").substr(0, 8);
    char b[16];
    std::snprintf(b, sizeof b, "%7d", c.det1);
    EXPECT_NE(out.find(fl.str() + b + "   --> curve fit option failed and changed to:     6"), std::string::npos);
    const double m = mean_of(values(src.at(id)));
    for (const auto& [y, x] : ind.at(id)) EXPECT_NEAR(x, src.at(id).at(y) / m, ratio_tol(src.at(id).at(y), m)) << y;
  }
  int sixes = 0;
  for (const auto& [id, o] : idt) sixes += o == 6;
  EXPECT_GE(sixes, static_cast<int>(c.ids.size()));
  EXPECT_EQ(r.out.find("dirty dog"), std::string::npos);
  expect_finite_outputs(d);
}

INSTANTIATE_TEST_SUITE_P(SharedData, NegativeCurve,
                         testing::Values(NegCase{"co021.rwl", 4, {"642244", "643143", "645221"}},
                                         NegCase{"ausl050.rwl", 1, {"WLD50B"}}),
                         [](const testing::TestParamInfo<NegCase>& i) {
                           std::string n = i.param.file;
                           return n.substr(0, n.find('.'));
                         });

TEST(NegativeCurve, ASeriesWithoutPositiveMeanIsLeftOutAndTheRunGoesOn) {
  TempDir d;
  write_file(d.file("zero.rwl"), tucson_series("ZZ001", 1900, wiggle(60, 120, 37)) + tucson_series("ZZ002", 1910, std::vector<int>(40, 0)));
  fs::copy_file(data_path("co021.rwl"), d.path / "co021.rwl");
  const Set set{{options::det1, 6}, {options::meanchron, 1}, {options::savefmt, 6}};
  write_file(d.file("co021.rwl_log"), runfiles::log_text("co021.rwl", set));
  write_file(d.file("zero.rwl_log"), runfiles::log_text("zero.rwl", set));
  write_file(d.file("files.txt"), "co021.rwl\nzero.rwl\n");
  auto r = run_korvel(d.path, batch);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(" *** series ZZ002    left out: no value is above zero ***\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("negative"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(d.file("index.tmp")));
  // the series left is detrended by its mean: its indices are value / mean
  const Columns raw = runfiles::read_columns(d.file("zero.rwl_raw")), ind = runfiles::read_columns(d.file("zero.rwl_ind1"));
  ASSERT_EQ(ind.size(), 1u);
  ASSERT_EQ(raw.size(), 1u);
  const double m = mean_of(values(raw.at("ZZ001")));
  for (const auto& [y, x] : ind.at("ZZ001")) EXPECT_NEAR(x, raw.at("ZZ001").at(y) / m, ratio_tol(raw.at("ZZ001").at(y), m)) << y;
  // both data files reach the run chronology file
  EXPECT_FALSE(runfiles::read_records(d.file("crns.std"), "std", "  std").empty());
  EXPECT_TRUE(fs::exists(d.file("co021.rwl_ind1")));
  EXPECT_FALSE(runfiles::read_records(d.file("zero.rwl_crns"), "std", "  std").empty());
}

// ---- stabilization, bootstrap limits and weights of the standard chronology ----

// The all-series rbar of the indices: the second "all possible series rbar"
// line of the console (4 decimals).
double index_rbar(const std::string& out) {
  const std::string key = "all possible series rbar:";
  const auto p1 = out.find(key);
  const auto p2 = out.find(key, p1 + 1);
  EXPECT_NE(p2, std::string::npos);
  return std::stod(out.substr(p2 + key.size(), 9));
}

TEST(StandardChronology, RbarWeightedStabilizationEqualsItsClosedForm) {
  TempDir d;
  const std::string f = "co021.rwl";
  // a second data file, so that the run chronology files stay
  const std::string g = f == "co021.rwl" ? "ca533.rwl" : "co021.rwl";
  auto r = run_batch(d, {f, g}, {{options::det1, 6}, {options::meanchron, 1}, {options::stabilize, 1},
                              {options::savefmt, 6}, {options::printout, 1}});
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string out = read_file(d.file(f + "_out"));
  EXPECT_NE(out.find("*** variance stabilized with briffa rbar-weighted method ***"), std::string::npos);
  const double rbar = index_rbar(r.out);
  const Columns ind = runfiles::read_columns(d.file(f + "_ind1"));
  std::map<int, std::vector<double>> years;
  for (const auto& [id, s] : ind)
    for (const auto& [y, v] : s) years[y].push_back(v);
  // x the unstabilized mean, y = sqrt(n')(x - m), rescaled to the mean and SD of x
  std::vector<double> x, yv;
  std::vector<int> ys;
  for (const auto& [y, v] : years) x.push_back(mean_of(v));
  const double m = mean_of(x);
  std::size_t k = 0;
  for (const auto& [y, v] : years) {
    const double c = static_cast<double>(v.size()), ne = c / ((c - 1) * rbar + 1);
    yv.push_back(std::sqrt(ne) * (x[k++] - m));
    ys.push_back(y);
  }
  const double mx = mean_of(x), sx = sd_of(x), my = mean_of(yv), sy = sd_of(yv);
  const runfiles::Tabs t = runfiles::read_tabs(d.file(f + "_tabs"));
  std::map<int, double> stdcol;
  for (const auto& row : t.rows) stdcol[static_cast<int>(row[0])] = row[t.field("std")];
  for (std::size_t i = 0; i < ys.size(); ++i)
    EXPECT_NEAR(stdcol.at(ys[i]), (yv[i] - my) / sy * sx + mx, 1.5e-3) << ys[i];
}

TEST(StandardChronology, StabilizeTwoIsReportedAsTheRbarWeighting) {
  TempDir d;
  auto r = run_batch(d, {"co021.rwl"}, {{options::det1, 6}, {options::meanchron, 1}, {options::stabilize, 2}});
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string out = read_file(d.file("co021.rwl_out"));
  EXPECT_NE(out.find("*** variance stabilized with briffa rbar-weighted method ***"), std::string::npos);
  EXPECT_EQ(out.find("spline curve fit"), std::string::npos);
}

TEST(StandardChronology, BootstrapLimitsAndWeights) {
  TempDir d;
  const std::string f = "co021.rwl";
  // a second data file, so that the run chronology files stay
  const std::string g = f == "co021.rwl" ? "ca533.rwl" : "co021.rwl";
  auto r = run_batch(d, {f, g}, {{options::det1, 6}, {options::meanchron, 2}, {options::bootstrap, 1},
                              {options::bootspl, 20}, {options::savefmt, 6}});
  ASSERT_EQ(r.status, 0) << r.out;
  const runfiles::Tabs t = runfiles::read_tabs(d.file(f + "_tabs"));
  auto lines = read_lines(d.file(f + "_std_95%cl"));
  ASSERT_EQ(lines.size(), t.rows.size() + 1);
  EXPECT_EQ(lines[0], "  year    nc     std    2.5%   97.5%   20spl    2.5%   97.5%");
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    const std::string& l = lines[i + 1];
    ASSERT_EQ(l.size(), 60u) << l;
    EXPECT_EQ(std::stoi(l.substr(0, 6)), static_cast<int>(t.rows[i][0]));
    EXPECT_EQ(std::stoi(l.substr(6, 6)), static_cast<int>(t.rows[i][t.field("num")]));
    const double v = std::stod(l.substr(12, 8)), lo = std::stod(l.substr(20, 8)), hi = std::stod(l.substr(28, 8));
    EXPECT_NEAR(v, t.rows[i][t.field("std")], 1e-9) << l;
    EXPECT_LE(lo, v + 1e-9) << l;
    EXPECT_GE(hi, v - 1e-9) << l;
    if (t.rows[i][t.field("num")] < 6) {
      EXPECT_EQ(l.substr(12, 8), l.substr(20, 8)) << l;
      EXPECT_EQ(l.substr(12, 8), l.substr(28, 8)) << l;
    }
  }
  // the weights: (1-u^2)^2 of the last biweight pass of each year's indices,
  // 1 below 6 series, -9.99 outside a series' span
  const Columns ind = runfiles::read_columns(d.file(f + "_ind1")), wgt = runfiles::read_columns(d.file(f + "_ind_wgts"));
  ASSERT_EQ(wgt.size(), ind.size());
  std::map<int, std::vector<std::pair<std::string, double>>> years;
  for (const auto& [id, s] : ind)
    for (const auto& [y, v] : s) years[y].push_back({id, v});
  int compared = 0;
  for (const auto& [y, pv] : years) {
    std::vector<double> v, w;
    for (const auto& p : pv) v.push_back(p.second);
    runfiles::biweight(v, &w);
    for (std::size_t k = 0; k < pv.size(); ++k) {
      ASSERT_TRUE(wgt.at(pv[k].first).count(y)) << pv[k].first << " " << y;
      EXPECT_NEAR(wgt.at(pv[k].first).at(y), w[k], 2e-3) << pv[k].first << " " << y;
      ++compared;
    }
  }
  for (const auto& [id, s] : wgt) EXPECT_EQ(s.size(), ind.at(id).size()) << id;  // nothing outside the spans
  EXPECT_GT(compared, 1000);
  expect_finite_outputs(d);
}

}  // namespace

namespace {

// ---- the listing, the saved files' header lines, the scratch files ----

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

const char listing_header[] = "\n\n series   ident     option       a           b           c           d         p\n";

TEST(DetrendListing, HeaderBeforeSeriesOneAndEveryTwentiethOrEveryFit) {
  for (int printout : {2, 4}) {
    SCOPED_TRACE(printout);
    TempDir d;
    auto r = run_batch(d, {"ausl050.rwl"}, {{options::det1, 6}, {options::printout, printout}});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string out = read_file(d.file("ausl050.rwl_out"));
    const int nser = static_cast<int>(read_idt(d.file("ausl050.rwl_detail")).size());
    ASSERT_GT(nser, 40);
    const int headers = count_of(out, listing_header);
    EXPECT_EQ(headers, printout == 4 ? nser : 1 + nser / 20);
    if (printout == 2) {
      // the header stands right before series 1, 20 and 40
      for (int s : {1, 20, 40}) {
        char b[16];
        std::snprintf(b, sizeof b, "%6d   ", s);
        EXPECT_NE(out.find(std::string(listing_header) + b), std::string::npos) << s;
      }
    }
  }
}

TEST(DetrendFiles, TucsonSaveFilesCarryTheirLabelsAndTheScratchFilesGo) {
  TempDir d;
  auto r = run_batch(d, {"co021.rwl"}, {{options::det1, 6}, {options::det2, 4}, {options::savefmt, 2}});
  ASSERT_EQ(r.status, 0) << r.out;
  const struct {
    const char* suffix;
    const char* label;
  } files[] = {{"_crv1", " crv1 "}, {"_crv2", " crv2 "}, {"_ind1", " ind1 "}, {"_ind2", " ind2 "}};
  for (const auto& f : files) {
    auto lines = read_lines(d.file(std::string("co021.rwl") + f.suffix));
    ASSERT_GT(lines.size(), 3u) << f.suffix;
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(lines[static_cast<std::size_t>(k)].size(), 85u) << f.suffix;
      EXPECT_EQ(lines[static_cast<std::size_t>(k)].substr(79), f.label) << f.suffix;
    }
    EXPECT_NE(lines[3].substr(0, 8), lines[0].substr(0, 8)) << "a record follows the header lines";
  }
  EXPECT_FALSE(fs::exists(d.file("index.tmp")));

  // neither saved nor plotted: no curve file is made
  TempDir e;
  r = run_batch(e, {"co021.rwl"}, {{options::det1, 6}, {options::savefmt, 0}, {options::sumplots, 0}});
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* n : {"co021.rwl_crv1", "co021.rwl_ind1", "index.tmp"}) EXPECT_FALSE(fs::exists(e.file(n))) << n;
}

TEST(FirstDifferences, TwoPassesMoveTheFirstYearTwice) {
  TempDir d;
  write_file(d.file("fd.rwl"), tucson_series("FD001", 1900, wiggle(80, 120, 37)) + tucson_series("FD002", 1900, wiggle(80, 90, 53)));
  auto r = run_batch(d, {"fd.rwl"}, {{options::det1, -1}, {options::det2, -1}, {options::meanchron, 1},
                                     {options::savefmt, 6}});
  ASSERT_EQ(r.status, 0) << r.out;
  const Columns raw = runfiles::read_columns(d.file("fd.rwl_raw")), ind2 = runfiles::read_columns(d.file("fd.rwl_ind2"));
  for (const auto& [id, x] : ind2) {
    EXPECT_EQ(x.begin()->first, 1902) << id;
    EXPECT_EQ(x.size(), 78u) << id;
  }
  const runfiles::Tabs t = runfiles::read_tabs(d.file("fd.rwl_tabs"));
  ASSERT_EQ(t.rows.size(), 78u);
  EXPECT_EQ(t.rows[0][0], 1902);
  EXPECT_NEAR(t.rows[0][t.field("raw")], (raw.at("FD001").at(1902) + raw.at("FD002").at(1902)) / 2, 5e-4 + 1e-6);
  expect_finite_outputs(d);
}

}  // namespace

// Saving the series (and with them the curves and the biweight weights, whose
// steps park the store in scratch files) leaves every chronology as it is:
// the chronology tables and records of a run that saves nothing and of runs
// that save in each format are the same, value for value.
TEST(ParkedStore, SavingTheSeriesChangesNoChronology) {
  std::map<int, std::string> tabs, crns;
  for (int fmt : {0, 1, 5}) {
    TempDir d;
    const auto r = run_batch(d, {"co021.rwl"}, {{options::meanchron, 2}, {options::savefmt, fmt}});
    ASSERT_EQ(r.status, 0) << r.out;
    tabs[fmt] = read_file(d.file("co021.rwl_tabs"));
    // the chronology records without the header lines, whose columns 81-85
    // carry the label of the last series file written
    std::string values;
    for (const auto& l : read_lines(d.file("co021.rwl_crns")))
      if (l.size() < 81 || l.find("itrdb line") == std::string::npos) values += l + "\n";
    crns[fmt] = values;
  }
  for (int fmt : {1, 5}) {
    EXPECT_EQ(tabs[fmt], tabs[0]) << "savefmt " << fmt;
    EXPECT_EQ(crns[fmt], crns[0]) << "savefmt " << fmt;
  }
}

// The curve file of a pass and the weights file of the robust mean go through
// the output-name check: a data file of the list under such a name is left as
// it is, and the run ends with the refusal's message and an error status.
TEST(OutputNames, CurveAndWeightsFilesNeverReplaceAnInput) {
  for (const std::string other : {"co021.rwl_crv1", "co021.rwl_raw_wgts"}) {
    TempDir d;
    const std::string text = read_file(data_path("co021.rwl"));
    write_file(d.file(other), text);
    const auto r = run_batch(d, {"co021.rwl", other}, {{options::meanchron, 2}, {options::savefmt, 5}});
    EXPECT_NE(r.status, 0) << other;
    EXPECT_TRUE(testing_support::contains(r.out, "*** output file would overwrite an input of this run: " + other))
        << r.out;
    EXPECT_EQ(read_file(d.file(other)), text) << other;
  }
}
