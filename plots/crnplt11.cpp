// crnplt11: the release-detection page; the releases are sought by findrl
// inside every drawing pass.
#include "plots/crnplt11.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "kernel/consts.h"
#include "kernel/findrl.h"
#include "kernel/layout.h"
#include "kernel/moment.h"
#include "plots/frame.h"
#include "plots/style.h"
#include "plots/ticit.h"

namespace plots {

namespace {

using kernel::Layout;

// Lower-panel values outside this range make the page unable to show them.
constexpr float lowest_shown = -10.0f, highest_shown = 20.0f;
// release years per row of the "Release dates:" list
constexpr std::size_t per_row = 10;

// The prepared page: index years, the statistics at them, the rescaled
// series, settings and texts.  A drawing pass only reads it.
struct Page {
  std::vector<double> X1, A, C, P;        // index years, rm, rmw, pgc
  std::vector<double> X2, Y2;             // series years, rescaled series
  std::vector<float> fA, fB, fC, fD, fP;  // the statistics for findrl, as passed
  int n = 0, npgc = 0, first1 = 0, w = 0, pct = 0, k = 0, method = 0;
  bool unable = false;
  std::string caption, title1, title2, yl1, xl2, yl2, savename;
};

void prepare(Page& pg, Style& st, const float* x, const float* rm, const float* se, const float* rmw, const float* sew,
             const float* pgc, int first, int n, int npgc, int w, int pct, int k, const std::string& id,
             const std::string& line, const std::string& cap, const std::string& yl1, const std::string& xl2,
             const std::string& yl2, int nmax, int method, char pref) {
  static const Layout settings("('rm:',i3,'yr.  pg: ',i3,'%  se:',i3,' se  bf: ',a1,$)");
  kvlpltstyle(st, 99);
  pg.unable = false;
  pg.n = std::clamp(n, 0, nmax);
  pg.npgc = std::clamp(npgc, 0, nmax);
  pg.first1 = first + w - 1;  // the index year of growth change 1
  pg.w = w, pg.pct = pct, pg.k = k, pg.method = method;
  const auto un = static_cast<std::size_t>(pg.n), up = static_cast<std::size_t>(pg.npgc);
  pg.fA.assign(rm, rm + up), pg.fB.assign(se, se + up), pg.fC.assign(rmw, rmw + up), pg.fD.assign(sew, sew + up);
  pg.fP.assign(pgc, pgc + up);
  pg.X1.resize(up), pg.A.resize(up), pg.C.resize(up), pg.P.resize(up);
  for (std::size_t j = 0; j < up; ++j) {
    pg.X1[j] = first + w - 1 + static_cast<int>(j);
    pg.A[j] = pg.fA[j], pg.C[j] = pg.fC[j], pg.P[j] = pg.fP[j];
  }
  float mp = 0, sp = 0, mx = 0, sx = 0, adev, var, skew, kurt, sens, ac1;
  kernel::moment(pg.fP, pg.npgc, mp, adev, sp, var, skew, kurt, sens, ac1);
  kernel::moment(std::span<const float>(x, un), pg.n, mx, adev, sx, var, skew, kurt, sens, ac1);
  pg.X2.resize(un), pg.Y2.resize(un);
  for (std::size_t j = 0; j < un; ++j) {
    pg.X2[j] = first + static_cast<int>(j);
    // an undefined spread (-99) is no scale: the series lies at the mean change
    const bool scaled = sx != kernel::undefined && sp != kernel::undefined;
    pg.Y2[j] = scaled ? (x[j] - mx) / sx * sp + mp : mp;
  }

  pg.caption = kernel::format(settings, {w, pct, k, std::string(1, pref)});
  const std::string nm = trimmed(id);
  pg.title1 = aligned((nm + line).substr(0, 70));
  pg.title2 = aligned((nm + cap).substr(0, 70));
  pg.yl1 = aligned(yl1), pg.xl2 = aligned(xl2), pg.yl2 = aligned(yl2);
  pg.savename = (file_safe(nm) + "_nowacki.plts").substr(0, 60);

  // the upper maximum starts at 0, the panel's minimum, so the window has a height
  float upper = 0.0f;
  const float fk = static_cast<float>(k);
  for (std::size_t j = 0; j < up; ++j)
    upper = std::max({upper, pg.fA[j] + fk * pg.fB[j], pg.fC[j] + fk * pg.fD[j]});
  upper += 0.5f;
  float lo = 0.0f, hi = 0.0f;
  for (std::size_t j = 0; j < up; ++j) {
    const float p = pg.fP[j], y = static_cast<float>(pg.Y2[j]);
    lo = j == 0 ? std::min(p, y) : std::min({lo, p, y});
    hi = j == 0 ? std::max(p, y) : std::max({hi, p, y});
  }
  // no growth change: nothing to show below and nothing to seek
  if (up == 0 || lo < lowest_shown || hi > highest_shown) {
    pg.unable = true;
    lo = 0.0f, hi = upper;
  }
  st.xmin = static_cast<float>(first);
  st.xmax = static_cast<float>(first + std::max(pg.n, 1) - 1);
  round_out(st.xmin, st.xmax);
  st.ymin = 0.0f, st.ymax = upper;
  st.zmin = lo, st.zmax = hi;
  ticit(st.xmin, st.xmax, st.ymin, st.ymax, st.zmin, st.zmax, st.nxsub, st.nysub, st.nzsub, st.xtick, st.ytick,
        st.ztick);
}

// Vertical bars of k standard errors about m at the years x.
void bars(const std::vector<double>& x, const std::vector<float>& m, const std::vector<float>& s, int k) {
  const float fk = static_cast<float>(k);
  for (std::size_t j = 0; j < x.size(); ++j) pl::line({x[j], x[j]}, {m[j] - fk * s[j], m[j] + fk * s[j]});
}

// The "Release dates:" rows: ten years a row, the first row headed.
std::vector<std::string> release_rows(const std::vector<std::string>& years) {
  static const Layout row("(10a5)");
  std::vector<std::string> rows;
  std::size_t j = 0;
  do {
    std::vector<kernel::Arg> args;
    for (std::size_t m = 0; m < per_row && j < years.size(); ++m, ++j) args.emplace_back(years[j]);
    std::string text = args.empty() ? std::string() : kernel::format(row, args);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    rows.push_back(trimmed((rows.empty() ? "Release dates:" : "") + text));
  } while (j < years.size());
  return rows;
}

void page(const Page& pg, const Style& st) {
  // upper panel: the running means of both windows with their bars
  panel_frame(st, {0.1, 0.9, 0.15, 0.86}, st.ymin, st.ymax, "abinst", " ", pg.yl1, pg.title1);
  pl::lsty(st.lsty[0]);
  pl::col0(st.col[2]);
  pl::line(pg.X1, pg.A);
  bars(pg.X1, pg.fA, pg.fB, pg.k);
  pl::col0(st.col[1]);
  pl::line(pg.X1, pg.C);
  bars(pg.X1, pg.fC, pg.fD, pg.k);
  pl::col0(st.textcol);
  pl::mtex("t", -0.01, 0.27, 0.0, pg.caption);

  // lower panel: growth changes, the rescaled series, releases
  pl::adv(0);
  pl::vpor(0.1, 0.9, 0.2, 0.75);
  pl::wind(st.xmin, st.xmax, st.zmin, st.zmax);
  pl::lsty(st.lsty[0]);
  pl::col0(st.framecol);
  pl::axes(st.xmin, st.zmin, "abinst", st.xtick, st.nxsub, "abinstv", st.ztick, st.nzsub);
  pl::col0(st.textcol);
  if (pg.unable) {
    pl::lab(pg.xl2, pg.yl2, "Unable to display this plot");
    return;
  }
  pl::lab(pg.xl2, pg.yl2, " ");
  pl::col0(st.col[2]);
  pl::line(pg.X1, pg.P);
  pl::col0(st.col[1]);
  pl::line(pg.X2, pg.Y2);
  std::vector<std::string> years;
  std::vector<int> iyears;
  int nrel = 0;
  kernel::findrl(pg.fA, pg.fB, pg.fC, pg.fD, pg.fP, pg.npgc, pg.first1, pg.w, pg.pct, pg.k,
                 pg.method, years, iyears, nrel);
  pl::col0(st.col[0]);
  for (const int y : iyears) pl::line({double(y), double(y)}, {st.zmax, st.zmin});
  const double t = static_cast<float>(pg.pct) / 100.0f;
  pl::line({pg.X1.front(), pg.X1.back()}, {t, t});
  if (!pg.X2.empty()) pl::line({pg.X2.front(), pg.X2.back()}, {0.0, 0.0});
  pl::mtex("t", 6.0, 0.2, 0.0, pg.title2);
  pl::fontld(1);
  pl::font(1);
  const auto rows = release_rows(years);
  for (std::size_t r = 0; r < rows.size(); ++r)
    pl::mtex("t", 4.2 - 1.5 * static_cast<double>(r), r == 0 ? 0.05 : 0.22, 0.0, rows[r]);
}

const Layout& box() {
  static const Layout l(menu_top() +
                        "15x,'| gap fill  color    [5]  max. y          [16] |'/"
                        "15x,'| line style         [6]  min. y          [17] |'/"
                        "15x,'| curve width        [7]  max. z          [18] |'/"
                        "15x,'| major ticks x      [8]  min. z          [19] |'/"
                        "15x,'| minor ticks x      [9]                  [  ] |'/"
                        "15x,'| major ticks y     [10]                  [  ] |'/" +
                        menu_tail("           reset plot options  [99]           "));
  return l;
}

}  // namespace

void crnplt11(const float* x, const float* rm, const float* se, const float* rmw, const float* sew, const float* pgc,
              int first, int n, int npgc, int w, int pct, int k, const std::string& id, const std::string& line,
              const std::string& cap, const std::string&, const std::string& yl1, const std::string& xl2,
              const std::string& yl2, int& plotsw, int nmax, int method, char pref, bool batch) {
  static const Layout unknown("(/13x,'unknown option re-enter a valid number')");
  Style st;
  st.batch = batch;
  Page pg;
  MenuSpec spec{&box(), 19, &unknown, &plotsw, {}, false, {}};
  dialogue(
      st,
      [&] {
        prepare(pg, st, x, rm, se, rmw, sew, pgc, first, n, npgc, w, pct, k, id, line, cap, yl1, xl2, yl2, nmax,
                method, pref);
      },
      [&](const std::string& file) { pass(st, file, 1, 2, [&] { page(pg, st); }); }, pg.savename, spec);
}

}  // namespace plots
