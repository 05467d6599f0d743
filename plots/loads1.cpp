/*
 * Draws the two component pages. loads1 shows the loadings of four chosen components as bars over
 * the series, and scores1 shows their scores as lines over the years. Each panel also gets a
 * reference line: the zero line for loadings, the mean for scores. Both routines build a Style,
 * fill in ranges from the data, and pass page_dialogue two lambdas that share that state. prepare
 * resets the style and works out the heading and save name, and page draws the four panels. The
 * menu box, the unknown-option message and the step_down action on plotsw go in with the MenuSpec.
 */
#include "plots/loads1.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "kernel/consts.h"
#include "kernel/layout.h"
#include "plots/frame.h"
#include "plots/style.h"
#include "plots/ticit.h"

namespace plots {

namespace {

using kernel::Layout;

// The data file name up to its first blank or point; the whole trimmed name
// when there is no such end or the part before it is empty.
std::string base_name(const std::string& name) {
  // Example: "site.dat" gives "site", while ".dat" has its point at position 0 and stays whole;
  // the result then goes through file_safe.
  const std::string nm = trimmed(name);
  const auto e = nm.find_first_of(" .");
  const std::string b = e == std::string::npos || e == 0 ? nm : nm.substr(0, e);
  return file_safe(b);
}

// "PC_1  45.3%" (gap 2, loadings) or "PC_1 45.3%" (gap 1, scores); a
// component number above 9 is written in full.
std::string label(int tkind, int c, float pct, int gap) {
  return std::string(tkind == 2 ? "VF_" : "PC_") + std::to_string(c) + std::string(static_cast<std::size_t>(gap - 1), ' ') +
         kernel::edit_fixed(pct, 5, 1) + "%";
}

// What "n" does to the caller's plot switch.
void step_down(int& plotsw) {
  // Example: plotsw 3 becomes 0, 6 becomes 5, and 7 or more is left as it is.
  if (plotsw <= 5)
    plotsw = 0;
  else if (plotsw == 6)
    plotsw = 5;
}

const Layout& scores_box() {
  static const Layout l(
      "(//15x,'|************* plot options menu **************|'/"
      "15x,'| replot             [0]  minor ticks y   [11] |'/"
      "15x,'| background color   [1]  max. x          [14] |'/"
      "15x,'| frame color        [2]  min. x          [15] |'/"
      "15x,'| text color         [3]  max. y          [16] |'/"
      "15x,'| line color         [4]  min. y          [17] |'/"
      "15x,'| curve  color       [5]                       |'/"
      "15x,'| line style         [6]                       |'/"
      "15x,'| curve width        [7]                       |'/"
      "15x,'| major ticks x      [8]                       |'/"
      "15x,'| minor ticks x      [9]                       |'/"
      "15x,'| major ticks y     [10]                       |'/"
      "15x,'|                                              |'/"
      "15x,'|              reset options  [99]             |'/"
      "15x,'|----------------------------------------------|'/"
      "15x,'|    [s]ave   <[c]ontinue>  [n]o more plots    |'/"
      "15x,'|______________________________________________|')");
  return l;
}

}  // namespace

void loads1(const float* l, int n, int& npc, const std::string& name, const std::string& title, int& plotsw, int ld,
            int skind, const float* pct, int tkind, const int* comp, bool batch) {
  static const Layout unknown("(/13x,'Unknown option ',a,' re-enter a valid choise')");
  Style st;
  st.batch = batch;
  // Bars and the zero line use at most ld rows, and a negative n draws none.
  const int nn = std::clamp(n, 0, ld);
  // ranges and the zero line, once per call
  float lo = 9999.0f, hi = -9999.0f;
  // The y range covers columns 1 to 4 of l whatever comp picks, so all four panels share one
  // scale.
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < nn; ++j) {
      lo = std::min(lo, l[k * ld + j]);
      hi = std::max(hi, l[k * ld + j]);
    }
  st.xmin = 0.0f, st.xmax = static_cast<float>(nn), st.ymin = lo, st.ymax = hi, st.zmin = 0.0f, st.zmax = 10.0f;
  ticit(st);
  // skind 2 replaces the y range and ticks after ticit has run, so the x ticks that ticit worked
  // out are kept.
  if (skind == 2) st.ymin = -0.5f, st.ymax = 1.0f, st.ytick = 0.5f, st.nysub = 1;
  // The zero line runs from x 0 to nn, one point per bar edge.
  std::vector<double> zx, zy(static_cast<std::size_t>(nn) + 1, 0.0);
  for (int j = 0; j <= nn; ++j) zx.push_back(j);

  std::string head, savename;
  // prepare resets every default through option 99 and then sets the curve width to 1. npc is
  // clamped here, so the caller sees at most 4.
  const auto prepare = [&] {
    kvlpltstyle(st, 99);
    st.lsty[1] = 1;
    npc = std::min(npc, 4);
    const std::string base = base_name(name);
    head = trimmed((" " + base + title).substr(0, 65));
    // Example: skind 1, data file "site.dat" and a title starting " tra" give the stage "tra",
    // renamed "trn", and the save name "site_trn pcs.plts".
    const std::string stage = title.size() >= 4 ? title.substr(1, 3) : "";
    std::string sfx;
    if ((skind == 1 || skind == 2) && (stage == "raw" || stage == "tra" || stage == "det" || stage == "res"))
      sfx = std::string("_") + (stage == "tra" ? "trn" : stage) + (skind == 1 ? " pcs" : " vfs");
    savename = (base + sfx + ".plts").substr(0, 50);
  };
  const auto page = [&] {
    pl::adv(0);
    pl::vpor(0.1, 0.9, 0.1, 0.9);
    pl::col0(st.textcol);
    pl::mtex("t", 2.8, 0.05, 0.0, head);
    pl::ssub(2, 2);
    // w spreads the nn bars evenly over 0 to xmax; while xmax is still nn, each bar is one unit
    // wide.
    const double w = nn > 0 ? st.xmax / nn : 1.0;
    for (int p = 0; p < 4; ++p) {
      const int c = comp[p];
      pl::adv(0);
      // The first two panels get the viewport band 0.1-0.75 of their subpage and the last two
      // 0.2-0.85. Only the last two carry the "series" x label.
      pl::vpor(0.2, 0.9, p < 2 ? 0.1 : 0.2, p < 2 ? 0.75 : 0.85);
      pl::wind(st.xmin, st.xmax, st.ymin, st.ymax);
      pl::col0(st.framecol);
      // With ten bars or fewer, the x axis ticks every unit with no minor ticks and drops the "s"
      // option, instead of using the style's intervals.
      const bool few = nn <= 10;
      pl::axes(st.xmin, st.ymin, few ? "abitnr" : "abitnrs", few ? 1.0 : st.xtick, few ? 0 : st.nxsub, "abinstv",
               st.ytick, st.nysub);
      pl::col0(st.textcol);
      // comp holds 1-based component numbers: c picks column c of l and pct[c-1].
      pl::lab(p < 2 ? " " : "series", "loadings", label(tkind, c, pct[c - 1], 2));
      pl::col0(st.col[1]);
      pl::psty(3);
      for (int j = 1; j <= nn; ++j) {
        const double x0 = (j - 1) * w, x1 = j * w, v = l[(c - 1) * ld + j - 1];
        // Each bar is a filled rectangle from 0 to its loading, then outlined in the same colour.
        pl::fill({x0, x0, x1, x1}, {0.0, v, v, 0.0});
        pl::line({x0, x0, x1, x1}, {0.0, v, v, 0.0});
      }
      pl::col0(st.col[0]);
      pl::width(st.lsty[1]);
      pl::lsty(st.lsty[0]);
      pl::line(zx, zy);
      pl::col0(st.col[1]);
      // Width and style go back to 1 so the next panel's bar outlines are drawn plain.
      pl::width(1);
      pl::lsty(1);
    }
  };
  MenuSpec spec{&bars7_box(), 7, &unknown, &plotsw, {}, true, [&] { step_down(plotsw); }};
  page_dialogue(st, prepare, page, savename, spec);
}

void scores1(const float* s, const int* years, int, const std::string& name, const std::string& title, int& plotsw,
             int ld, int, const float* pct, int level, int tkind, const int* comp, bool batch) {
  static const Layout unknown("(/13x,'unknown option. please enter a valid request')");
  Style st;
  st.batch = batch;
  // The year count runs from years[0] to years[1] and is clamped to ld and kernel::maxlen;
  // reversed years give no points.
  const int nyr = std::clamp(years[1] - years[0] + 1, 0, std::min(ld, kernel::maxlen));
  st.xmin = static_cast<float>(years[0]);
  st.xmax = static_cast<float>(years[1]);
  std::vector<double> yv;
  for (int i = 0; i < nyr; ++i) yv.push_back(years[0] + i);

  std::string head, savename;
  const auto prepare = [&] {
    kvlpltstyle(st, 99);
    st.lsty[1] = 1;
    // ticit runs on a placeholder y range of 0 to 10 only to get the x ticks. The y axis is then
    // fixed at -3 to 3 with interval 1 and 2 minor ticks.
    st.ymin = 0.0f, st.ymax = 10.0f, st.zmin = 0.0f, st.zmax = 10.0f;
    ticit(st);
    st.ymin = -3.0f, st.ymax = 3.0f, st.ytick = 1.0f, st.nysub = 2;
    const std::string base = base_name(name);
    head = trimmed((std::string(9, ' ') + base + " " + title).substr(0, 65));
    // Example: level 2 and tkind 2 with the data file "site.dat" give "site_trn data vfs.plts".
    const char* sfx = level == 2 ? "_trn data" : level == 3 ? "_std data" : level == 4 ? "_res data" : "_raw data";
    // the varimax scores of a level get a name of their own beside the pc scores
    savename = (base + sfx + (tkind == 2 ? " vfs" : "") + ".plts").substr(0, 50);
  };
  const auto page = [&] {
    // Bottom and top of each of the four stacked viewports, panel 0 first.
    static const std::array<std::array<double, 2>, 4> vy{{{0.185, 0.86}, {0.25, 0.92}, {0.25, 0.96}, {0.25, 0.96}}};
    pl::adv(0);
    pl::vpor(0.1, 0.9, 0.1, 0.9);
    pl::col0(st.textcol);
    pl::mtex("t", 3.1, -0.06, 0.0, head);
    pl::ssub(1, 4);
    for (int p = 0; p < 4; ++p) {
      const int c = comp[p];
      pl::adv(0);
      pl::vpor(0.07, 0.95, vy[static_cast<std::size_t>(p)][0], vy[static_cast<std::size_t>(p)][1]);
      // The y window is -3 to 3 whatever st.ymin and st.ymax hold, while the axes still start at
      // st.ymin.
      pl::wind(st.xmin, st.xmax, -3.0, 3.0);
      pl::col0(st.framecol);
      pl::axes(st.xmin, st.ymin, "abinst", st.xtick, st.nxsub, "abinstv", st.ytick, st.nysub);
      pl::col0(st.textcol);
      pl::lab(p < 3 ? " " : "year", label(tkind, c, pct[c - 1], 1), " ");
      std::vector<double> sv;
      double sum = 0.0;
      for (int i = 0; i < nyr; ++i) {
        sv.push_back(s[(c - 1) * ld + i]);
        sum += sv.back();
      }
      // The mean is taken over the nyr plotted scores; with no years it is 0 and its line is
      // empty.
      const double mean = nyr > 0 ? sum / nyr : 0.0;
      pl::width(st.lsty[0]);
      pl::col0(st.col[0]);
      pl::line(yv, sv);
      pl::width(st.lsty[1]);
      pl::col0(st.col[1]);
      pl::line(yv, std::vector<double>(static_cast<std::size_t>(nyr), mean));
      pl::width(st.lsty[0]);
      pl::col0(st.col[0]);
    }
  };
  MenuSpec spec{&scores_box(), 17, &unknown, &plotsw, {}, false, [&] { step_down(plotsw); }};
  page_dialogue(st, prepare, page, savename, spec);
}

}  // namespace plots
