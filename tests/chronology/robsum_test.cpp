// robsum on small stores whose means, depths, segment lengths and ages are
// worked out by hand; the listing bar; the rbar-weighted stabilization.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <cstdio>
#include <string>
#include <vector>

#include "chronology/crnreport.h"
#include "chronology/robsum.h"
#include "chronology/steps.h"
#include "state/commands.h"
#include "kernel/random.h"
#include "kernel/units.h"
#include "plots/frame.h"
#include "plots/style.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "state/store.h"
#include "support/console_script.h"
#include "support/oracles.h"
#include "support/testing.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;

struct Series {
  int first;
  std::vector<float> v;
};

// The store of the tests (the program's own store is never touched).
series::Tsi1& store() {
  static series::Tsi1 st;
  return st;
}

// Loads the series into the store, aligned on the first year of them all.
void load(const std::vector<Series>& ss) {
  auto& st = store();
  st.reset();
  int lo = 99999, hi = -99999;
  for (const auto& s : ss) {
    lo = std::min(lo, s.first);
    hi = std::max(hi, s.first + static_cast<int>(s.v.size()) - 1);
  }
  int j = 0;
  for (const auto& s : ss) {
    ++j;
    st.detail(j, series::ify) = s.first;
    st.detail(j, series::ily) = s.first + static_cast<int>(s.v.size()) - 1;
    st.detail(j, series::ics) = 1;  // saved, as the driver presets it
    for (std::size_t k = 0; k < s.v.size(); ++k) st.xser(s.first - lo + 1 + static_cast<int>(k), j) = s.v[k];
  }
  st.nseries = j;
  st.detail(j + 1, series::ify) = lo;
  st.detail(j + 1, series::ily) = hi;
}

// The outputs of one robsum call, with the report and console text.
struct Out {
  std::vector<int> depth = std::vector<int>(5000, -7);
  std::vector<float> seg = std::vector<float>(5000, -7), age = seg, chron = seg, sd = seg, se = seg, lo = seg,
                     hi = seg;
  std::string report, console;
};

// The arrays of one call and robsum's work area.
struct Arrays {
  std::vector<float> w5 = std::vector<float>(5000), w6 = w5, w8 = w5, w9 = w5;
  chronology::SumWork work;
};

// robsum with the options opt and the run strings cmd into o.
void call(const options::Icommands& opt, driver::Commands& cmd, Out& o, float maxmean, float rbar, char kind,
          char stage) {
  using kernel::vec;
  Arrays a;
  const chronology::ChronYears out{vec(o.depth), vec(o.seg), vec(o.age), vec(o.chron),
                                   vec(o.sd),    vec(o.se),  vec(o.lo),  vec(o.hi)};
  chronology::robsum(store(), opt, cmd, a.work, out, {vec(a.w5), vec(a.w6), vec(a.w8), vec(a.w9)},
                     {maxmean, rbar, kind, stage});
}

// stage: the stage letter ('n' raw, any other an index stage).
Out run(int meanchron, char stage = 'n', char kind = 'n', int printout = 2, float maxmean = 1.5f,
        int stabilize = 0, int bootstrap = 0, float rbar = 0.3f) {
  options::Icommands t;
  t[options::meanchron] = meanchron;
  t[options::printout] = printout;
  t[options::stabilize] = stabilize;
  t[options::bootstrap] = bootstrap;
  driver::Commands cmd;
  TempDir d;
  EXPECT_TRUE(kernel::uopen(series::luout, d.file("out"), kernel::Open::fresh));
  testing_support::ConsoleScript con;
  Out o;
  call(t, cmd, o, maxmean, rbar, kind, stage);
  kernel::uclose(series::luout);
  o.report = read_file(d.file("out"));
  o.console = con.text();
  return o;
}

// 1900-1913; no series in 1911.
const std::vector<Series> fixture = {
    {1900, {0.50f, 0.80f, 1.20f, 0.90f, 1.10f}},                                      // A 1900-1904
    {1902, {1.40f, 0.70f, 1.30f, 0.60f, 0.90f, 1.00f, 1.20f}},                        // B 1902-1908
    {1901, {1.00f, 0.20f, 1.10f, 0.50f, 1.40f, 1.10f, 0.80f, 0.60f, 0.90f, 1.30f}},  // C 1901-1910
    {1912, {0.75f, 1.25f}},                                                           // D 1912-1913
};

constexpr float tol = 2e-6f;

TEST(Robsum, ArithmeticMeanDepthSegmentAndAgeByHand) {
  load(fixture);
  Out o = run(1);
  // 1900: A alone; 1902: A 1.20, B 1.40, C 0.20; 1911: nothing
  EXPECT_EQ(o.depth[0], 1);
  EXPECT_FLOAT_EQ(o.chron[0], 0.50f);
  EXPECT_EQ(o.sd[0], 0.0f);
  EXPECT_EQ(o.se[0], 0.0f);
  EXPECT_FLOAT_EQ(o.seg[0], 5.0f);
  EXPECT_FLOAT_EQ(o.age[0], 1.0f);

  EXPECT_EQ(o.depth[2], 3);
  EXPECT_NEAR(o.chron[2], 2.8f / 3, tol);
  EXPECT_NEAR(o.sd[2], std::sqrt(0.826667f / 2), 1e-5f);
  EXPECT_NEAR(o.se[2], std::sqrt(0.826667f / 2) / std::sqrt(3.0f), 1e-5f);
  EXPECT_NEAR(o.seg[2], (5 + 7 + 10) / 3.0f, tol);  // whole lengths, not the part so far
  EXPECT_NEAR(o.age[2], (3 + 1 + 2) / 3.0f, tol);

  // 1905: B 0.60, C 1.40
  EXPECT_EQ(o.depth[5], 2);
  EXPECT_NEAR(o.chron[5], 1.0f, tol);
  EXPECT_NEAR(o.seg[5], 8.5f, tol);
  EXPECT_NEAR(o.age[5], (4 + 5) / 2.0f, tol);

  // 1911: no series, a raw stage gives 0 everywhere
  EXPECT_EQ(o.depth[11], 0);
  EXPECT_EQ(o.chron[11], 0.0f);
  EXPECT_EQ(o.seg[11], 0.0f);
  EXPECT_EQ(o.age[11], 0.0f);
  EXPECT_EQ(o.sd[11], 0.0f);
  EXPECT_EQ(o.se[11], 0.0f);

  EXPECT_EQ(o.depth[13], 1);
  EXPECT_FLOAT_EQ(o.chron[13], 1.25f);
  // rows past the span are not touched; the limits only with the bootstrap
  EXPECT_EQ(o.depth[14], -7);
  EXPECT_EQ(o.chron[14], -7.0f);
  EXPECT_EQ(o.lo[0], -7.0f);
}

TEST(Robsum, IndexStageYearWithoutSeriesIsOne) {
  load(fixture);
  for (const char code : {'s', 'r', 'm'}) {  // any letter but n
    Out o = run(2, code, 's');
    EXPECT_EQ(o.chron[11], 1.0f) << code;
    EXPECT_EQ(o.depth[11], 0);
    EXPECT_EQ(o.seg[11], 0.0f);
  }
}

TEST(Robsum, MedianAndSmallBiweightAreTheMedian) {
  load(fixture);
  // 1902: 1.20, 1.40, 0.20 -> median 1.20; biweight of fewer than 6 values
  // is the median with scale 1.5 MAD (MAD 0.2)
  Out q = run(-50);
  EXPECT_FLOAT_EQ(q.chron[2], 1.20f);
  EXPECT_EQ(q.sd[2], 0.0f);
  EXPECT_EQ(q.se[2], 0.0f);
  EXPECT_FLOAT_EQ(q.chron[5], 1.0f);  // two values: their mean
  Out b = run(2);
  EXPECT_FLOAT_EQ(b.chron[2], 1.20f);
  EXPECT_NEAR(b.sd[2], 0.3f, tol);
  EXPECT_NEAR(b.se[2], 0.3f / std::sqrt(3.0f), tol);
  EXPECT_EQ(b.depth, q.depth);
}

using oracle::biweight;

TEST(Robsum, BiweightOfSevenSeriesAndNegativeMeanSetToZero) {
  // one year, seven series: symmetric values give the centre exactly; an
  // outlier beyond 7.5 MAD has no weight
  load({{2000, {1.0f}}, {2000, {2.0f}}, {2000, {3.0f}}, {2000, {4.0f}}, {2000, {5.0f}}, {2000, {6.0f}},
        {2000, {7.0f}}});
  EXPECT_NEAR(run(2).chron[0], 4.0f, tol);
  load({{2000, {1.0f}}, {2000, {2.0f}}, {2000, {3.0f}}, {2000, {4.0f}}, {2000, {5.0f}}, {2000, {6.0f}},
        {2000, {100.0f}}});
  const float want = static_cast<float>(biweight({1, 2, 3, 4, 5, 6, 100}));
  EXPECT_NEAR(run(2).chron[0], want, 1e-5f);
  EXPECT_LT(want, 4.0f);  // pulled towards the six close values
  // a negative mean becomes 0 (transformed data); the scale stays
  load({{2000, {-1.0f, 2.0f}}, {2000, {-2.0f, 2.0f}}});
  Out o = run(1);
  EXPECT_EQ(o.chron[0], 0.0f);
  EXPECT_NEAR(o.sd[0], std::sqrt(0.5f), tol);
  EXPECT_FLOAT_EQ(o.chron[1], 2.0f);
}

TEST(Robsum, SeedsAreResetOnEveryCall) {
  load(fixture);
  kernel::rand_state().seeds = {1, 2, 3};
  run(1);
  EXPECT_EQ(kernel::rand_state().seeds, chronology::robsum_seeds);  // no bootstrap: no draws
}

TEST(Robsum, ConsoleLineAndProgress) {
  load(fixture);
  struct Case {
    int meanchron;
    char kind;
    const char* line;
  };
  const Case cases[] = {
      {1, 'n', " calculate the gaussian raw data chronology"},
      {2, 's', " calculate the robust standard tree-ring chronology"},
      {-50, 'r', " calculate the quantile residual tree-ring chronology"},
  };
  for (const auto& c : cases) {
    Out o = run(c.meanchron, 'n', c.kind);
    // 14 years: step 10, so the first, 1900, 1910 and the last
    EXPECT_EQ(o.console, std::string("\n") + c.line +
                             "\n    year:   1900\n    year:   1910\n    year:   1913\n");
  }
  EXPECT_EQ(run(3).console.find("calculate"), std::string::npos);  // no line for other methods
}

TEST(Robsum, StatisticsTablesOfTheRawChronology) {
  load(fixture);
  Out o = run(1);
  const std::string& r = o.report;
  EXPECT_NE(r.find("\n |---------------- gaussian mean raw data chronology statistics ----------------|\n"
                   "\n  first    last    total    mean    stdrd    skew    kurtosis    mean    serial\n"
                   "   year    year    years   index     dev     coeff     coeff     sens     corr\n"
                   "   1900    1913      14 "),
            std::string::npos)
      << r;
  // arithmetic mean: every year with series is unimproved (13 of them)
  EXPECT_NE(r.find("             # improved    # unimproved\n"), std::string::npos);
  const std::size_t at = r.find("# unimproved\n");
  ASSERT_NE(at, std::string::npos);
  const std::string line = r.substr(at + 13, r.find('\n', at + 13) - at - 13);
  ASSERT_EQ(line.size(), 75u) << line;
  EXPECT_EQ(line.substr(37, 23), std::string(22, ' ') + "0");
  EXPECT_EQ(line.substr(60, 15), std::string(13, ' ') + "13");
  // segment lengths 5, 7, 10, 2: median 6, hinge spread 8.5 - 3.5, minimum 2, maximum 10
  EXPECT_NE(r.find("|--------------------- segment length summary statistics ----------------------|"),
            std::string::npos);
  const std::size_t seg = r.find("\n       6.             5.              2.");
  ASSERT_NE(seg, std::string::npos) << r;
  EXPECT_EQ(r.substr(seg + 1 + 65, 15), "           10.\n");
  EXPECT_NE(r.find("|----------- raw data chronology auto and partial autocorrelations ------------|"),
            std::string::npos);
  EXPECT_NE(r.find("|------------------ raw data chronology autoregressive model ------------------|"),
            std::string::npos);
  EXPECT_EQ(r.find("efficiency gain"), std::string::npos);  // only for the biweight
  EXPECT_EQ(r.find("year   cores"), std::string::npos);     // no listing below printout 3

  Out b = run(2, 'n', 'b');
  EXPECT_NE(b.report.find("|--------------- robust mean age-aligned chronology statistics ----------------|"),
            std::string::npos);
  EXPECT_NE(b.report.find("|---------------- robust mean efficiency gain and loss results ----------------|"),
            std::string::npos);
  EXPECT_EQ(b.report.find("segment length"), std::string::npos);
  EXPECT_EQ(b.report.find("autoregressive"), std::string::npos);
  Out q = run(-25, 's', 's');
  EXPECT_NE(q.report.find("|---------------  25th quantile standard chronology statistics ----------------|"),
            std::string::npos);
  EXPECT_EQ(q.report.find("# improved"), std::string::npos);
  EXPECT_EQ(q.report.find("segment length"), std::string::npos);  // the stage letter is not n
}

TEST(Robsum, LongListing) {
  load(fixture);
  Out o = run(1, 'n', 'n', 3, 1.5f);
  const std::string& r = o.report;
  EXPECT_NE(r.find("\n         gaussian mean raw data chronology\n"
                   "                                                            measurement units\n"
                   "  year   cores   mean   std dev   std err    eff  iter  0----:----1----:----2--->\n"),
            std::string::npos)
      << r;
  // 1905: two series, mean 1.0: bar column nint(1.5 + 1/(3/31)) = 12
  EXPECT_NE(r.find("\n  1905      2   1.000"), std::string::npos);
  // 1911: no series, mean 0: the digit alone in bar column 2
  const std::size_t at = r.find("\n  1911      0");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(r.substr(at + 1, r.find('\n', at + 1) - at - 1).substr(55), " 1" + std::string(30, ' '));
}

TEST(Robsum, ListingBar) {
  using chronology::barscale;
  using chronology::crnbar;
  const auto idx = barscale('s', 0);
  EXPECT_EQ(crnbar(idx, 1905, 1.0f), " :         5         :          ");
  EXPECT_EQ(crnbar(idx, 1901, 0.5f), " :    1----:         :          ");  // nint(6.67) = 7
  EXPECT_EQ(crnbar(idx, 1909, 2.0f), " :         :---------9          ");  // nint(22.17) = 22
  EXPECT_EQ(crnbar(idx, -3, 9.0f), " :         :-------------------3");  // capped at 32; the bar covers the mark of 2
  const auto raw = barscale('n', 1.5f);
  EXPECT_STREQ(raw.ruler, "0----:----1----:----2--->");
  EXPECT_EQ(crnbar(raw, 1900, 0.0f), " 0" + std::string(30, ' '));
  EXPECT_EQ(crnbar(raw, 1907, 0.5f), " :----7" + std::string(25, ' '));
  EXPECT_STREQ(barscale('n', 0.2f).ruler, "0-------0.1-------0.2--->");
  EXPECT_STREQ(barscale('n', 0.5f).ruler, "0----:---1/2---:----1--->");
  EXPECT_STREQ(barscale('n', 2.5f).ruler, "0----1----2----3----4--->");
}

// Eight series over 1950-1959, the last two years with three of them.
std::vector<Series> eight() {
  std::vector<Series> ss;
  for (int j = 0; j < 8; ++j) {
    Series s{1950, {}};
    const int len = j < 3 ? 10 : 8;
    for (int k = 0; k < len; ++k) s.v.push_back(0.6f + 0.11f * static_cast<float>((j * 7 + k * 3) % 9));
    ss.push_back(s);
  }
  return ss;
}

TEST(Robsum, BootstrapLimitsAroundTheMeanAndRepeatable) {
  load(eight());
  Out a = run(2, 'n', 'n', 2, 1.5f, 0, 1);
  Out b = run(2, 'n', 'n', 2, 1.5f, 0, 1);
  for (int i = 0; i < 10; ++i) {
    EXPECT_LE(a.lo[i], a.chron[i]) << i;
    EXPECT_GE(a.hi[i], a.chron[i]) << i;
    EXPECT_EQ(a.lo[i], b.lo[i]);  // the seeds are reset on every call
    EXPECT_EQ(a.hi[i], b.hi[i]);
  }
  // three values: no resampling, the mean is both limits
  EXPECT_EQ(a.depth[9], 3);
  EXPECT_EQ(a.lo[9], a.chron[9]);
  EXPECT_EQ(a.hi[9], a.chron[9]);
  EXPECT_LT(a.lo[0], a.hi[0]);
  EXPECT_NE(kernel::rand_state().seeds, chronology::robsum_seeds);
}

TEST(Robsum, StabilizationOfIndexChronologiesOnly) {
  load(eight());
  Out plain = run(1, 's', 's');
  // rbar 1: every effective number is 1 and the chronology stays as it was
  Out one = run(1, 's', 's', 2, 1.5f, 1, 0, 1.0f);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(one.chron[i], plain.chron[i], 1e-5f) << i;
  EXPECT_NE(one.report.find("\n           *** variance stabilized with briffa rbar-weighted method ***\n"),
            std::string::npos);
  // rbar 0: the years of eight series gain weight against those of three
  Out zero = run(1, 's', 's', 2, 1.5f, 1, 0, 0.0f);
  std::vector<float> x(plain.chron.begin(), plain.chron.begin() + 10), out(10), ne(10);
  int r1 = 0, r2 = 0;
  chronology::stabbm(x, plain.depth, 1950, 1959, 10, r1, r2, 0.0f, out, ne);
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(zero.chron[i], out[i]) << i;
  // a negative rbar: not done, and said so
  Out neg = run(1, 's', 's', 2, 1.5f, 1, 0, -0.2f);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(neg.chron[i], plain.chron[i]);
  EXPECT_NE(neg.report.find("\n          *** briffa rbar-weighted stabilization not done: rbar.lt.0 ***\n"),
            std::string::npos);
  // the raw chronology never
  Out raw = run(1, 'n', 'n', 2, 1.5f, 1, 0, 0.0f);
  Out rawplain = run(1, 'n', 'n');
  EXPECT_EQ(raw.chron, rawplain.chron);
  EXPECT_EQ(raw.report.find("stabiliz"), std::string::npos);
}

// printout 4: the character plots of block means before and after the
// stabilization, in the report.
TEST(Robsum, StabilizationTextPlots) {
  load(eight());
  Out plain = run(1, 's', 's');
  Out zero = run(1, 's', 's', 4, 1.5f, 1, 0, 0.0f);
  const std::string before = "\n                  *** series before variance stabilization ***\n";
  const std::string after = "\n\n             *** curve fit and series after variance stabilization ***\n";
  const std::string head = "         ***  5-year means of measurements, curve fit (x), and indices ***\n";
  const auto b = zero.report.find(before), a = zero.report.find(after);
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(b, a);
  EXPECT_NE(zero.report.find(head, b), std::string::npos);
  EXPECT_NE(zero.report.find(head, a), std::string::npos);
  // ten years 1950-1959 make one row of five: 1950-1954
  auto row_after = [&](std::size_t from) {
    const auto p = zero.report.find("\n  1950", from);
    EXPECT_NE(p, std::string::npos);
    return zero.report.substr(p + 1, zero.report.find('\n', p + 1) - p - 1);
  };
  float m = 0, st = 0;
  for (int i = 0; i < 5; ++i) m += plain.chron[i], st += zero.chron[i];
  const std::string r1 = row_after(b), r2 = row_after(a);
  EXPECT_NEAR(std::stof(r1.substr(6, 6)), m / 5, 0.0051f);
  EXPECT_EQ(r1.substr(12, 6), "  1.00");
  EXPECT_NEAR(std::stof(r1.substr(53, 6)), m / 5, 0.0051f);
  EXPECT_NEAR(std::stof(r2.substr(6, 6)), m / 5, 0.0051f);
  EXPECT_EQ(r2.substr(12, 6), "  1.00");  // the rbar weighting shows a curve of ones
  EXPECT_NEAR(std::stof(r2.substr(53, 6)), st / 5, 0.0051f);
  EXPECT_EQ(zero.report.find("spline curve fit used"), std::string::npos);
  // the spline: its cutoff in years before the second plot
  Out spl = run(1, 's', 's', 4, 1.5f, 20, 0, 0.0f);
  EXPECT_NE(spl.report.find("\n                        spline curve fit used:    20  years\n"), std::string::npos);
  // printout 3: no text plots
  Out three = run(1, 's', 's', 3, 1.5f, 1, 0, 0.0f);
  EXPECT_EQ(three.report.find("-year means of"), std::string::npos);
}

TEST(Stabbm, RbarWeightingByHand) {
  // x = 1, 2, 4 with 1, 4, 1 series and rbar 0: n' = c, y = sqrt(c)(x - 7/3)
  const std::vector<float> x = {1, 2, 4};
  const std::vector<int> c = {1, 4, 1};
  std::vector<float> out(3, -5), ne(3, -5);
  int r1 = 0, r2 = 0;
  EXPECT_TRUE(chronology::stabbm(x, c, 1850, 1852, 3, r1, r2, 0.0f, out, ne));
  EXPECT_EQ(r1, 1850);
  EXPECT_EQ(r2, 1852);
  const double m = 7.0 / 3, y[] = {-(4.0 / 3), 2 * (2 - m), 4 - m};
  const double my = (y[0] + y[1] + y[2]) / 3;
  double sy = 0, sx = 0;
  for (int i = 0; i < 3; ++i) {
    sy += (y[i] - my) * (y[i] - my);
    sx += (x[i] - m) * (x[i] - m);
  }
  sy = std::sqrt(sy / 2);
  sx = std::sqrt(sx / 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(out[i], (y[i] - my) / sy * sx + m, 1e-5) << i;
    EXPECT_FLOAT_EQ(ne[i], static_cast<float>(c[i]));
  }
  // rbar 1: every n' is 1 and the chronology comes back unchanged; a year
  // without series is not written
  const std::vector<int> c2 = {3, 0, 5};
  out.assign(3, -5);
  r1 = r2 = 0;
  chronology::stabbm(x, c2, 1850, 1852, 3, r1, r2, 1.0f, out, ne);
  EXPECT_NEAR(out[0], 1.0f, 1e-5f);
  EXPECT_EQ(out[1], -5.0f);
  EXPECT_NEAR(out[2], 4.0f, 1e-5f);
  EXPECT_EQ(ne[1], 0.0f);
  // a negative rbar: not done, nothing written, and the caller told so
  out.assign(3, -5);
  ne.assign(3, -5);
  r1 = r2 = 0;
  EXPECT_FALSE(chronology::stabbm(x, c, 1850, 1852, 3, r1, r2, -0.1f, out, ne));
  EXPECT_EQ(out, std::vector<float>(3, -5));
  EXPECT_EQ(ne, std::vector<float>(3, -5));
}

}  // namespace

namespace {

// Runs robsum with the weights step in a fresh working folder (its scratch
// and weights files are made there) and returns that folder's files.
struct WgtRun {
  Out out;
  std::map<std::string, std::string> files;
  std::string console;
};

// typed: the console lines the plot of the weights reads.
WgtRun run_weights(int savefmt, int sumplots = 0, char kind = 'n', const std::string& typed = "") {
  TempDir d;
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(d.path);
  driver::Commands cmd;
  cmd.datafile = "site.rwl" + std::string(32, ' ');
  for (auto& h : cmd.hdrlines) h = "header" + std::string(79, ' ');
  WgtRun w;
  w.out = [&] {
    Out o;
    options::Icommands t;
    t[options::meanchron] = 2;
    t[options::printout] = 2;
    t[options::savefmt] = savefmt;
    t[options::sumplots] = sumplots;
    EXPECT_TRUE(kernel::uopen(series::luout, "out", kernel::Open::fresh));
    testing_support::ConsoleScript con(typed);
    call(t, cmd, o, 1.5f, 0.3f, kind, 'n');
    w.console = con.text();
    kernel::uclose(series::luout);
    return o;
  }();
  for (const auto& e : std::filesystem::directory_iterator(d.path))
    w.files[e.path().filename().string()] = read_file(e.path().string());
  std::filesystem::current_path(here);
  return w;
}

}  // namespace

TEST(Weights, FileOfWeightsPerSeriesAndTheStoreRestored) {
  // eight series over 1950-1959; in 1953 series 5 lies far above the rest
  auto ss = eight();
  ss[4].v[3] = 9.5f;
  // in 1951 five of the eight values are equal: no spread, every weight 1
  for (int j = 0; j < 5; ++j) ss[static_cast<std::size_t>(j)].v[1] = 1.25f;
  load(ss);
  std::vector<float> before;
  for (int j = 1; j <= 8; ++j)
    for (int i = 1; i <= 10; ++i) before.push_back(store().xser(i, j));
  WgtRun w = run_weights(2);
  EXPECT_FALSE(w.files.count("biwgts.dat"));  // scratch files removed
  EXPECT_FALSE(w.files.count("rob.tmp"));
  ASSERT_TRUE(w.files.count("site.rwl_raw_wgts"));
  const std::string& f = w.files["site.rwl_raw_wgts"];
  // three header lines with the label, then index records tagged raw
  EXPECT_EQ(f.substr(0, 86), "header" + std::string(74, ' ') + " wgts\n");
  // the weights of 1953: series 5 beyond the cut-off has 0; the others between 0 and 1
  std::vector<std::string> recs;
  std::stringstream ss2(f);
  for (std::string l; std::getline(ss2, l);)
    if (l.size() >= 10 && l.substr(6, 4) == "1950") recs.push_back(l);
  ASSERT_EQ(recs.size(), 8u);
  for (int j = 0; j < 8; ++j) {
    EXPECT_EQ(recs[j].substr(10 + 7 * 1, 4), "1000") << recs[j];  // 1951
    const int v = std::stoi(recs[j].substr(10 + 7 * 3, 4));  // slot of 1953
    if (j == 4) {
      EXPECT_EQ(v, 0) << recs[j];
    } else {
      EXPECT_GT(v, 0) << recs[j];
      EXPECT_LE(v, 1000) << recs[j];
    }
  }
  // the store holds its series again (through four decimals)
  std::size_t k = 0;
  for (int j = 1; j <= 8; ++j)
    for (int i = 1; i <= 10; ++i) EXPECT_NEAR(store().xser(i, j), before[k++], 5e-5f) << i << " " << j;
  // xwork: the median weight of each year; 1959 has three series, all weight 1
  EXPECT_EQ(store().xwork()[9], 1.0f);
  EXPECT_LT(store().xwork()[3], 1.0f);
}

TEST(Weights, NoFileWithoutAYearOfSixSeriesOrWhenNotAsked) {
  load(fixture);  // at most three series a year
  WgtRun w = run_weights(2);
  EXPECT_EQ(w.files.count("site.rwl_raw_wgts"), 0u);
  EXPECT_EQ(w.files.count("biwgts.dat"), 0u);
  load(eight());
  w = run_weights(0);  // no saving, no plots: no step at all
  EXPECT_EQ(w.files.size(), 1u);  // the report only (the console is a scratch file elsewhere)
}

namespace {

// The median of the values of one year, by sorting a copy.
double median_of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

// With summary plots the weights step plots the yearly median and hinges of
// the weights it saved: the median line equals the median of the saved
// weights of each year; the store holds its series again after the plot.
TEST(Weights, PlotOfTheMedianAndHinges) {
  auto ss = eight();
  ss[4].v[3] = 9.5f;
  ss[2].v[6] = 0.2f;
  load(ss);
  TempDir screen_dir;
  const plots::Screen saved = plots::screen();
  plots::screen() = {"psc", screen_dir.file("screen.ps")};
  auto& rec = plots::pl::recording();
  rec.calls.clear();
  rec.on = true;
  WgtRun w = run_weights(5, 2, 'r', "c\n");
  rec.on = false;
  plots::screen() = saved;
  std::vector<plots::pl::Call> ls, labs;
  for (const auto& c : rec.calls) {
    if (c.fn == "line") ls.push_back(c);
    if (c.fn == "lab") labs.push_back(c);
  }
  rec.calls.clear();
  ASSERT_EQ(ls.size(), 3u);
  ASSERT_EQ(labs.size(), 1u);
  EXPECT_EQ(labs[0].text[2], "site.rwl residual data biweights (median & hinges)");
  EXPECT_NE(w.console.find("plot options menu"), std::string::npos);
  // the saved weights (a table: the year, then one column per series), by year
  ASSERT_TRUE(w.files.count("site.rwl_res_wgts"));
  std::map<int, std::vector<double>> by_year;
  std::stringstream f(w.files["site.rwl_res_wgts"]);
  std::string l;
  std::getline(f, l);  // the heading
  while (std::getline(f, l)) {
    std::stringstream row(l);
    int year = 0;
    row >> year;
    for (std::string v; row >> v;)
      if (v != ".") by_year[year].push_back(std::stod(v));
  }
  ASSERT_EQ(ls[0].x.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    const int year = static_cast<int>(ls[0].x[i]);
    SCOPED_TRACE(year);
    EXPECT_EQ(year, 1950 + static_cast<int>(i));
    ASSERT_FALSE(by_year[year].empty());
    EXPECT_NEAR(ls[0].y[i], median_of(by_year[year]), 6e-5);
    EXPECT_LE(ls[1].y[i], ls[0].y[i]);
    EXPECT_GE(ls[2].y[i], ls[0].y[i]);
  }
  EXPECT_LT(ls[0].y[3], 1.0);
}

// The figures of the statistics tables skip the years without series, and
// leave the chronology as it was.
TEST(ChronStats, FiguresOverTheYearsWithSeriesOnly) {
  const std::vector<float> chron = {1.0f, 2.0f, 100.0f, 3.0f, 2.0f};
  const std::vector<int> depth = {4, 2, 0, 3, 1};
  const chronology::Moments m = chronology::chron_moments(chron, depth, 5);
  // 1, 2, 3, 2: mean 2, sample variance 2/3
  EXPECT_NEAR(m.ave, 2.0f, 1e-6f);
  EXPECT_NEAR(m.sdev, std::sqrt(2.0f / 3.0f), 1e-6f);
  std::vector<float> work(5, -1.0f), w2(5), w3(5);
  const std::vector<float> before = chron;
  chronology::chron_acf(chron, depth, 5, work);
  chronology::chron_armodel(chron, depth, 5, 2, 1, work, w2, w3);
  EXPECT_EQ(chron, before);
}
