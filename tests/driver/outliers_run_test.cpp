// Outliers through the real program, on a site made here: twelve AR(1)
// series (phi 0.5, innovations of sd 0.03 about 1.0) with innovation shocks
// in chosen years.  The autoregressive outliers of the robust models reach
// the year table and "_auto_outs"; the endogenous outliers of every cell are
// checked against z scores formed here from "_res" and the residual
// chronology of "_tabs".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/runfiles.h"
#include "state/icommands.h"
#include "support/testing.h"

using testing_support::read_file;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::write_file;
namespace fs = std::filesystem;

namespace {

constexpr int first_year = 1701, nyears = 300;
constexpr int year_a = 1801, year_b = 1852, year_c = 1900;

struct Shock {
  int series, year;
  double size;
};

// The site: `nser` series of 300 years in thousandths (-9999 ends a series),
// so no run of five equal values is taken for a gap; a value of 0.999 is
// written as 1.000, since 999 ends a series too.
std::string site(const std::vector<Shock>& shocks, unsigned seed, int nser = 12) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> e(0.0, 0.03);
  std::string text;
  for (int i = 1; i <= nser; ++i) {
    std::vector<int> v;
    double a = 0;
    for (int y = first_year; y < first_year + nyears; ++y) {
      double shock = 0;
      for (const Shock& s : shocks)
        if (s.series == i && s.year == y) shock += s.size;
      a = 0.5 * a + e(gen) + shock;
      const int k = static_cast<int>(std::lround(1000.0 * (1.0 + a)));
      v.push_back(k == 999 ? 1000 : k);  // 999 would end the series
    }
    char id[16];
    std::snprintf(id, sizeof id, "SER%02d", i);
    std::string s = testing_support::tucson_series(id, first_year, v);
    s.replace(s.size() - 7, 7, " -9999\n");
    text += s;
  }
  return text;
}

const std::vector<Shock> ar_shocks = {{1, year_a, 1.0}, {2, year_a, 1.0}, {3, year_a, 1.0},
                                      {4, year_b, -0.6}, {5, year_b, -0.6}};

using Settings = std::vector<std::pair<options::Cell, int>>;

// A batch run of the data files (name, contents), all with the same options
// (det1 0 and `set`).
struct SiteRun {
  TempDir dir;
  testing_support::RunResult result;
  SiteRun(const std::vector<std::pair<std::string, std::string>>& files, Settings set,
          const std::string& plot_answers = "") {
    set.push_back({options::det1, 0});
    std::string list;
    for (const auto& [name, text] : files) {
      write_file(dir.file(name), text);
      write_file(dir.file(name + "_log"), runfiles::log_text(name, set));
      list += name + "\n";
    }
    write_file(dir.file("files.txt"), list);
    result = run_korvel(dir.path, "\nfiles.txt\ntitle\ny\n" + plot_answers + "\n");
  }
  std::string file(const std::string& name) const { return dir.file(name); }
};

// A series file in the blank-separated column format (`savefmt` 5):
// identifier -> year -> value; the missing mark "." is left out.
runfiles::Columns read_spaced(const std::string& path) {
  runfiles::Columns out;
  const auto lines = testing_support::read_lines(path);
  if (lines.empty()) return out;
  std::vector<std::string> ids;
  std::stringstream hs(lines[0]);
  std::string w;
  hs >> w;  // "year"
  while (hs >> w) ids.push_back(w);
  for (std::size_t l = 1; l < lines.size(); ++l) {
    std::stringstream ss(lines[l]);
    int year = 0;
    ss >> year;
    for (const auto& id : ids) {
      ss >> w;
      if (w != ".") out[id][year] = std::stod(w);
    }
  }
  return out;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t k = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++k;
  return k;
}

// A saved plot page: one PostScript page with the title.
void expect_page(const std::string& path, const std::string& title) {
  ASSERT_TRUE(fs::exists(path)) << path;
  const std::string ps = read_file(path);
  EXPECT_EQ(count(ps, "%%Page:"), 1u) << path;
  EXPECT_NE(ps.find(title), std::string::npos) << path;
}

std::string id(int i) {
  char b[8];
  std::snprintf(b, sizeof b, "SER%02d", i);
  return b;
}

// ---- autoregressive outliers ----

TEST(AutoregressiveOutliersRun, ShockedYearsCountedSavedAndCleaned) {
  for (int method : {3, 2}) {
    SCOPED_TRACE(method);
    // the second data file has no outliers in the same rows
    SiteRun r({{"site", site(ar_shocks, 11)}, {"calm", site({}, 12)}},
          {{options::armethod, method}, {options::savefmt, 5}});
    ASSERT_EQ(r.result.status, 0) << r.result.out;
    EXPECT_FALSE(fs::exists(r.file("res.tmp")));
    const auto tabs = runfiles::read_tabs(r.file("site_tabs"));
    const int num = tabs.field("num"), nabs = tabs.field("nabs"), pabs = tabs.field("pabs");
    const int npct = tabs.field("npct"), ppct = tabs.field("ppct");
    ASSERT_EQ(tabs.field("year"), 0);
    ASSERT_EQ(ppct, 11);  // year, num ... kvl, then the four outlier fields
    ASSERT_EQ(tabs.rows.size(), static_cast<std::size_t>(nyears));
    for (const auto& row : tabs.rows) {
      const int y = static_cast<int>(row[0]);
      const double wn = y == year_b ? -2 : 0, wp = y == year_a ? 3 : 0;
      EXPECT_EQ(row[static_cast<std::size_t>(nabs)], wn) << y;
      EXPECT_EQ(row[static_cast<std::size_t>(pabs)], wp) << y;
      EXPECT_NEAR(row[static_cast<std::size_t>(npct)], wn / row[static_cast<std::size_t>(num)], 0.0005) << y;
      EXPECT_NEAR(row[static_cast<std::size_t>(ppct)], wp / row[static_cast<std::size_t>(num)], 0.0005) << y;
    }
    EXPECT_EQ(tabs.rows[static_cast<std::size_t>(year_a - first_year)][static_cast<std::size_t>(num)], 12);
    // the outlier series: 1.0 except the shocked cells
    const auto outs = read_spaced(r.file("site_auto_outs"));
    ASSERT_EQ(outs.size(), 12u);
    for (int i = 1; i <= 12; ++i)
      for (const auto& [y, v] : outs.at(id(i))) {
        if (y == year_a && i <= 3) {
          EXPECT_GT(v, 1.7) << i;
        } else if (y == year_b && (i == 4 || i == 5)) {
          EXPECT_LT(v, 0.6) << i;
        } else {
          EXPECT_EQ(v, 1.0) << i << " " << y;
        }
      }
    // the residuals: cleaned of the shocks by arclean, keeping them with arrobust
    const auto res = read_spaced(r.file("site_res"));
    for (int i = 1; i <= 5; ++i) {
      const int y = i <= 3 ? year_a : year_b;
      const double v = res.at(id(i)).at(y);
      if (method == 3) {
        EXPECT_NEAR(v, 1.0, 0.15) << i;
      } else if (i <= 3) {
        EXPECT_GT(v, 1.7) << i;
      } else {
        EXPECT_LT(v, 0.6) << i;
      }
    }
    // the second data file: 0 in all four columns
    const auto calm = runfiles::read_tabs(r.file("calm_tabs"));
    ASSERT_EQ(calm.rows.size(), static_cast<std::size_t>(nyears));
    for (const auto& row : calm.rows)
      for (int f : {nabs, pabs, npct, ppct}) EXPECT_EQ(row[static_cast<std::size_t>(f)], 0.0) << row[0];
    const auto calmouts = read_spaced(r.file("calm_auto_outs"));
    for (const auto& [s, col] : calmouts)
      for (const auto& [y, v] : col) EXPECT_EQ(v, 1.0) << s << " " << y;
  }
}

// Without saving no outlier file remains; the plain method keeps no books.
TEST(AutoregressiveOutliersRun, NoFileWithoutSavingOrWithThePlainMethod) {
  for (const auto& [method, savefmt] : std::vector<std::pair<int, int>>{{3, 0}, {1, 5}}) {
    SiteRun r({{"site", site(ar_shocks, 11)}}, {{options::armethod, method}, {options::savefmt, savefmt}});
    ASSERT_EQ(r.result.status, 0) << r.result.out;
    EXPECT_FALSE(fs::exists(r.file("site_auto_outs"))) << method;
    EXPECT_FALSE(fs::exists(r.file("res.tmp")));
    EXPECT_EQ(runfiles::read_tabs(r.file("site_tabs")).field("nabs"), method == 1 ? -1 : 8);
  }
}

// Long names: the outlier file is named from the whole name, so a name of 40
// characters keeps its data file; an outlier file that would be another
// input of the run is refused and the run ends with an error status.
TEST(AutoregressiveOutliersRun, OutlierFileNeverReplacesAnInput) {
  for (int len : {35, 40}) {
    const std::string name = "s" + std::string(static_cast<std::size_t>(len - 1), 'x');
    const std::string text = site(ar_shocks, 11);
    SiteRun r({{name, text}}, {{options::armethod, 3}, {options::savefmt, 5}});
    ASSERT_EQ(r.result.status, 0) << r.result.out;
    EXPECT_EQ(read_file(r.file(name)), text);
    EXPECT_EQ(read_spaced(r.file(name + "_auto_outs")).size(), 12u);
  }
  const std::string other = site({}, 12);
  SiteRun r({{"site", site(ar_shocks, 11)}, {"site_auto_outs", other}}, {{options::armethod, 3}, {options::savefmt, 5}});
  EXPECT_NE(r.result.status, 0);
  EXPECT_NE(r.result.out.find("*** output file would overwrite an input of this run: site_auto_outs"),
            std::string::npos);
  EXPECT_EQ(read_file(r.file("site_auto_outs")), other);
}

// The plots without a display: the first series' page saved, then "n" ends
// the per-series pages; the pages of all outlier series and of the yearly
// counts follow and are saved.  The files equal those of a run without plots.
TEST(AutoregressiveOutliersRun, PlotsSavedAndNoMorePerSeriesPages) {
  const std::string text = site(ar_shocks, 11);
  SiteRun on({{"site", text}}, {{options::armethod, 3}, {options::arplot, 1}, {options::savefmt, 5}},
             "s\nn\ns\nc\ns\nc\n");
  ASSERT_EQ(on.result.status, 0) << on.result.out;
  EXPECT_EQ(count(on.result.out, "plot options menu"), 6u);
  expect_page(on.file("SER01_ar_outs.plts"), "with and without outliers");
  EXPECT_FALSE(fs::exists(on.file("SER02_ar_outs.plts")));
  expect_page(on.file("site_AR_OUTS.PLTS"), "autoregressive outliers");
  expect_page(on.file("site_ar_out_sum.plts"), "number of autoregressive outliers");
  EXPECT_FALSE(fs::exists(on.file("res.tmp")));
  SiteRun off({{"site", text}}, {{options::armethod, 3}, {options::savefmt, 5}});
  ASSERT_EQ(off.result.status, 0);
  for (const char* f : {"site_tabs", "site_auto_outs", "site_res", "site_crns"})
    EXPECT_EQ(read_file(on.file(f)), read_file(off.file(f))) << f;
}

// ---- endogenous outliers ----

// Location and scale of the deviations as the mean chronology's method
// has them: 1 mean and standard deviation, 2 Tukey's biweight (tuning 7.5,
// four passes from the median, the scale of the last pass).
std::pair<double, double> location_scale(int meanchron, const std::vector<double>& x) {
  const double n = static_cast<double>(x.size());
  if (meanchron == 1) {
    const double m = runfiles::arithmetic(x);
    double ss = 0;
    for (double v : x) ss += (v - m) * (v - m);
    return {m, std::sqrt(ss / (n - 1))};
  }
  double m = runfiles::median(x);
  std::vector<double> dev;
  for (double v : x) dev.push_back(std::fabs(v - m));
  const double c = 7.5 * runfiles::median(dev);
  double s = 0;
  for (int pass = 0; pass < 4; ++pass) {
    double sa = 0, sb = 0, sc = 0, sd = 0;
    for (double v : x) {
      const double u = (v - m) / c;
      if (std::fabs(u) >= 1) continue;
      const double one = 1 - u * u;
      sa += (v - m) * (v - m) * one * one * one * one;
      sb += one * (1 - 5 * u * u);
      sc += (v - m) * one * one;
      sd += one * one;
    }
    s = n / std::sqrt(n - 1) * std::sqrt(sa) / std::fabs(sb);
    m += sc / sd;
  }
  return {m, s};
}

TEST(EndogenousOutliersRun, CellsBeyondThreeAndAHalfScaleUnits) {
  std::vector<Shock> shocks = ar_shocks;
  shocks.push_back({6, year_c, 1.0});  // one series alone far above the others
  for (int meanchron : {1, 2}) {
    SCOPED_TRACE(meanchron);
    SiteRun r({{"site", site(shocks, 21)}}, {{options::armethod, 1},
                                         {options::standdyn, 1},
                                         {options::meanchron, meanchron},
                                         {options::savefmt, 5}});
    ASSERT_EQ(r.result.status, 0) << r.result.out;
    const auto tabs = runfiles::read_tabs(r.file("site_tabs"));
    const int resf = tabs.field("res");
    ASSERT_GT(resf, 0);
    std::map<int, double> chron;
    for (const auto& row : tabs.rows) chron[static_cast<int>(row[0])] = row[static_cast<std::size_t>(resf)];
    const auto res = read_spaced(r.file("site_res"));
    const auto outs = read_spaced(r.file("site_endo_outs"));
    ASSERT_EQ(res.size(), 12u);
    ASSERT_EQ(outs.size(), 12u);
    int flagged = 0;
    for (const auto& [s, col] : res) {
      std::vector<double> dev;
      for (const auto& [y, v] : col) dev.push_back(1.0 + (v - chron.at(y)));
      const auto [m, scale] = location_scale(meanchron, dev);
      ASSERT_GT(scale, 0.0);
      // the files carry four and three decimals: z is known to about this
      const double margin = 0.01 + 0.0006 / scale;
      std::size_t k = 0;
      for (const auto& [y, v] : col) {
        const double d = dev[k++];
        const double z = (d - m) / scale;
        const double o = outs.at(s).at(y);
        if (o != 1.0) {
          EXPECT_NEAR(o, d, 0.0007) << s << " " << y;  // a deviation
        }
        if (std::fabs(z) > 3.5 + margin) {
          EXPECT_NE(o, 1.0) << s << " " << y << " z " << z;
          ++flagged;
        }
        if (std::fabs(z) < 3.5 - margin) {
          EXPECT_EQ(o, 1.0) << s << " " << y << " z " << z;
        }
      }
    }
    EXPECT_GE(flagged, 6);
    EXPECT_GT(outs.at(id(6)).at(year_c), 1.5);  // the planted year
  }
}

// The plots of the stage: the first series with its impulse response saved,
// "n" for no more series pages, then all outlier series and the yearly
// counts.  Neither the plots nor the stage change what the later stages
// write: the year table and chronologies equal those of a run without the
// stage.
TEST(EndogenousOutliersRun, PlotsAndTheLaterStagesUnchanged) {
  const std::string text = site(ar_shocks, 21);
  const Settings base = {{options::armethod, 1}, {options::savefmt, 5}, {options::bootstrap, 1}};
  Settings with = base;
  with.push_back({options::standdyn, 1});
  with.push_back({options::standplot, 1});
  SiteRun on({{"site", text}}, with, "s\nn\ns\nc\ns\nc\n");
  ASSERT_EQ(on.result.status, 0) << on.result.out;
  EXPECT_EQ(count(on.result.out, "plot options menu"), 6u);
  expect_page(on.file("SER01_endog_outs.plts"), "with impulse response");
  EXPECT_FALSE(fs::exists(on.file("SER02_endog_outs.plts")));
  expect_page(on.file("site_ENDOG_OUTS.PLTS"), "endogenous outliers");
  expect_page(on.file("site_endog_sum.plts"), "number of endogenous outliers");
  SiteRun quiet({{"site", text}}, {{options::armethod, 1}, {options::savefmt, 5}, {options::bootstrap, 1},
                                   {options::standdyn, 1}});
  ASSERT_EQ(quiet.result.status, 0);
  EXPECT_EQ(read_file(on.file("site_endo_outs")), read_file(quiet.file("site_endo_outs")));
  SiteRun none({{"site", text}}, base);
  ASSERT_EQ(none.result.status, 0);
  EXPECT_FALSE(fs::exists(none.file("site_endo_outs")));
  for (const char* f : {"site_tabs", "site_crns", "site_errs", "site_kvl_95%cl", "site_res"})
    EXPECT_EQ(read_file(on.file(f)), read_file(none.file(f))) << f;
  // nothing of the stage reaches the report (after the option summary)
  auto stages = [](const std::string& report) { return report.substr(report.find(" |======================== raw data")); };
  EXPECT_TRUE(stages(read_file(on.file("site_out"))) == stages(read_file(none.file("site_out"))));
}

// A quantile mean gives no scale: no series has an outlier, and nothing
// breaks.
TEST(EndogenousOutliersRun, QuantileMeanFlagsNothing) {
  SiteRun r({{"site", site(ar_shocks, 21)}},
        {{options::armethod, 1}, {options::standdyn, 1}, {options::meanchron, -50}, {options::savefmt, 5}});
  ASSERT_EQ(r.result.status, 0) << r.result.out;
  const auto outs = read_spaced(r.file("site_endo_outs"));
  ASSERT_EQ(outs.size(), 12u);
  for (const auto& [s, col] : outs)
    for (const auto& [y, v] : col) EXPECT_EQ(v, 1.0) << s << " " << y;
  EXPECT_TRUE(testing_support::finite_text(read_file(r.file("site_tabs"))));

}

}  // namespace
