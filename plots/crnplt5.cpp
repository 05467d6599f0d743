#include "plots/crnplt5.h"

#include <plplot/plplot.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "state/commands.h"
#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/strings.h"
#include "kernel/units.h"
#include "plots/style.h"
#include "plots/ticit.h"
#include "series/fillin.h"
#include "series/readfail.h"

namespace plots {

namespace {

using kernel::Layout;

// The prepared page: years, series, trend, runs of missing years, texts.
struct Page {
  std::vector<PLFLT> X, S, T;
  std::vector<std::array<int, 2>> runs;  // first and last year of each run
  std::string title, xlab, ylab, savename;
};

std::string trimmed(const std::string& s) {
  const auto e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

// A text left-justified, without its trailing blanks (as the library draws it).
std::string lalign(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : trimmed(s.substr(b));
}

// The identifier as part of a file name: it comes from the data file, so a
// character that could lead out of the working folder (a slash, a leading
// point) or that a file name cannot hold becomes '_'.
std::string file_safe(std::string s) {
  for (char& c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) c = '_';
  if (!s.empty() && s[0] == '.') s[0] = '_';
  return s;
}

// The remainder of v divided by 10, with the sign of v.
float rem10(float v) { return std::fmod(v, 10.0f); }

void prepare(Page& pg, Style& st, const float* x, const float* trend, int n, int first, const std::string& id,
             const std::string& cap, const std::string& xlab, const std::string& ylab, int ngap, const int* gaps) {
  kvlpltstyle(st, 99);
  pg.X.resize(static_cast<std::size_t>(n));
  pg.S.resize(pg.X.size());
  pg.T.resize(pg.X.size());
  float smax = -999.0f;
  for (int j = 0; j < n; ++j) {
    pg.X[static_cast<std::size_t>(j)] = first + j;
    pg.S[static_cast<std::size_t>(j)] = x[j];
    pg.T[static_cast<std::size_t>(j)] = trend[j];
    smax = std::max(smax, x[j]);
  }
  // Runs of consecutive missing years; a list of any length is taken.
  pg.runs.clear();
  for (int g = 0; g < ngap; ++g) {
    if (!pg.runs.empty() && gaps[g] == pg.runs.back()[1] + 1)
      pg.runs.back()[1] = gaps[g];
    else
      pg.runs.push_back({gaps[g], gaps[g]});
  }
  pg.title = lalign(trimmed(id) + cap);
  pg.xlab = lalign(xlab);
  pg.ylab = lalign(ylab);
  pg.savename = file_safe(trimmed(id)) + "_FILL.PLTS";

  const float x1 = static_cast<float>(first), xn = static_cast<float>(first + n - 1);
  st.xmin = x1 - rem10(x1);
  st.xmax = xn + 10.0f - rem10(xn);
  st.ymin = 0.0f;
  st.ymax = smax;
  st.zmin = 0.0f;
  st.zmax = 0.0f;
  ticit(st.xmin, st.xmax, st.ymin, st.ymax, st.zmin, st.zmax, st.nxsub, st.nysub, st.nzsub, st.xtick, st.ytick,
        st.ztick);
}

// One drawing pass, from device selection to plend.
void draw(const Page& pg, Style& st, const std::string& file) {
  plsdev(trimmed(st.device).c_str());
  if (!file.empty()) plsfnam(file.c_str());
  if (st.blackbg == 1) {
    plscol0(15, 255, 255, 255);
    plscol0(0, 0, 0, 0);
  } else {
    plscol0(0, 255, 255, 255);
    plscol0(15, 0, 0, 0);
  }
  plscolbg(st.bg[0], st.bg[1], st.bg[2]);
  plinit();
  plfontld(1);
  plfont(1);
  plssub(1, 1);

  pladv(0);
  plvpor(0.12, 0.95, 0.2, 0.8);
  plwind(st.xmin, st.xmax, st.ymin, st.ymax);
  plcol0(st.framecol);
  plaxes(st.xmin, st.ymin, "abinst", st.xtick, st.nxsub, "abinstv", st.ytick, st.nysub);
  plcol0(st.textcol);
  pllab(pg.xlab.c_str(), pg.ylab.c_str(), pg.title.c_str());

  const int n = static_cast<int>(pg.X.size());
  pllsty(st.lsty[0]);
  plcol0(st.col[0]);
  plline(n, pg.X.data(), pg.S.data());
  plwidth(st.lsty[1]);
  plline(n, pg.X.data(), pg.T.data());
  plwidth(st.lsty[0]);

  const int first = n > 0 ? static_cast<int>(pg.X[0]) : 0;
  std::vector<PLFLT> rx, rs, rt, top;
  for (const auto& r : pg.runs) {
    // the run with one year on each side, within the series' years
    const int a = std::max(r[0] - 1, first), b = std::min(r[1] + 1, first + n - 1);
    rx.clear(), rs.clear(), rt.clear();
    for (int y = a; y <= b; ++y) {
      const auto j = static_cast<std::size_t>(y - first);
      rx.push_back(y), rs.push_back(pg.S[j]), rt.push_back(pg.T[j]);
    }
    plwidth(st.lsty[1]);
    plcol0(st.col[1]);
    plline(static_cast<int>(rx.size()), rx.data(), rs.data());
    plcol0(st.col[2]);
    plline(static_cast<int>(rx.size()), rx.data(), rt.data());
    plcol0(st.col[0]);
    plwidth(st.lsty[0]);
    const PLFLT s1 = r[0] - 1, e1 = r[1] + 1;
    PLFLT vx[2], vy[2] = {0.0, st.ymax};
    vx[0] = vx[1] = s1;
    plline(2, vx, vy);
    vx[0] = vx[1] = e1;
    plline(2, vx, vy);
    rx.clear(), top.clear();
    for (int y = r[0] - 1; y <= r[1] + 1; ++y) rx.push_back(y), top.push_back(st.ymax);
    plline(static_cast<int>(rx.size()), rx.data(), top.data());
  }
  plend();
  st.device = screen().device;
}

void menu() {
  static const Layout box(
      "(//15x,'|************* plot options menu **************|'/"
      "15x,'| replot             [0]  minor ticks y   [11] |'/"
      "15x,'| background color   [1]  major ticks z   [12] |'/"
      "15x,'| frame color        [2]  minor ticks z   [13] |'/"
      "15x,'| text color         [3]  max. x          [14] |'/"
      "15x,'| line color         [4]  min. x          [15] |'/"
      "15x,'| fit  color         [5]  max. y          [16] |'/"
      "15x,'| line style         [6]  min. y          [17] |'/"
      "15x,'| curve width        [7]                  [  ] |'/"
      "15x,'| major ticks x      [8]                  [  ] |'/"
      "15x,'| minor ticks x      [9]                  [  ] |'/"
      "15x,'| major ticks y     [10]                  [  ] |'/"
      "15x,'|                                              |'/"
      "15x,'|            reset plot options  [99]          |'/"
      "15x,'|----------------------------------------------|'/"
      "15x,'|    [s]ave   <[c]ontinue>  [n]o more plots    |'/"
      "15x,'|______________________________________________|')");
  static const Layout ask("(/15x,' enter option number > ',$)");
  kernel::uwrite(kernel::console_out, box);
  kernel::uwrite(kernel::console_out, ask);
}

}  // namespace

void crnplt5(const float* x, const float* trend, int n, int first, const std::string& id, const std::string& cap,
             const std::string& xlab, const std::string& ylab, const std::string&, int ngap, const int* gaps,
             int& plotsw) {
  static const Layout i2("(i2)");
  static const Layout unknown("(/13x,'Unknown option re-enter a valid request')");
  Style st;
  Page pg;
  prepare(pg, st, x, trend, n, first, id, cap, xlab, ylab, ngap, gaps);
  draw(pg, st, screen().file);
  for (;;) {
    menu();
    std::string ans(2, ' ');
    kernel::setstr(ans, kernel::answer());
    if (ans == "S " || ans == "s ") {
      // A save name is never the data file itself.
      if (pg.savename == trimmed(driver::commands().datafile)) {
        static const Layout refuse("(/13x,'*** plot not saved: ',a,' is the data file')");
        kernel::uwrite(kernel::console_out, refuse, {pg.savename});
        continue;
      }
      st.device = "psc     ";
      draw(pg, st, pg.savename);
      continue;
    }
    if (ans == "C " || ans == "c " || ans == "  " || ans == "Y " || ans == "y ") return;
    if (ans == "N " || ans == "n ") {
      plotsw = 0;
      return;
    }
    int opt = 0;
    const auto rs = kernel::read_text(ans, i2, {opt});
    if (rs != kernel::ReadStatus::ok) series::read_failure(kernel::console_in, rs);
    if (opt >= 1 && opt <= 17) {
      kvlpltstyle(st, opt);
    } else if (opt == 0) {
      draw(pg, st, screen().file);
    } else if (opt == 99) {
      prepare(pg, st, x, trend, n, first, id, cap, xlab, ylab, ngap, gaps);
      draw(pg, st, screen().file);
    } else {
      kernel::uwrite(kernel::console_out, unknown);
    }
  }
}

void install_gapplot() { series::gapplot_hook = &crnplt5; }

}  // namespace plots
