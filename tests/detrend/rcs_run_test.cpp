// Regional curve standardization through the real program: the series by
// cambial age, their age-aligned mean, the regional curve and the indices of
// the shared ring-width files against values computed here from the
// program's own save files; pith offsets from a file (free form, a typed
// layout, a reformatted column layout) and from the batch detail file; the
// regional curve dialogue; and the inputs that end the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/runfiles.h"
#include "support/spline_oracle.h"
#include "support/testing.h"

using testing_support::data_path;
using testing_support::read_file;
using testing_support::read_lines;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::tucson_series;
using testing_support::write_file;
namespace fs = std::filesystem;
using runfiles::Columns;
using Set = std::vector<std::pair<options::Cell, int>>;

namespace {

const char start_batch[] = "\nfiles.txt\ntitle\ny\n";  // start, names, title, batch mode

// An interactive run: the menu sets regional curve standardization with the
// curve option det2, the arithmetic mean, TAB columns; the run continues,
// `more` answers from the pith prompt on, RETURN at the end.
std::string start_menu(int det2, const std::string& more) {
  return "\nfiles.txt\ntitle\nn\n4\n-2\n\n5\n" + std::to_string(det2) + "\n\n12\n1\n\n18\n6\n\n\n" + more + "\n\n";
}

Set rcs_options(int det2, int det2par = 0) {
  return {{options::det1, -2},   {options::det2, det2},     {options::det2par, det2par}, {options::meanchron, 1},
          {options::savefmt, 6}, {options::printout, 2},    {options::armethod, 1}};
}

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t k = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++k;
  return k;
}

std::vector<double> values(const std::map<int, double>& m) {
  std::vector<double> v;
  for (const auto& [y, x] : m) v.push_back(x);
  return v;
}

// The age-aligned mean and count per age row of "_rcs_raw" (rows from 1).
struct AgeMean {
  int first = 0;  // the first cambial age (age row 1)
  std::vector<double> mean;
  std::vector<int> n;
};
AgeMean age_mean(const Columns& raw) {
  AgeMean a;
  int lo = 1 << 30, hi = 0;
  for (const auto& [id, s] : raw) {
    lo = std::min(lo, s.begin()->first);
    hi = std::max(hi, s.rbegin()->first);
  }
  a.first = lo;
  a.mean.assign(static_cast<std::size_t>(hi - lo + 1), 0.0);
  a.n.assign(a.mean.size(), 0);
  for (const auto& [id, s] : raw)
    for (const auto& [age, v] : s) {
      a.mean[static_cast<std::size_t>(age - lo)] += v;
      a.n[static_cast<std::size_t>(age - lo)] += 1;
    }
  for (std::size_t k = 0; k < a.mean.size(); ++k)
    if (a.n[k] > 0) a.mean[k] /= a.n[k];
  return a;
}

// ---- the curves computed here ----

using oracle::ls_line;

// Running medians of window w, the ends taking the nearest full window,
// repeated until nothing changes (at most ten passes).
std::vector<double> median_fixed_point(std::vector<double> x, int w) {
  const int n = static_cast<int>(x.size()), h = (w - 1) / 2;
  for (int pass = 0; pass < 10; ++pass) {
    std::vector<double> y(x.size());
    for (int i = h; i < n - h; ++i) {
      std::vector<double> win(x.begin() + (i - h), x.begin() + (i + h + 1));
      std::sort(win.begin(), win.end());
      y[static_cast<std::size_t>(i)] = win[static_cast<std::size_t>(h)];
    }
    for (int i = 0; i < h; ++i) y[static_cast<std::size_t>(i)] = y[static_cast<std::size_t>(h)];
    for (int i = n - h; i < n; ++i) y[static_cast<std::size_t>(i)] = y[static_cast<std::size_t>(n - h - 1)];
    if (y == x) break;
    x = y;
  }
  return x;
}

std::vector<double> expected_curve(const std::vector<double>& mean, int det2, int det2par) {
  const int n = static_cast<int>(mean.size());
  if (det2 == 6) return std::vector<double>(mean.size(), runfiles::arithmetic(mean));
  if (det2 == 4) return ls_line(mean);
  if (det2 == -3) {
    int w = det2par < 0 ? static_cast<int>(static_cast<float>(-det2par) / 100.0f * static_cast<float>(n)) : det2par;
    if (w % 2 == 0) w -= 1;
    return median_fixed_point(mean, w);
  }
  // a per-cent spline: the kernel tests' spline with unit weights, (Q Q' + p R) z
  // = Q y, f = y - Q' z, its five bands solved here by elimination
  const int period = static_cast<int>(static_cast<float>(-det2) / 100.0f * static_cast<float>(n));
  const long double p = spline_oracle::parameter(period);
  const int m = n - 2;
  std::vector<std::vector<long double>> a(static_cast<std::size_t>(m), std::vector<long double>(5, 0.0L));
  std::vector<long double> b(static_cast<std::size_t>(m));
  const long double qq[3] = {6.0L, -4.0L, 1.0L};  // Q Q' by distance from the diagonal
  for (int i = 0; i < m; ++i) {
    for (int d = -2; d <= 2; ++d) {
      long double v = qq[std::abs(d)];
      if (d == 0) v += p * 4.0L / 3.0L;
      if (d == 1 || d == -1) v += p / 3.0L;
      a[static_cast<std::size_t>(i)][static_cast<std::size_t>(d + 2)] = v;
    }
    const auto k = static_cast<std::size_t>(i);
    b[k] = static_cast<long double>(static_cast<float>(mean[k])) - 2.0L * static_cast<float>(mean[k + 1]) +
           static_cast<float>(mean[k + 2]);
  }
  auto at = [&](int r, int c) -> long double& {
    return a[static_cast<std::size_t>(r)][static_cast<std::size_t>(c - r + 2)];
  };
  for (int c = 0; c < m; ++c)
    for (int r = c + 1; r <= std::min(m - 1, c + 2); ++r) {
      const long double f = at(r, c) / at(c, c);
      for (int k = c; k <= std::min(m - 1, c + 2); ++k) at(r, k) -= f * at(c, k);
      b[static_cast<std::size_t>(r)] -= f * b[static_cast<std::size_t>(c)];
    }
  std::vector<long double> z(static_cast<std::size_t>(m));
  for (int i = m - 1; i >= 0; --i) {
    long double t = b[static_cast<std::size_t>(i)];
    for (int k = i + 1; k <= std::min(m - 1, i + 2); ++k) t -= at(i, k) * z[static_cast<std::size_t>(k)];
    z[static_cast<std::size_t>(i)] = t / at(i, i);
  }
  std::vector<double> f(mean.size());
  for (int k = 0; k < n; ++k) {
    long double t = 0;
    for (int i = std::max(0, k - 2); i <= std::min(m - 1, k); ++i)
      t += (k - i == 0 ? 1.0L : k - i == 1 ? -2.0L : 1.0L) * z[static_cast<std::size_t>(i)];
    f[static_cast<std::size_t>(k)] = static_cast<double>(static_cast<float>(mean[static_cast<std::size_t>(k)]) - t);
  }
  return f;
}

// ---- the checks of one run on a data file ----

Columns source_series(const TempDir& d, const std::string& f) {
  return fs::exists(d.file(f + "_gap")) ? runfiles::read_columns(d.file(f + "_gap"))
                                        : runfiles::read_columns(d.file(f + "_raw"));
}

void check_run(const TempDir& d, const std::string& f, int det2, int det2par) {
  SCOPED_TRACE(f + " det2 " + std::to_string(det2));
  const Columns src = source_series(d, f);
  const Columns raw = runfiles::read_columns(d.file(f + "_rcs_raw"));
  const Columns ind1 = runfiles::read_columns(d.file(f + "_rcs_ind1"));
  const Columns ind2 = runfiles::read_columns(d.file(f + "_rcs_ind2"));
  ASSERT_EQ(raw.size(), src.size());
  // every series at ages 1..n, as read
  for (const auto& [id, s] : src) {
    ASSERT_TRUE(raw.count(id)) << id;
    const auto& a = raw.at(id);
    ASSERT_EQ(a.size(), s.size()) << id;
    EXPECT_EQ(a.begin()->first, 1) << id;
    EXPECT_EQ(a.rbegin()->first, static_cast<int>(s.size())) << id;
    EXPECT_EQ(values(a), values(s)) << id;
  }
  const AgeMean am = age_mean(raw);
  const int l0 = static_cast<int>(am.mean.size());
  // "_tabs": rcs yr, num and rcs by age row, the calendar rows only
  const runfiles::Tabs t = runfiles::read_tabs(d.file(f + "_tabs"));
  const int fyr = t.field("rcs yr"), frcs = t.field("rcs"), fcrv = t.field("crv"), fstd = t.field("std");
  ASSERT_GT(fyr, 0);
  for (std::size_t k = 0; k < t.rows.size() && static_cast<int>(k) < l0; ++k) {
    const auto& row = t.rows[k];
    EXPECT_EQ(row[static_cast<std::size_t>(fyr)], static_cast<double>(k + 1));
    EXPECT_EQ(row[static_cast<std::size_t>(fyr + 1)], am.n[k]) << k + 1;
    EXPECT_NEAR(row[static_cast<std::size_t>(frcs)], am.mean[k], 5.1e-4) << k + 1;
  }
  // "_crns": the rcs records by age row, 1000 times the mean, with the counts
  const auto crn = runfiles::read_records(d.file(f + "_crns"), "rcs", "  rcs");
  ASSERT_EQ(static_cast<int>(crn.size()), l0);
  for (int k = 1; k <= l0; ++k) {
    ASSERT_TRUE(crn.count(k)) << k;
    EXPECT_NEAR(crn.at(k).first / 1000.0, am.mean[static_cast<std::size_t>(k - 1)], 5.1e-4 + 1e-3) << k;
    EXPECT_EQ(crn.at(k).second, am.n[static_cast<std::size_t>(k - 1)]) << k;
  }
  // the curve: the one value of raw / index per age row, and the year table's crv
  const std::vector<double> want = expected_curve(am.mean, det2, det2par);
  std::vector<double> ratio(static_cast<std::size_t>(l0), 0.0), rtol(ratio);
  std::vector<int> seen(static_cast<std::size_t>(l0), 0);
  for (const auto& [id, s] : raw) {
    ASSERT_TRUE(ind1.count(id)) << id;
    for (const auto& [age, v] : s) {
      if (v == 0) continue;  // a zero ring has index 0 whatever the curve
      ASSERT_TRUE(ind1.at(id).count(age)) << id << " " << age;
      const double x = ind1.at(id).at(age);
      const double c = v / x;
      const auto k = static_cast<std::size_t>(age - 1);
      // both values carry the rounding of their 4 decimals
      const double tol = c * (5e-5 / std::fabs(x) + 5e-5 / std::fabs(v)) + 1e-6;
      if (seen[k]) {
        EXPECT_NEAR(c, ratio[k], tol + rtol[k]) << id << " age " << age;
      } else {
        ratio[k] = c, rtol[k] = tol, seen[k] = 1;
      }
      EXPECT_NEAR(c, want[k], tol + 2e-3 * std::fabs(want[k]) + 2e-4) << id << " age " << age;
    }
  }
  for (std::size_t k = 0; k < t.rows.size() && static_cast<int>(k) < l0; ++k)
    EXPECT_NEAR(t.rows[k][static_cast<std::size_t>(fcrv)], want[k], 6e-4 + 2e-3 * std::fabs(want[k])) << k + 1;
  // "_rcs_ind2": the same indices on the series' calendar years
  std::map<int, std::vector<double>> years;
  for (const auto& [id, s] : src) {
    ASSERT_TRUE(ind2.count(id)) << id;
    EXPECT_EQ(values(ind2.at(id)), values(ind1.at(id))) << id;
    EXPECT_EQ(ind2.at(id).begin()->first, s.begin()->first) << id;
    for (const auto& [y, v] : ind2.at(id)) years[y].push_back(v);
  }
  // the standard chronology: their calendar mean
  ASSERT_GT(fstd, 0);
  for (const auto& row : t.rows) {
    const int y = static_cast<int>(row[0]);
    if (!years.count(y)) continue;
    EXPECT_NEAR(row[static_cast<std::size_t>(fstd)], std::max(0.0, runfiles::arithmetic(years.at(y))), 6.1e-4) << y;
  }
  for (const auto& e : fs::directory_iterator(d.path)) {
    const std::string text = read_file(e.path().string());
    EXPECT_TRUE(testing_support::finite_text(text)) << e.path();
  }
}

struct DataCase {
  const char* file;
  int det2, det2par;
};

class RcsDataFiles : public testing::TestWithParam<DataCase> {};

TEST_P(RcsDataFiles, SeriesMeanCurveAndIndices) {
  const DataCase c = GetParam();
  TempDir d;
  fs::copy_file(data_path(c.file), d.path / c.file);
  write_file(d.file("files.txt"), std::string(c.file) + "\n");
  write_file(d.file(std::string(c.file) + "_log"), runfiles::log_text(c.file, rcs_options(c.det2, c.det2par)));
  const auto r = run_korvel(d.path, std::string(start_batch) + "\n", 120);
  ASSERT_EQ(r.status, 0) << r.out;
  check_run(d, c.file, c.det2, c.det2par);
  // the curve line of a smoother and a spline: the option and the width in age rows
  if (c.det2 < 0) {
    const int l0 = static_cast<int>(age_mean(runfiles::read_columns(d.file(std::string(c.file) + "_rcs_raw"))).mean.size());
    int width = static_cast<int>(static_cast<float>(c.det2 == -3 ? -c.det2par : -c.det2) / 100.0f * static_cast<float>(l0));
    if (c.det2 == -3 && width % 2 == 0) width -= 1;
    char line[96];
    std::snprintf(line, sizeof line, "\n   all     rcs %5d%7d        %s", c.det2, width,
                  c.det2 == -3 ? "median smoothed rcs curve and window width\n" : "spline smoothed rcs curve and window width\n");
    EXPECT_TRUE(contains(read_file(d.file(std::string(c.file) + "_out")), line)) << line;
    if (std::string(c.file) == "che419.rwl" && c.det2 == -3) {
      EXPECT_EQ(width, 73);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SharedData, RcsDataFiles,
                         testing::Values(DataCase{"ausl050.rwl", 6, 0}, DataCase{"ausl050.rwl", 4, 0},
                                         DataCase{"ausl050.rwl", -67, 0}, DataCase{"ca533.rwl", 6, 0},
                                         DataCase{"ca533.rwl", 4, 0}, DataCase{"ca533.rwl", -67, 0},
                                         DataCase{"che419.rwl", 6, 0}, DataCase{"che419.rwl", 4, 0},
                                         DataCase{"che419.rwl", -67, 0}, DataCase{"che419.rwl", -3, -20},
                                         DataCase{"co021.rwl", 6, 0}, DataCase{"co021.rwl", 4, 0},
                                         DataCase{"co021.rwl", -67, 0}),
                         [](const testing::TestParamInfo<DataCase>& i) {
                           std::string n = std::string(i.param.file).substr(0, std::string(i.param.file).find('.'));
                           return n + "_curve" + (i.param.det2 < 0 ? "minus" : "") + std::to_string(std::abs(i.param.det2));
                         });

// The interactive road: RETURN at the pith prompt gives offsets 0, no report.
TEST(RcsInteractive, ReturnAtThePithPromptAlignsAtAgeOne) {
  TempDir d;
  fs::copy_file(data_path("co021.rwl"), d.path / "co021.rwl");
  write_file(d.file("files.txt"), "co021.rwl\n");
  const auto r = run_korvel(d.path, start_menu(6, "\n"), 120);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "\n open rcs pith offset file:\n file name (/ to exit, 0 = none)"));
  const std::string report = read_file(d.file("co021.rwl_out"));
  EXPECT_FALSE(contains(report, "rcs pith offset"));
  check_run(d, "co021.rwl", 6, 0);
  // the curve line of option 6: the mean in d
  EXPECT_TRUE(contains(report, "\n   all     rcs        6      0.000000    0.000000    0.000000")) << report;
}

// ---- the fixture: two series of 100 rings, A from 1901 and B from 1904 ----

std::vector<int> wiggle(int n, int base, int step, int spread) {
  std::vector<int> v;
  for (int k = 0; k < n; ++k) v.push_back(base + (k * step) % spread);
  return v;
}
std::string fixture() {
  return tucson_series("A", 1901, wiggle(100, 100, 37, 90)) + tucson_series("B", 1904, wiggle(100, 80, 23, 70));
}
const std::vector<std::string> data_outputs = {"_rcs_raw", "_rcs_ind1", "_rcs_ind2", "_crns", "_errs", "_tabs",
                                               "_ind_rbar", "_res"};

// An interactive run of the fixture with the pith offset file `pith` (named
// "offs"): the file name, "m" at the look into the file, then `answers`.
testing_support::RunResult fixture_run(TempDir& d, const std::string& pith, const std::string& answers) {
  write_file(d.file("fx.rwl"), fixture());
  write_file(d.file("files.txt"), "fx.rwl\n");
  write_file(d.file("offs"), pith);
  return run_korvel(d.path, start_menu(6, "offs\nm\n" + answers), 60);
}

TEST(RcsPithFile, TitleAndTwoOffsetsAlignTheFixture) {
  TempDir d;
  const auto r = fixture_run(d, "fixture offsets\n12\n5\n", "\n\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count(r.out, "*** pith offset title:\n fixture offsets" + std::string(25, ' ') + "\n"), 1u) << r.out;
  EXPECT_TRUE(contains(r.out, "\n pith offset values read:     2\n"));
  // age rows 8-107 and 1-100 for the ages 13-112 and 6-105
  const Columns raw = runfiles::read_columns(d.file("fx.rwl_rcs_raw"));
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_EQ(raw.at("A").begin()->first, 13);
  EXPECT_EQ(raw.at("A").rbegin()->first, 112);
  EXPECT_EQ(raw.at("B").begin()->first, 6);
  EXPECT_EQ(raw.at("B").rbegin()->first, 105);
  const auto crn = runfiles::read_records(d.file("fx.rwl_crns"), "rcs", "  rcs");
  ASSERT_EQ(crn.size(), 107u);
  EXPECT_EQ(crn.begin()->first, 1);
  EXPECT_EQ(crn.rbegin()->first, 107);
  EXPECT_EQ(crn.at(1).second, 1);
  EXPECT_EQ(crn.at(8).second, 2);
  EXPECT_EQ(crn.at(101).second, 1);
  const runfiles::Tabs t = runfiles::read_tabs(d.file("fx.rwl_tabs"));
  ASSERT_EQ(t.rows.size(), 103u);
  EXPECT_EQ(t.rows.front()[0], 1901);
  EXPECT_EQ(t.rows.back()[static_cast<std::size_t>(t.field("rcs yr"))], 103);
  const std::string report = read_file(d.file("fx.rwl_out"));
  EXPECT_TRUE(contains(report, "\n         rcs pith offset file processed:  offs                          \n\n"
                               "  id:  A        B       \n"
                               "          12        5\n"))
      << report;
  // the indices of A and B back on 1901-2000 and 1904-2003
  const Columns ind2 = runfiles::read_columns(d.file("fx.rwl_rcs_ind2"));
  EXPECT_EQ(ind2.at("A").begin()->first, 1901);
  EXPECT_EQ(ind2.at("B").rbegin()->first, 2003);
  // the offsets go on in the detail file
  EXPECT_TRUE(contains(read_file(d.file("fx.rwl_detail")), "   1  A         1901  2000    12     0    -2"));
}

// The same offsets through a typed layout and through a reformatted column
// layout give the same files; the original of a reformatted file is kept.
TEST(RcsPithFile, TypedLayoutAndReformatGiveTheSameFiles) {
  TempDir free_form;
  ASSERT_EQ(fixture_run(free_form, "fixture offsets\n12\n5\n", "\n\n").status, 0);
  TempDir typed;
  const auto rt = fixture_run(typed, "pith offsets here\nAAAAA   12 junk\nBBBBB    5\n", "\n(5x,i5)\n");
  ASSERT_EQ(rt.status, 0) << rt.out;
  TempDir ref;
  const std::string original = "id first other\r\n1 13 7\r\n2 6 9\r\n";
  // reformat: y, 3 columns, column 2, mode 2 (first cambial age present); free form
  const auto rr = fixture_run(ref, original, "y\n3\n2\n2\n\n");
  ASSERT_EQ(rr.status, 0) << rr.out;
  EXPECT_TRUE(contains(rr.out, "\n reformatted pith offset data:     2 values\n\n   *** read them in free format mode ***"));
  EXPECT_EQ(read_file(ref.file("offs_save")), original);
  EXPECT_EQ(read_file(ref.file("offs")), "   12\n    5\n");
  for (const std::string& s : data_outputs) {
    EXPECT_EQ(read_file(typed.file("fx.rwl" + s)), read_file(free_form.file("fx.rwl" + s))) << s;
    EXPECT_EQ(read_file(ref.file("fx.rwl" + s)), read_file(free_form.file("fx.rwl" + s))) << s;
  }
  // a second reformat would overwrite the kept original: refused
  TempDir again;
  write_file(again.file("offs_save"), "kept\n");
  const auto ra = fixture_run(again, "12\n5\n", "y\n\n");
  ASSERT_EQ(ra.status, 0) << ra.out;
  EXPECT_TRUE(contains(ra.out, "*** offs_save exists: the data are not reformatted"));
  EXPECT_EQ(read_file(again.file("offs_save")), "kept\n");
}

// A batch run from the detail file repeats the interactive run; offsets
// moved by 7 move only the cambial ages.
TEST(RcsBatch, DetailFileRepeatsTheRunAndMovesOnlyTheAges) {
  TempDir d;
  ASSERT_EQ(fixture_run(d, "fixture offsets\n12\n5\n", "\n\n").status, 0);
  std::map<std::string, std::string> first;
  for (const std::string& s : data_outputs) first[s] = read_file(d.file("fx.rwl" + s));
  const std::string detail = read_file(d.file("fx.rwl_detail"));
  auto r = run_korvel(d.path, std::string(start_batch) + "\n", 60);
  ASSERT_EQ(r.status, 0) << r.out;
  for (const std::string& s : data_outputs) EXPECT_EQ(read_file(d.file("fx.rwl" + s)), first[s]) << s;
  EXPECT_EQ(read_file(d.file("fx.rwl_detail")), detail);
  EXPECT_TRUE(contains(read_file(d.file("fx.rwl_out")), "rcs pith offset data read in from batch detail file"));
  // yfp + 7
  const Columns raw0 = runfiles::read_columns(d.file("fx.rwl_rcs_raw"));
  const Columns ind0 = runfiles::read_columns(d.file("fx.rwl_rcs_ind1"));
  std::string moved = detail;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"  1901  2000    12", "  1901  2000    19"},
                                 {"  1904  2003     5", "  1904  2003    12"}}) {
    const auto p = moved.find(from);
    ASSERT_NE(p, std::string::npos) << moved;
    moved.replace(p, from.size(), to);
  }
  write_file(d.file("fx.rwl_detail"), moved);
  r = run_korvel(d.path, std::string(start_batch) + "\n", 60);
  ASSERT_EQ(r.status, 0) << r.out;
  for (const std::string s : {"_rcs_ind2", "_crns", "_errs", "_tabs", "_res"})
    EXPECT_EQ(read_file(d.file("fx.rwl" + s)), first[s]) << s;
  for (const auto& [suffix, before] : {std::pair<std::string, const Columns*>{"_rcs_raw", &raw0}, {"_rcs_ind1", &ind0}}) {
    const Columns now = runfiles::read_columns(d.file("fx.rwl" + suffix));
    for (const char* id : {"A", "B"}) {
      std::map<int, double> shifted;
      for (const auto& [age, v] : before->at(id)) shifted[age + 7] = v;
      EXPECT_EQ(now.at(id), shifted) << suffix << " " << id;
    }
  }
  EXPECT_EQ(read_file(d.file("fx.rwl_detail")), moved);
}

}  // namespace

namespace {

// ---- inputs that end the run ----

struct BadCase {
  const char* name;
  std::string data;     // "" the fixture; "co021" the shared file
  std::string pithname; // the file named at the prompt
  std::string pith;     // its content ("" the data file itself)
  std::string answers;  // after the name and "m" at the look into the file
  std::string message;
  int status;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

std::string six_hundred() {
  return tucson_series("A", 1001, wiggle(600, 100, 37, 90)) + tucson_series("B", 1001, wiggle(600, 80, 23, 70));
}

std::string lines_of(int n, int v) {
  std::string s;
  for (int k = 0; k < n; ++k) s += std::to_string(v) + "\n";
  return s;
}

std::vector<BadCase> bad_cases() {
  const std::string err2 = "\n *** error reading rcs pith offset file\n *** error in line number:    2\n";
  return {
      {"TwoIdentifierLines", "", "offs", "RCS0302a 12\nRCS0302b 13\n", "\n\n",
       "\n *** pith offset title:\n RCS0302a 12" + std::string(29, ' ') + "\n" + err2, 1},
      {"DecimalAfterTitle", "", "offs", "title\n12.5\n5\n", "\n\n", err2, 1},
      {"NegativeOffset", "", "offs", "title\n-3\n5\n", "\n\n", "*** pith offset of series A is negative: -3", 1},
      {"ThreeValuesForTwoSeries", "", "offs", "12\n5\n7\n", "\n\n",
       "\n pith offset values read:     3\n\n *** pith offset values read .ne. number of series. oops!", 1},
      {"AgeGap", "", "offs", "0\n150\n", "\n\n", "*** no series covers age row 101", 1},
      {"AgeAbove9999", "", "offs", "9950\n0\n", "\n\n", "puts its last cambial age above 9999", 1},
      {"AgeRowsBeyondTheStore", "600", "offs", "0\n4500\n", "\n\n", "its cambial ages reach age row 5100", 1},
      {"IdentifiersOfTheDataFileRead", "co021", "co021.rwl", "", "\n\n", "pith offset values read .ne. number", 1},
      {"ThirtyFourForThirtyFive", "co021", "offs", lines_of(34, 3), "\n\n", "values read:    34\n", 1},
      {"ThirtySixForThirtyFive", "co021", "offs", lines_of(36, 3), "\n\n", "values read:    36\n", 1},
      {"DataFileNotReformatted", "", "fx.rwl", "", "y\n\n", "*** fx.rwl is an input of this run: the data are not reformatted",
       1},
      {"EndAtTheLook", "", "offs", "12\n5\n", "", "end of input on the console", 4},
      {"EndAtReformat", "", "offs", "12\n5\n", "\x01", "end of input on the console", 4},
      {"EndAtFormat", "", "offs", "12\n5\n", "\n", "end of input on the console", 4},
      {"EndAtColumns", "", "offs", "12 1\n5 1\n", "y\n", "end of input on the console", 4},
      {"EndAtColumn", "", "offs", "12 1\n5 1\n", "y\n2\n", "end of input on the console", 4},
      {"EndAtMode", "", "offs", "12 1\n5 1\n", "y\n2\n1\n", "end of input on the console", 4},
      {"SlashAtTheName", "", "/", "12\n5\n", "", "", 0},
  };
}

class RcsBadInput : public testing::TestWithParam<BadCase> {};

TEST_P(RcsBadInput, EndsTheRunAndHarmsNoFile) {
  const BadCase c = GetParam();
  TempDir d;
  std::string data = c.data.empty() ? fixture() : c.data == "600" ? six_hundred() : read_file(data_path("co021.rwl"));
  const std::string dname = c.data == "co021" ? "co021.rwl" : "fx.rwl";
  write_file(d.file(dname), data);
  write_file(d.file("files.txt"), dname + "\n");
  if (!c.pith.empty()) write_file(d.file(c.pithname), c.pith);
  const std::string pith_before = read_file(d.file(c.pithname == "/" ? dname : c.pithname));
  // the look into the file is left at once; "\x01" stands for the end after it
  std::string more = c.pithname == "/" ? "/\n" : c.pithname + "\n";
  if (c.name != std::string("EndAtTheLook")) more += "m\n" + (c.answers == "\x01" ? std::string() : c.answers);
  const std::string input = "\nfiles.txt\ntitle\nn\n4\n-2\n\n5\n6\n\n12\n1\n\n18\n6\n\n\n" + more;
  const auto r = run_korvel(d.path, input, 60);
  EXPECT_EQ(r.status, c.status) << r.out;
  EXPECT_TRUE(contains(r.out, c.message)) << r.out;
  EXPECT_EQ(read_file(d.file(dname)), data);
  if (c.pithname != "/") {
    EXPECT_EQ(read_file(d.file(c.pithname)), pith_before);
  }
  for (const auto& e : fs::directory_iterator(d.path)) {
    const std::string text = read_file(e.path().string());
    EXPECT_TRUE(testing_support::finite_text(text)) << e.path();
    const std::string fname = e.path().filename().string();
    // no field of a data output overflows (the report's boxes hold asterisks)
    if ((fname.rfind("fx.rwl_", 0) == 0 || fname.rfind("co021.rwl_", 0) == 0) && !fname.ends_with("_out")) {
      EXPECT_FALSE(contains(text, "****")) << e.path();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pith, RcsBadInput, testing::ValuesIn(bad_cases()),
                         [](const testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// Answers that are asked again: a layout that cannot be one, column counts
// outside 1..1500 and a word.
TEST(RcsPithFile, BadAnswersAreAskedAgain) {
  TempDir d;
  const auto r = fixture_run(d, "1 12\n2 5\n", "y\n0\n1501\nabc\n2\n2\n1\n(i5\n\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count(r.out, "how many columns in file"), 4u);
  EXPECT_EQ(count(r.out, "data format (h to help, <ret> = free form)"), 2u);
  const Columns raw = runfiles::read_columns(d.file("fx.rwl_rcs_raw"));
  EXPECT_EQ(raw.at("A").begin()->first, 13);
  EXPECT_EQ(raw.at("B").begin()->first, 6);
}

// ---- the regional curve dialogue ----

const std::string plotmenu = "\n";  // the plot menu: continue

// Series of 150 rings falling as 2 exp(-k/15) + 0.05 mm.
std::string falling() {
  std::string s;
  const char* ids[] = {"F1", "F2", "F3"};
  for (int j = 0; j < 3; ++j) {
    std::vector<int> v;
    for (int k = 1; k <= 150; ++k) v.push_back(static_cast<int>(std::lround(200 * std::exp(-k / 15.0))) + 5 + (k + j) % 3);
    s += tucson_series(ids[j], 1801 + j, v);
  }
  return s;
}

TEST(RcsDialogue, NegativeCurveIsShownAskedAndChanged) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keeps the curve" : "changes the curve");
    TempDir d;
    write_file(d.file("neg.rwl"), falling());
    write_file(d.file("files.txt"), "neg.rwl\n");
    // pith RETURN; the pause; plot, no truncation, "n", "n" (shown again);
    // plot, no truncation, then "y" 6, or "n" and "y" to end
    const std::string a =
        start_menu(4, "\n\n" + plotmenu + "\nn\nn\n" + plotmenu + "\n" + (keep ? "n\ny\n" : "y\n6\n"));
    const auto r = run_korvel(d.path, a, 60);
    // the row: the least-squares line of the age mean, computed here
    Columns raw = runfiles::read_columns(d.file("neg.rwl_raw"));
    std::map<int, std::vector<double>> ages;
    for (const auto& [id, s] : raw) {
      int k = 1;
      for (const auto& [y, v] : s) ages[k++].push_back(v);
    }
    std::vector<double> mean;
    for (const auto& [k, v] : ages) mean.push_back(runfiles::arithmetic(v));
    const std::vector<double> line = ls_line(mean);
    int row = 0;
    for (std::size_t k = 0; k < line.size() && row == 0; ++k)
      if (line[k] <= 0) row = static_cast<int>(k + 1);
    ASSERT_GT(row, 0);
    char msg[96];
    std::snprintf(msg, sizeof msg, "\n *** rcs growth curve goes negative! ***\n year: %6d  ", row);
    EXPECT_TRUE(contains(r.out, msg)) << r.out;
    EXPECT_TRUE(contains(r.out, " hit <ret> to display the dirty dog!\n"));
    EXPECT_EQ(count(r.out, "the program will terminate now if"), keep ? 2u : 1u);
    EXPECT_EQ(count(r.out, "truncate the rcs curve? y/<n>/h"), 2u);
    if (keep) {
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(contains(r.out, "okay, hasta la vista, baby!"));
      EXPECT_TRUE(contains(r.out, "*** negative growth curve value ***"));
      EXPECT_FALSE(fs::exists(d.file("neg.rwl_tabs")));
    } else {
      EXPECT_EQ(r.status, 0) << r.out;
      // no curve line for the negative fit, one for option 6
      const std::string report = read_file(d.file("neg.rwl_out"));
      EXPECT_EQ(count(report, "\n   all     rcs "), 1u);
      EXPECT_TRUE(contains(report, "\n   all     rcs        6      0.000000")) << report;
    }
  }
}

// A batch run replaces a negative curve by the mean line without a question.
TEST(RcsDialogue, BatchRefitsANegativeCurve) {
  TempDir d;
  write_file(d.file("neg.rwl"), falling());
  write_file(d.file("files.txt"), "neg.rwl\n");
  write_file(d.file("neg.rwl_log"), runfiles::log_text("neg.rwl", rcs_options(4)));
  const auto r = run_korvel(d.path, std::string(start_batch) + "\n", 60);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "*** curve refitted with option 6: horizontal line through the mean ***"));
  EXPECT_FALSE(contains(r.out, "change curve fit?"));
  EXPECT_TRUE(contains(read_file(d.file("neg.rwl_out")), "\n   all     rcs        6      0.000000"));
}

// Truncation of co021's curve: the prompt pair for 0, L0 + 1, "abc", then
// 150; the series end by age row 150 and the curve column after it is empty.
TEST(RcsDialogue, TruncationCutsCurveAndSeries) {
  TempDir d;
  fs::copy_file(data_path("co021.rwl"), d.path / "co021.rwl");
  write_file(d.file("files.txt"), "co021.rwl\n");
  Set set = rcs_options(6);
  write_file(d.file("co021.rwl_log"), runfiles::log_text("co021.rwl", set));
  ASSERT_EQ(run_korvel(d.path, std::string(start_batch) + "\n", 60).status, 0);
  const AgeMean am = age_mean(runfiles::read_columns(d.file("co021.rwl_rcs_raw")));
  const int l0 = static_cast<int>(am.mean.size());
  ASSERT_GT(l0, 150);
  set.push_back({options::interact, 2});
  write_file(d.file("co021.rwl_log"), runfiles::log_text("co021.rwl", set));
  const std::string a = plotmenu + "y\n0\n" + std::to_string(l0 + 1) + "\nabc\n150\n" + plotmenu + "n\n\n";
  const auto r = run_korvel(d.path, std::string(start_batch) + a, 60);
  ASSERT_EQ(r.status, 0) << r.out;
  char pair[160];
  std::snprintf(pair, sizeof pair, " new length must be <%4d years\n please enter the new rcs curve length", l0);
  EXPECT_EQ(count(r.out, pair), 4u) << r.out;
  EXPECT_EQ(count(r.out, "change curve fit? y/<n>/h"), 1u);
  EXPECT_TRUE(contains(read_file(d.file("co021.rwl_out")),
                       "\n                *** rcs curve and data truncated at age:   150 ***\n"));
  const Columns ind1 = runfiles::read_columns(d.file("co021.rwl_rcs_ind1"));
  const Columns ind2 = runfiles::read_columns(d.file("co021.rwl_rcs_ind2"));
  const Columns src = source_series(d, "co021.rwl");
  for (const auto& [id, s] : src) {
    EXPECT_EQ(ind1.at(id).rbegin()->first, std::min<int>(150, static_cast<int>(s.size()))) << id;
    EXPECT_EQ(ind2.at(id).size(), std::min<std::size_t>(150, s.size())) << id;
    EXPECT_EQ(ind2.at(id).begin()->first, s.begin()->first) << id;
  }
  const runfiles::Tabs t = runfiles::read_tabs(d.file("co021.rwl_tabs"));
  const auto fcrv = static_cast<std::size_t>(t.field("crv"));
  const double mean150 = runfiles::arithmetic(std::vector<double>(am.mean.begin(), am.mean.begin() + 150));
  for (std::size_t k = 0; k < t.rows.size(); ++k) {
    if (k < 150) {
      EXPECT_NEAR(t.rows[k][fcrv], mean150, 6e-4) << k + 1;
    } else {
      EXPECT_EQ(t.rows[k][fcrv], -9.99) << k + 1;
    }
  }
}

// Truncation to lengths a curve option may not fit: a spline needs four
// ages and a cutoff of a year or more, so a shorter length is refused with a
// line that says so and the truncation question comes again (answered n
// here); the median and the negative exponential (which falls back to a
// line on so few ages) fit 1, 2 and 3 ages.  No fit shows a failure mark as a
// curve value: no negative curve, and the year table's curve holds positive
// values over the curve's ages only.
TEST(RcsDialogue, TruncationToLengthsTheCurveCannotFitIsAskedAgain) {
  const struct {
    int det2, det2par, len;
    bool fits;
  } cases[] = {
      {-67, 0, 1, false}, {-67, 0, 2, false}, {-67, 0, 3, false}, {-67, 0, 4, true},
      {20, 0, 3, false},  {20, 0, 4, true},   {-10, 0, 9, false}, {-10, 0, 10, true},
      {-3, 5, 1, true},   {-3, 5, 2, true},   {-3, 5, 3, true},   {1, 0, 1, true},
      {1, 0, 2, true},    {1, 0, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("det2 " + std::to_string(c.det2) + " length " + std::to_string(c.len));
    TempDir d;
    fs::copy_file(data_path("co021.rwl"), d.path / "co021.rwl");
    write_file(d.file("files.txt"), "co021.rwl\n");
    Set set = rcs_options(c.det2, c.det2par);
    set.push_back({options::interact, 2});
    write_file(d.file("co021.rwl_log"), runfiles::log_text("co021.rwl", set));
    // plot, truncation y and the length; refused: the question again, n;
    // fitted: the plot again; then no change of the curve
    const std::string a =
        plotmenu + "y\n" + std::to_string(c.len) + "\n" + (c.fits ? plotmenu : "n\n") + "n\n\n";
    const auto r = run_korvel(d.path, std::string(start_batch) + a, 60);
    ASSERT_EQ(r.status, 0) << r.out;
    char refusal[96];
    std::snprintf(refusal, sizeof refusal, " *** curve option%6d fits no curve of length%5d ***\n", c.det2, c.len);
    EXPECT_EQ(count(r.out, refusal), c.fits ? 0u : 1u) << r.out;
    EXPECT_EQ(count(r.out, "truncate the rcs curve? y/<n>/h"), c.fits ? 1u : 2u);
    EXPECT_FALSE(contains(r.out, "goes negative")) << r.out;
    const std::string report = read_file(d.file("co021.rwl_out"));
    char cut[80];
    std::snprintf(cut, sizeof cut, "*** rcs curve and data truncated at age: %5d ***", c.len);
    EXPECT_EQ(contains(report, cut), c.fits);
    const runfiles::Tabs t = runfiles::read_tabs(d.file("co021.rwl_tabs"));
    const auto fcrv = static_cast<std::size_t>(t.field("crv"));
    std::size_t ages = 0;
    for (const auto& row : t.rows) {
      if (row[fcrv] == -9.99) continue;
      ++ages;
      EXPECT_GT(row[fcrv], 0.0) << "age " << ages;
      EXPECT_LT(row[fcrv], 10.0) << "age " << ages;
    }
    if (c.fits) EXPECT_EQ(ages, static_cast<std::size_t>(c.len));
    else EXPECT_GT(ages, 100u);
  }
}

// The fixture aligned by its detail file (offsets 12 and 5): B begins in age
// row 8, so 7 leaves it without rings; "-2", "0" and "9" show the list again.
TEST(RcsDialogue, ShortestLengthAndOptionsThatListAgain) {
  TempDir d;
  write_file(d.file("fx.rwl"), fixture());
  write_file(d.file("files.txt"), "fx.rwl\n");
  Set set = rcs_options(6);
  set.push_back({options::interact, 2});
  write_file(d.file("fx.rwl_log"), runfiles::log_text("fx.rwl", set));
  write_file(d.file("fx.rwl_detail"),
             std::string(7, '\n') +
                 " num  ident      ify   ily   yfp   itn   idt   ips   isb   icu   ics   cpa\n"
                 "   1  A         1901  2000    12     0     0     0     0     1     1     0\n"
                 "   2  B         1904  2003     5     0     0     0     0     1     1     0\n");
  const std::string a = plotmenu + "y\n7\n8\n" + plotmenu + "y\n-2\ny\n0\ny\n9\nn\n\n";
  const auto r = run_korvel(d.path, std::string(start_batch) + a, 60);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count(r.out, "please enter the new rcs curve length"), 2u) << r.out;
  EXPECT_EQ(count(r.out, "you can change the current curve fit with any one of the following options:"), 3u);
  const Columns ind1 = runfiles::read_columns(d.file("fx.rwl_rcs_ind1"));
  EXPECT_EQ(ind1.at("A").size(), 1u);  // age row 8 only
  EXPECT_EQ(ind1.at("B").size(), 8u);
}

}  // namespace

namespace {

// The plot switch of the series plots: the regional curve is shown and
// asked about, then the first series plot; "n" there ends the series plots.
// printout 4 adds the block means of the mean, the curve and its indices.
TEST(RcsDialogue, PlotSwitchShowsTheCurveAndTheSeriesUntilNoMorePlots) {
  TempDir d;
  write_file(d.file("fx.rwl"), fixture());
  write_file(d.file("files.txt"), "fx.rwl\n");
  Set set = rcs_options(4);
  set.push_back({options::det1plot, 1});
  set.push_back({options::printout, 4});
  write_file(d.file("fx.rwl_log"), runfiles::log_text("fx.rwl", set));
  const auto r = run_korvel(d.path, std::string(start_batch) + plotmenu + "\n\nn\n\n", 60);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count(r.out, "plot options menu"), 2u) << r.out;
  EXPECT_EQ(count(r.out, "change curve fit? y/<n>/h"), 1u);
  const std::string report = read_file(d.file("fx.rwl_out"));
  EXPECT_TRUE(contains(report, "-year means of measurements, curve fit (x), and indices ***")) << report;
  EXPECT_TRUE(contains(report, "\n " + std::string(80, '=') + "\n"));
}

}  // namespace
