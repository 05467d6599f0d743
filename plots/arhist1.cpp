/*
 * Draws one page of four bar-chart panels of pooled autoregression results and runs the plot menu
 * around it. arhist1 builds a Style and a Page and hands page_dialogue two callbacks that share
 * them. prepare resets the style, copies lags 0..10 of the four columns of c and fills the error
 * bands from arbands. page draws the panels from that copy only, so prepare has to run before
 * page. pg.savename, which the dialogue is given, stays empty until prepare fills it.
 */
#include "plots/arhist1.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/layout.h"
#include "plots/frame.h"
#include "plots/style.h"

namespace plots {

// The Bartlett band at lag k sums the squares of c[1]..c[k-1], with c[0] being lag 0, so lag 1
// always has a sum of 0. Example: with n 25 the pacf band is 2/5 = 0.4 at every lag, and the acf
// band at lag 1 is also 0.4. If c[1] is 0.5, the lag-2 band is 2·sqrt(1.5)/5 ≈ 0.49. n must be
// above zero.
void arbands(const float* c, float n, float* acf_band, float* pacf_band) {
  float sum = 0.0f;
  for (int k = 1; k <= 10; ++k) {
    if (k > 1) {
      const float r = c[k - 1];  // lag k - 1: row k of column 1
      sum += r * r;
    }
    acf_band[k - 1] = 2.0f * std::sqrt(1.0f + 2.0f * sum) / std::sqrt(n);
    pacf_band[k - 1] = 2.0f / std::sqrt(n);
  }
}

namespace {

using kernel::Layout;

// The copy that page draws from: col holds lags 0..10 of each of the four columns, and acf and
// pacf hold the bands of lags 1..10.
struct Page {
  std::array<std::vector<double>, 4> col;
  std::vector<double> acf, pacf;
  std::string title, savename;
};

void prepare(Page& pg, Style& st, const float* c, int ld, const std::string& name, int nyrs) {
  kvlpltstyle(st, 99);
  // These limits and ticks match the literal ones that page passes to wind and axes, so menu
  // changes to them do not move the drawn axes.
  st.xmin = 0.0f, st.xmax = 10.5f, st.ymin = -0.5f, st.ymax = 1.0f;
  st.xtick = 1.0f, st.ytick = 0.5f, st.nxsub = 0, st.nysub = 0;
  // col[0] colours the band lines and col[1] the bars.
  st.col[0] = 1, st.col[1] = 9;
  for (int k = 0; k < 4; ++k) {
    pg.col[static_cast<std::size_t>(k)].assign(11, 0.0);
    // Reads c[k*ld] through c[k*ld+10], so each column must hold at least 11 rows.
    for (int L = 0; L <= 10; ++L) pg.col[static_cast<std::size_t>(k)][static_cast<std::size_t>(L)] = c[k * ld + L];
  }
  std::array<float, 10> a{}, p{};
  // a data set of no years has no band: it is left at zero height
  if (nyrs > 0) arbands(c, static_cast<float>(nyrs), a.data(), p.data());
  pg.acf.assign(a.begin(), a.end());
  pg.pacf.assign(p.begin(), p.end());
  const std::string nm = trimmed(name);
  // Example: " ABC " trims to "ABC", and the title is "ABC", six blanks, then the text. The cut at
  // 65 lets a long name push the text off the end.
  pg.title = (nm + "      POOLED AUTOREGRESSION RESULTS").substr(0, 65);
  pg.savename = nm + "_ACF_DATA.PLTS";
}

struct Panel {
  double vy0, vy1;
  const char *xlab, *title;
};
const std::array<Panel, 4> panels{{{0.1, 0.75, "    ", "autocorrelations"},
                                   {0.1, 0.75, "    ", " partial autocorrelations"},
                                   {0.2, 0.85, "lags", "autoregressive model"},
                                   {0.2, 0.85, "lags", "impulse response function"}}};

void page(const Page& pg, const Style& st) {
  // The title is written once in a page-wide viewport before ssub splits the page 2 by 2, and each
  // adv(0) in the loop then moves to the next subpage.
  pl::adv(0);
  pl::vpor(0.1, 0.9, 0.1, 0.9);
  pl::col0(st.textcol);
  pl::mtex("t", 2.3, 0.05, 0.0, pg.title);
  pl::ssub(2, 2);
  for (std::size_t k = 0; k < 4; ++k) {
    const Panel& p = panels[k];
    pl::adv(0);
    pl::vpor(0.2, 0.9, p.vy0, p.vy1);
    pl::wind(0.0, 10.5, -0.5, 1.0);
    pl::col0(st.framecol);
    pl::axes(0.0, -0.5, "abitnr", 1.0, 0, "abinstv", 0.5, 0);
    pl::col0(st.textcol);
    pl::lab(p.xlab, "coeffs", p.title);
    pl::col0(st.col[1]);
    pl::psty(3);
    for (int L = 0; L <= 10; ++L) {
      // Bar L spans L-0.35 to L+0.4 (lag 3: 2.65 to 3.4), except lag 0, which starts at 0 to stay
      // inside the window's left edge. Each bar is filled, then outlined.
      const double x0 = L == 0 ? 0.0 : L - 0.35, x1 = L + 0.4, v = pg.col[k][static_cast<std::size_t>(L)];
      pl::fill({x0, x0, x1, x1}, {0.0, v, v, 0.0});
      pl::line({x0, x0, x1, x1, x0}, {0.0, v, v, 0.0, 0.0});
    }
    // Only the two correlation panels get bands, as lines at +b and -b over lags 1..10. With no
    // years b is zero, so both lines lie on the zero line.
    if (k < 2) {
      const auto& b = k == 0 ? pg.acf : pg.pacf;
      std::vector<double> xs, lo;
      for (int i = 1; i <= 10; ++i) xs.push_back(i), lo.push_back(-b[static_cast<std::size_t>(i - 1)]);
      pl::col0(st.col[0]);
      pl::width(st.lsty[1]);
      pl::lsty(st.lsty[0]);
      pl::line(xs, b);
      pl::line(xs, lo);
    }
    // Colour 15, width 1 and pattern 1 draw the zero line alike on every panel, after the bars so
    // that it lies over them.
    pl::col0(15);
    pl::width(1);
    pl::lsty(1);
    pl::line({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, std::vector<double>(11, 0.0));
  }
}

}  // namespace

void arhist1(const float* c, int ld, const std::string& name, int nyrs, bool batch) {
  static const Layout unknown("(/13x,'Unknown option ',a,' re-enter a valid choise')");
  Style st;
  st.batch = batch;
  Page pg;
  // No plotsw and no handler of its own options are given, so only the seven style options,
  // replot, reset and save apply.
  MenuSpec spec{&bars7_box(), 7, &unknown, nullptr, {}, true, {}};
  page_dialogue(
      st, [&] { prepare(pg, st, c, ld, name, nyrs); }, [&] { page(pg, st); }, pg.savename, spec);
}

}  // namespace plots
