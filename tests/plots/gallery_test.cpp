// The gallery: one page of every plot kind drawn from small fixtures, saved
// from the menu as a PostScript page that holds its title.  With
// KORVEL_GALLERY set to a folder, the pages are also kept there, with a PNG
// of each when the library's pngcairo device is installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "kernel/consts.h"
#include "state/icommands.h"
#include "plots/crnplt1.h"
#include "plots/crnplt3.h"
#include "plots/arhist1.h"
#include "plots/crnplt5.h"
#include "plots/crnplt7.h"
#include "plots/loads1.h"
#include "plots/power1.h"
#include "autoregression/nowacki.h"
#include "state/store.h"
#include "state/yeartable.h"

namespace {

using plots_test::PlotTest;
namespace fs = std::filesystem;

// Every fixture spans 180 years from 1801, so the last year is 1980, and store row r holds year
// start + r - 1.
constexpr int years = 180, start = 1801;

// A ring-width-like series: slow decline, a wave and some noise.
float width_of(int series, int i) {
  const float t = static_cast<float>(i);
  return 1.6f * std::exp(-t / 90.0f) + 0.4f + 0.25f * std::sin(t / 7.0f + static_cast<float>(series)) +
         0.1f * std::sin(t * 1.7f + 3.0f * static_cast<float>(series));
}

// The loop in the test queues the menu answers, calls draw to run one plot routine, then checks
// that the PostScript saved under file contains title.
struct Page {
  const char* file;   // the save name
  const char* title;  // a text of its upper title
  std::function<void()> draw;
};

class Gallery : public PlotTest {
 protected:
  // These are the six value arrays crnplt1 takes, in argument order. a[1] is the smooth part of
  // width_of without the waves, so a[3] = a[0] / a[1] stays near 1, and a[2] and a[5] are shifted
  // copies.
  std::array<std::vector<float>, 6> a;
  // The count grows by one every four years from 3 and is capped at 40, reaching the cap at i =
  // 148.
  std::vector<int> depth;
  // Seven zeros handed as the fit to every crnplt1 page except the first, which passes its own
  // fit.
  const float nofit[7] = {};
  // These are members, so the value 7 that the first page puts into method is still there for
  // every later kind() call in the same test.
  int method = 0, sw = 1;
  // the tables and the data file the pages read
  series::Tsi1 store;
  driver::Tsi2 table;
  // The name "gallery" padded with 33 blanks to 40 characters.
  const std::string datafile = "gallery" + std::string(33, ' ');
  void SetUp() override {
    PlotTest::SetUp();
    for (auto& v : a) v.assign(years, 0.0f);
    depth.assign(years, 0);
    for (int i = 0; i < years; ++i) {
      const auto k = static_cast<std::size_t>(i);
      a[0][k] = width_of(0, i);
      a[1][k] = 1.6f * std::exp(-static_cast<float>(i) / 90.0f) + 0.4f;
      a[2][k] = a[0][k] + 0.3f;
      a[3][k] = a[0][k] / a[1][k];
      a[4][k] = 1.0f + 0.1f * std::sin(static_cast<float>(i) / 15.0f);
      a[5][k] = a[3][k] + 0.2f;
      depth[k] = std::min(3 + i / 4, 40);
    }
    auto& st = store;
    st.reset();
    st.nseries = 12;
    for (int j = 1; j <= 12; ++j) {
      // Series j starts 5(j-1) years after 1801 and ends 0, 3, 6 or 9 years before 1980. For
      // example, j = 1 covers 1801..1971 and j = 12 covers 1856..1980.
      const int f = start + 5 * (j - 1), l = start + years - 1 - 3 * (j % 4);
      st.detail(j, series::ify) = f;
      st.detail(j, series::ily) = l;
      // The row is the calendar year's offset from start, while width_of is indexed by years since
      // the series' own first year.
      for (int y = f; y <= l; ++y) st.xser(y - start + 1, j) = width_of(j, y - f);
    }
    // Entry 13 is given the whole period, matching the per-row means written to xwork below.
    st.detail(13, series::ify) = start;
    st.detail(13, series::ily) = start + years - 1;
    for (int r = 1; r <= years; ++r) {
      float s = 0;
      int n = 0;
      for (int j = 1; j <= 12; ++j)
        if (st.xser(r, j) != kernel::missing) s += st.xser(r, j), ++n;
      // A row with no values gets 0 rather than a division by zero.
      st.xwork()[r - 1] = n ? s / static_cast<float>(n) : 0.0f;
    }
  }
  // Draws crnplt1 kind k with the panel selector which. When x is given, it replaces a[1] as the
  // second array, as the running rbar page does with its year values.
  void kind(int k, int which, const char* cap1, const char* cap2, const std::vector<float>* x = nullptr) {
    const auto& a2 = x ? *x : a[1];
    plots::crnplt1(a[0].data(), a2.data(), a[2].data(), a[3].data(), a[4].data(), a[5].data(), depth.data(),
                   years, start, which, "gallery", cap1, cap2, "years", "values (y)", "years", "values (z)", k, "2",
                   sw, kernel::maxlen, nofit, method, datafile, false);
  }
};

TEST_F(Gallery, EveryKindSavesOnePageWithItsTitle) {
  std::vector<float> mid(years);
  // The values are years 1826..2005, handed as the second array only on the running rbar page.
  for (int i = 0; i < years; ++i) mid[static_cast<std::size_t>(i)] = static_cast<float>(start + 25 + i);
  const std::vector<Page> pages{
      {"gallery_raw-ind.plts", " detrending", [&] {
         // Only this page uses a non-zero fit. Setting method here also changes what every later
         // kind() call passes.
         method = 7;
         const float fit[7] = {1.2f, 0.3f, 0.01f, 0, 0, 0, 7};
         plots::crnplt1(a[0].data(), a[1].data(), a[2].data(), a[3].data(), a[4].data(), a[5].data(), depth.data(),
                        years, start, 1, "gallery", " detrending", " tree-ring indices", "years",
                        "measurements (y)", "years", "indices (z)", 1, "2", sw, kernel::maxlen, fit, method,
                        datafile, false);
       }},
      {"gallery_raw-trn.plts", " original series", [&] { kind(2, 1, " original series", " power transform"); }},
      {"gallery_raw-std.plts", " raw ring width chronology",
       [&] { kind(3, 1, " raw ring width chronology", " standard chronology"); }},
      {"gallery_seg-age.plts", " mean segment length", [&] { kind(4, 1, " mean segment length", " mean tree age"); }},
      {"gallery_raw_rbar-eps.plts", " raw running rbar", [&] {
         // This overwrites a[0], a[3] and a[4] in place, so the pages drawn after this one (rcs,
         // outliers, bootstrap) read these values, not the SetUp ones.
         for (int i = 0; i < years; ++i) {
           const auto k = static_cast<std::size_t>(i);
           a[0][k] = 0.35f + 0.1f * std::sin(static_cast<float>(i) / 20.0f);
           a[4][k] = 0.03f;
           a[3][k] = 0.8f + 0.1f * std::sin(static_cast<float>(i) / 25.0f);
         }
         kind(5, 3, " raw running rbar,   50  25", " raw running eps", &mid);
       }},
      {"gallery_rcs-res.plts", " rcs growth trend", [&] { kind(6, 1, " rcs growth trend", " rcs residuals"); }},
      {"gallery_endog_sum.plts", " number of endogenous outliers",
       [&] { kind(7, 2, " number of endogenous outliers (>3.5 sd)", " fraction of endogenous outliers (>3.5 sd)"); }},
      {"gallery_endog_outs.plts", " residuals with mean",
       [&] { kind(8, 2, " residuals with mean", " endogenous outliers (>3.5 sd) with impulse response"); }},
      {"gallery_raw_boot.plts", " raw ring width bootstrap",
       [&] { kind(9, 1, " raw ring width bootstrap", " splined raw bootstrap"); }},
      {"gallery_RAW DATA.PLTS", "tree ring measurements with mean", [&] {
         std::string cap = "tree ring measurements with mean";
         plots::crnplt3(cap, "years", "measurements (y)", 1, store, 0, datafile, false);
       }},
      {"gallery_AR_OUTS.PLTS", "autoregressive outliers", [&] {
         // This replaces every series with 1 plus rare spikes: +0.5 where year mod 37 equals j and
         // -0.4 where year mod 41 equals j. For example, series 1 gets +0.5 in 1814, since 1814 =
         // 37 × 49 + 1.
         auto& st = store;
         for (int j = 1; j <= 12; ++j)
           for (int y = st.detail(j, series::ify); y <= st.detail(j, series::ily); ++y)
             st.xser(y - start + 1, j) = 1.0f + (y % 37 == j ? 0.5f : 0.0f) - (y % 41 == j ? 0.4f : 0.0f);
         // Marks the first row of the mean as missing for this page.
         st.xwork()[0] = kernel::missing;
         std::string cap = "autoregressive outliers";
         plots::crnplt3(cap, "years", "outliers (y)", 12, store, 0, datafile, false);
       }},
      {"gallery_RAW_WGTS.PLTS", "gallery raw biweight weights", [&] {
         std::vector<float> med(years), lo(years), hi(years);
         for (int i = 0; i < years; ++i) {
           const auto k = static_cast<std::size_t>(i);
           med[k] = 0.9f + 0.05f * std::sin(static_cast<float>(i) / 9.0f);
           lo[k] = med[k] - 0.15f - 0.05f * std::sin(static_cast<float>(i) / 5.0f);
           // The upper band is capped at 1.
           hi[k] = std::min(1.0f, med[k] + 0.06f);
         }
         plots::crnplt7(med.data(), lo.data(), hi.data(), years, start, "gallery", " raw biweight weights", "years",
                        "weights (y)", "2", 1, datafile, false);
       }},
      {"gallery_TRN_DATA.PLTS", "DATA TRANSFORM STATISTICS", [&] {
         // skewness and spread-versus-level correlation before and after
         for (int i = 1; i <= 12; ++i) {
           const float f = static_cast<float>(i);
           // Only columns 1, 2, 4 and 5 are filled; columns 3 and 6 keep what the table already
           // held.
           table.crntab(i, 1) = 0.3f + 0.05f * f;
           table.crntab(i, 2) = 0.2f + 0.04f * f;
           table.crntab(i, 4) = 0.1f * std::sin(f);
           table.crntab(i, 5) = 0.05f * std::cos(f);
         }
         plots::power1(table, 12, "gallery", false);
       }},
      {"gallery_ACF_DATA.PLTS", "POOLED AUTOREGRESSION RESULTS", [&] {
         // an AR(1) model with phi 0.6: autocorrelations and impulse response 0.6^k
         std::vector<float> c(44, 0.0f);
         // Slots 0..10 and 33..43 both get 0.6^k.
         for (int k = 0; k <= 10; ++k) c[static_cast<std::size_t>(k)] = c[static_cast<std::size_t>(33 + k)] = std::pow(0.6f, static_cast<float>(k));
         c[11] = c[12] = c[22] = 1.0f;
         // c[12] is written twice, so it ends at 0.6, not 1.0.
         c[12] = c[23] = 0.6f;
         plots::arhist1(c.data(), 11, "gallery", years, false);
       }},
      {"gallery_raw pcs.plts", "gallery raw measurements common period principal components", [&] {
         // Component p occupies slots p*12..p*12+11. The first component is all positive, from
         // 0.25 to 0.36.
         std::vector<float> l(12 * 4);
         for (int p = 0; p < 4; ++p)
           for (int j = 0; j < 12; ++j)
             l[static_cast<std::size_t>(p * 12 + j)] = p == 0 ? 0.25f + 0.01f * static_cast<float>(j) : 0.4f * std::sin(static_cast<float>((p + 1) * (j + 1)));
         const float pct[4] = {45.3f, 20.1f, 10.2f, 5.0f};
         const int comp[4] = {1, 2, 3, 4};
         // These are plain variables rather than constants, so the routine can receive them as
         // modifiable arguments.
         int npc = 4, plotsw = 3;
         plots::loads1(l.data(), 12, npc, "gallery", " raw measurements common period principal components", plotsw, 12,
                       1, pct, 1, comp, false);
       }},
      {"gallery_raw data.plts", "gallery raw measurements common period pc scores", [&] {
         // Component p occupies slots p*years..p*years+years-1, with a sine period that lengthens
         // with p.
         std::vector<float> sc(static_cast<std::size_t>(years) * 4);
         for (int p = 0; p < 4; ++p)
           for (int i = 0; i < years; ++i)
             sc[static_cast<std::size_t>(p * years + i)] = 1.5f * std::sin(static_cast<float>(i) / (6.0f + 4.0f * static_cast<float>(p)));
         const float pct[4] = {45.3f, 20.1f, 10.2f, 5.0f};
         const int comp[4] = {1, 2, 3, 4}, period[2] = {start, start + years - 1};
         int plotsw = 3;
         plots::scores1(sc.data(), period, 4, "gallery", "raw measurements common period pc scores", plotsw, years, 4,
                        pct, 1, 1, comp, false);
       }},
      {"GAL01_FILL.PLTS", "GAL01 in-filled growth trend", [&] {
         // Four gap years, and the count 4 is passed alongside them.
         std::vector<int> gaps{1850, 1851, 1852, 1900};
         plots::crnplt5(a[0].data(), a[1].data(), years, start, "GAL01   ", " in-filled growth trend", "years",
                        "measurements (y)", "2", 4, gaps.data(), sw, false);
       }},
      {"GAL01_nowacki.plts", "GAL01 running mean growth series", [&] {
         // the widths with growth 60 % higher from the 90th year on, through release detection
         std::vector<float> x(kernel::maxlen), rm(kernel::maxlen), se(kernel::maxlen), pgc(kernel::maxlen);
         for (int i = 0; i < years; ++i)
           x[static_cast<std::size_t>(i)] = a[0][static_cast<std::size_t>(i)] * (i >= 90 ? 1.6f : 1.0f);
         int first = start, n = years;
         autoregression::nowacki(3, x, "GAL01   ", first, n, 10, 25, 1, 'N', rm, se, pgc, kernel::maxlen, sw, false);
       }},
  };
  // The environment variable KORVEL_GALLERY is unset by default, and then no page is kept.
  const char* keep = std::getenv("KORVEL_GALLERY");
  for (const Page& p : pages) {
    SCOPED_TRACE(p.file);
    // The answers are queued before drawing: s saves the page, then c goes on.
    answers("s\nc\n");
    p.draw();
    const std::string ps = testing_support::read_file(dir.file(p.file));
    // The saved file must begin with the PostScript magic "%!PS", and must hold exactly one page.
    ASSERT_EQ(ps.rfind("%!PS", 0), 0u);
    EXPECT_EQ(count(ps, "%%Page:"), 1u);
    EXPECT_NE(ps.find(p.title), std::string::npos);
    if (!keep) continue;
    const fs::path out = fs::path(keep);
    fs::create_directories(out);
    fs::copy_file(dir.file(p.file), out / p.file, fs::copy_options::overwrite_existing);
    // a PNG of the page through the library's own PNG device, when it has one
    plots::screen().device = "pngcairo";
    plots::screen().file = (out / (std::string(p.file) + ".png")).string();
    answers("c\n");
    p.draw();
    // Restores the psc device and the screen file in the test folder before the next page, so its
    // checks read PostScript again.
    plots::screen().device = "psc";
    plots::screen().file = dir.file("screen.ps");
  }
}

}  // namespace
