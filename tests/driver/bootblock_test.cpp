// The bootstrap block and the standard stage's adjusted statistics table in
// the program's own process: the limit span found by the raw stage and kept
// by calendar years, limits that cannot be smoothed written as they are, the
// kvl fill rule, and the column of the number of years.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/chronstage.h"
#include "driver/run.h"
#include "kernel/units.h"
#include "state/commands.h"
#include "state/logunits.h"
#include "state/store.h"
#include "state/yeartable.h"
#include "support/testing.h"

using testing_support::read_lines;
using testing_support::TempDir;

namespace {

// One line of a limits file: year, count, chronology, limits, smoothed ones.
struct Limline {
  int year, nc;
  double v[6];
};

std::vector<Limline> read_limits(const std::string& path) {
  std::vector<Limline> out;
  auto lines = read_lines(path);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    EXPECT_EQ(l.size(), 60u) << l;
    Limline x{std::stoi(l.substr(0, 6)), std::stoi(l.substr(6, 6)), {}};
    for (int k = 0; k < 6; ++k) x.v[k] = std::stod(l.substr(12 + 8 * static_cast<std::size_t>(k), 8));
    out.push_back(x);
  }
  return out;
}

// A data set of `n` years from `first` with the chronology in xwork and the
// depth in the year table; the limits lo/hi set where given, 0 elsewhere.
void setup(driver::ChronWork& w, const TempDir& d, int first, int n, const std::vector<float>& chron, const std::vector<float>& lo,
           const std::vector<float>& hi) {
  driver::Run& r = driver::run();
  r.base = d.file("site");
  series::input_names().data.clear();
  r.first = first;
  r.nyrs = n;
  options::table()[options::bootspl] = 20;
  float* xwork = series::store().xwork();
  for (int i = 0; i < n; ++i) {
    xwork[i] = chron[static_cast<std::size_t>(i)];
    w.lo[static_cast<std::size_t>(i)] = lo[static_cast<std::size_t>(i)];
    w.hi[static_cast<std::size_t>(i)] = hi[static_cast<std::size_t>(i)];
    driver::tsi2().crntab(i + 1, 1) = lo[static_cast<std::size_t>(i)] == 0 ? 3.0f : 8.0f;
  }
}

TEST(BootstrapBlock, ShortSpanIsWrittenUnsmoothedAndKeptByCalendarYears) {
  driver::ChronWork w;  // the chronologies' work of the data set
  TempDir d;
  // raw stage: ten years 1900-1909 with limits in 1903-1905 only (3 years: no spline)
  const std::vector<float> chron{1.10f, 1.25f, 0.95f, 1.30f, 1.05f, 0.85f, 1.20f, 0.90f, 1.15f, 1.00f};
  std::vector<float> lo(10, 0.0f), hi(10, 0.0f);
  lo[3] = 1.21f, lo[4] = 0.98f, lo[5] = 0.77f;
  hi[3] = 1.41f, hi[4] = 1.12f, hi[5] = 0.93f;
  setup(w, d, 1900, 10, chron, lo, hi);
  driver::bootstrap_block(w, driver::chronkind(driver::Chron::raw));
  EXPECT_EQ(w.spanfirst, 1903);
  EXPECT_EQ(w.spanlen, 3);
  auto raw = read_limits(d.file("site_raw_95%cl"));
  ASSERT_EQ(raw.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const Limline& x = raw[static_cast<std::size_t>(i)];
    EXPECT_EQ(x.year, 1900 + i);
    EXPECT_NEAR(x.v[0], chron[static_cast<std::size_t>(i)], 5e-4);
    EXPECT_GT(x.v[3], 0.5) << "smoothed chronology of ten years";
    if (i >= 3 && i <= 5) {
      // the limits and their unsmoothed copies
      EXPECT_NEAR(x.v[1], lo[static_cast<std::size_t>(i)], 5e-4);
      EXPECT_NEAR(x.v[2], hi[static_cast<std::size_t>(i)], 5e-4);
      EXPECT_NEAR(x.v[4], lo[static_cast<std::size_t>(i)], 5e-4);
      EXPECT_NEAR(x.v[5], hi[static_cast<std::size_t>(i)], 5e-4);
    } else {
      EXPECT_EQ(x.v[1], x.v[0]);
      EXPECT_EQ(x.v[2], x.v[0]);
      EXPECT_EQ(x.v[4], x.v[3]);
      EXPECT_EQ(x.v[5], x.v[3]);
    }
  }

  // std stage after first differences: the data set starts in 1901; the span
  // stays on 1903-1905, though its own limits begin a year earlier
  const std::vector<float> ind{1.01f, 0.97f, 1.04f, 0.99f, 1.02f, 0.96f, 1.03f, 0.98f, 1.00f};
  std::vector<float> lo2(9, 0.0f), hi2(9, 0.0f);
  for (int i = 1; i <= 4; ++i) {
    lo2[static_cast<std::size_t>(i)] = ind[static_cast<std::size_t>(i)] - 0.05f;
    hi2[static_cast<std::size_t>(i)] = ind[static_cast<std::size_t>(i)] + 0.05f;
  }
  setup(w, d, 1901, 9, ind, lo2, hi2);
  driver::bootstrap_block(w, driver::chronkind(driver::Chron::std));
  auto std = read_limits(d.file("site_std_95%cl"));
  ASSERT_EQ(std.size(), 9u);
  for (const Limline& x : std) {
    const auto i = static_cast<std::size_t>(x.year - 1901);
    EXPECT_NEAR(x.v[1], lo2[i] == 0 ? ind[i] : lo2[i], 5e-4) << x.year;
    if (x.year >= 1903 && x.year <= 1905) {
      EXPECT_NEAR(x.v[4], lo2[i], 5e-4) << "unsmoothed limit in the span " << x.year;
    } else {
      // outside the span: no smoothed limit of its own (1902 has a limit but lies before the span)
      EXPECT_EQ(x.v[4], x.year == 1902 ? 0.0 : x.v[3]) << x.year;
    }
  }
  for (const char* n : {"site_raw_95%cl", "site_std_95%cl"})
    for (const auto& l : read_lines(d.file(n))) EXPECT_EQ(l.find("-99"), std::string::npos) << l;
}

TEST(BootstrapBlock, KvlFillsTheYearsWithoutSmoothedLimit) {
  driver::ChronWork w;  // the chronologies' work of the data set
  TempDir d;
  std::vector<float> chron(12), lo(12), hi(12);
  for (int i = 0; i < 12; ++i) {
    chron[static_cast<std::size_t>(i)] = 1.0f + 0.03f * static_cast<float>(i % 4);
    lo[static_cast<std::size_t>(i)] = chron[static_cast<std::size_t>(i)] - 0.1f;
    hi[static_cast<std::size_t>(i)] = chron[static_cast<std::size_t>(i)] + 0.1f;
  }
  // the raw stage found the span 1952-1959
  w.spanfirst = 1952;
  w.spanlen = 8;
  setup(w, d, 1950, 12, chron, lo, hi);
  driver::bootstrap_block(w, driver::chronkind(driver::Chron::kvl));
  auto kvl = read_limits(d.file("site_kvl_95%cl"));
  ASSERT_EQ(kvl.size(), 12u);
  for (const Limline& x : kvl) {
    const auto i = static_cast<std::size_t>(x.year - 1950);
    const bool span = x.year >= 1952 && x.year <= 1959;
    // outside the span the limits are the chronology's, though lo was not 0 there
    EXPECT_NEAR(x.v[1], span ? lo[i] : chron[i], 5e-4) << x.year;
    EXPECT_NEAR(x.v[2], span ? hi[i] : chron[i], 5e-4) << x.year;
    if (!span) {
      EXPECT_EQ(x.v[4], x.v[3]) << x.year;
    }
  }
}

TEST(StandardStage, AdjustedTableNumberOfYearsColumn) {
  driver::ChronWork w;  // the chronologies' work of the data set
  TempDir d;
  for (int n : {999, 1000}) {
    ASSERT_TRUE(kernel::uopen(series::luout, d.file("out"), kernel::Open::fresh));
    std::vector<float> chron(static_cast<std::size_t>(n));
    std::vector<int> depth(static_cast<std::size_t>(n), 2);
    for (int i = 0; i < n; ++i) chron[static_cast<std::size_t>(i)] = 1.0f + 0.25f * static_cast<float>((i * 7) % 5 - 2);
    driver::adjusted_table(chron.data(), depth.data(), 1001, n);
    kernel::uclose(series::luout);
    auto lines = read_lines(d.file("out"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], " |-------------------- final adjusted chronology statistics --------------------|");
    EXPECT_EQ(lines[3], "  first    last    total    mean    stdrd    skew    kurtosis    mean    serial");
    const std::string& l = lines[5];
    EXPECT_EQ(l.substr(0, 7), "   1001");
    EXPECT_EQ(std::stoi(l.substr(7, 8)), 1000 + n);
    // the number of years ends in column 23 below 1000 years, in column 24 from 1000 on
    EXPECT_EQ(l.substr(15, 9), n < 1000 ? "     999 " : "     1000");
    EXPECT_EQ(l.substr(24, 8), "   1.000");
  }
}

}  // namespace
