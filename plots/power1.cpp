/*
 * Draws one page of four bar charts of the transformation statistics, one bar per series, from
 * columns of the year table. power1 sets up a Style and the save name, then hands page_dialogue
 * the reset (option 99) and page. page works out each chart's limits and ticks from its column and
 * draws the bars. It then draws the median and hinges that mfs returns and writes the median above
 * the chart.
 */
#include "plots/power1.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "kernel/layout.h"
#include "kernel/mfs.h"
#include "plots/frame.h"
#include "plots/style.h"
#include "plots/ticit.h"
#include "state/yeartable.h"

namespace plots {

namespace {

using kernel::Layout;

struct Chart {
  int column;
  const char *ylab, *title;
  bool from_zero;  // the y range starts at the smaller of 0 and the smallest value
  double disp;     // displacement of the median text
};
const std::array<Chart, 4> charts{{{1, "SKEW", "BEFORE TRANSFORMATION SKEW", true, -0.05},
                                   {2, "CORRELATION", "SPREAD VS. LEVEL CORRELATION", true, -0.03},
                                   {4, "SKEW", "AFTER TRANSFORMATION SKEW", false, -0.02},
                                   {5, "CORRELATION", "SPREAD VS. LEVEL CORRELATION", false, -0.01}}};

void page(Style& st, driver::Tsi2& t, int nser) {
  static const Layout medfmt("('MEDIAN:',f7.2)");
  pl::ssub(1, 1);
  pl::adv(0);
  pl::vpor(0.1, 0.9, 0.1, 0.9);
  pl::col0(st.textcol);
  pl::mtex("t", 2.3, 0.3, 0.0, "DATA TRANSFORM STATISTICS");
  pl::ssub(2, 2);
  // Rows beyond Tsi2::rows are not read, and a negative nser draws no bars.
  const auto n = static_cast<std::size_t>(std::clamp(nser, 0, driver::Tsi2::rows));
  std::vector<double> xs(n), med(n), uh(n), lh(n);
  for (std::size_t i = 0; i < n; ++i) xs[i] = static_cast<double>(i + 1);
  // v keeps at least one element. With no series, the minimum and maximum then both point at its
  // 0, giving a y range of 0 to 0.
  std::vector<float> v(std::max<std::size_t>(n, 1));
  for (const Chart& c : charts) {
    // v is refilled from c.column for every chart, so the order mfs leaves it in never reaches the
    // next chart.
    for (std::size_t i = 0; i < n; ++i) v[i] = t.crntab(static_cast<int>(i) + 1, c.column);
    const auto [lo, hi] = n ? std::minmax_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n))
                            : std::make_pair(v.begin(), v.begin());
    st.xmin = 1.0f, st.xmax = static_cast<float>(nser);
    if (nser <= 1) st.xmin = 0.0f, st.xmax = 2.0f;  // one bar: a window of some width
    // Example: skews from 0.4 to 1.2 give ymin 0 for the before-transformation chart and 0.4 for
    // the after one.
    st.ymin = c.from_zero ? std::min(0.0f, *lo) : *lo;
    st.ymax = *hi;
    st.zmin = st.zmax = 0.0f;
    ticit(st);
    panel_frame(st, {0.18, 0.96, 0.15, 0.75}, st.ymin, st.ymax, "abitnr", "SERIES", c.ylab, c.title);
    pl::col0(st.symcol[0]);
    pl::psty(3);
    for (std::size_t i = 0; i < n; ++i) {
      // Each bar is 0.2 wide and centred on its series number.
      const double x0 = xs[i] - 0.1, x1 = xs[i] + 0.1, y = v[i];
      pl::fill({x0, x0, x1, x1}, {0.0, y, y, 0.0});
      pl::line({x0, x0, x1, x1, x0}, {0.0, y, y, 0.0, 0.0});
    }
    // Only the after-transformation charts (columns 4 and 5) get a line at 0.
    if (c.column >= 4) pl::line(xs, std::vector<double>(n, 0.0));
    // the summary of a copy of the column (mfs sorts its input)
    float m = 0, u = 0, l = 0, hs = 0, mn = 0, mx = 0;
    // With no series, mfs is not called and the median and hinges stay 0.
    if (n) kernel::mfs(v, static_cast<int>(n), m, u, l, hs, mn, mx);
    pl::col0(st.col[0]);
    pl::line(xs, std::vector<double>(n, m));
    pl::col0(st.col[1]);
    pl::line(xs, std::vector<double>(n, u));
    pl::line(xs, std::vector<double>(n, l));
    std::string text = kernel::format(medfmt, {m});
    text.resize(50, ' ');
    lalign(text);
    pl::col0(st.textcol);
    pl::mtex("t", c.disp, 0.36, 0.0, trimmed(text));
  }
}

const Layout& box() {
  static const Layout l(
      "(//15x,'|************** plot options menu *************|'/"
      "15x,'| replot            [0] line color         [4] |'/"
      "15x,'| background color  [1] bar fill  color   [21] |'/"
      "15x,'| frame color       [2] curve style        [6] |'/"
      "15x,'| text color        [3] curve width        [7] |'/"
      "15x,'|                                              |'/"
      "15x,'|           reset plot options   [99]          |'/"
      "15x,'|----------------------------------------------|'/"
      "15x,'|              [s]ave  [c]ontinue              |'/"
      "15x,'|______________________________________________|')");
  return l;
}

}  // namespace

void power1(driver::Tsi2& t, int nser, const std::string& datafile, bool batch) {
  static const Layout unknown("(/13x,'Unknown option re-enter a valid number or letter')");
  Style st;
  st.batch = batch;
  // Example: datafile "site " gives "site_TRN_DATA.PLTS".
  const std::string savename = trimmed(datafile) + "_TRN_DATA.PLTS";
  // Unlike loads1 and scores1, the spec passes no plot switch and no step-down action.
  MenuSpec spec{&box(), 21, &unknown, nullptr, {}, false, {}};
  page_dialogue(st, [&] { kvlpltstyle(st, 99); }, [&] { page(st, t, nser); }, savename, spec);
}

}  // namespace plots
