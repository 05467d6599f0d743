// crnplt1: the series plots of nine kinds on the shared plot frame.
#include "plots/crnplt1.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/layout.h"
#include "kernel/units.h"
#include "plots/frame.h"
#include "plots/style.h"
#include "plots/ticit.h"
#include "state/curvecodes.h"

namespace plots {

namespace {

using kernel::Layout;

// nofit and the spline marks are only compared with element 0 of a column: a curve is dropped, or
// a first fit not drawn, when its first value holds the mark.
constexpr float nofit = -999.0f;                    // a6(1): no first fit
constexpr float splfail1 = -9998.0f, splfail2 = -9999.0f;  // spline failure marks
// These are the starting values of maxof and minof. An empty column gives -9999 and 9999, and a
// column whose values are all below -9999 still reports -9999 as its maximum.
constexpr float maxstart = -9999.0f, minstart = 9999.0f;   // range searches
// The number of fit values copied into Page::w; a given fit must hold at least seven.
constexpr int fitlen = 7;

// The prepared page of one call.
struct Page {
  // prepare sets kind to 1 for a kind outside 1-9. It clears draws in that case and also when n is
  // below 1, and then draw plots nothing.
  int kind = 1, which = 0, n = 0;
  bool draws = true;  // false for a kind outside 1-9
  // columns: 0 x, 1 a1, 2 a2 (kind 5: a1 + 2 a5), 3 a3, 4 a4, 5 a5 (kind 5:
  // a1 - 2 a5), 6 a6, 8 depth
  std::array<std::vector<double>, 9> col;
  std::array<float, fitlen> w{};  // working coefficients
  std::string title1, title2, xlab1, ylab1, xlab2, zlab, savename;
  int outlier = 0;   // 1: the outlier form of kinds 1 and 8
  // Reset in each kind_ranges. lower draws the two curves of kinds 2, 4 and 7 only when this is at
  // least 1.
  int count = 0;     // non-zero (kind 8: 1.0) values of the lower curve
  float dlo = 0, dhi = 0, dtick = 0;  // sample-depth axis of kind 3
  int dsub = 0;
};

// Cuts or blank-pads to len: field("abc", 5) gives "abc  ".
std::string field(std::string s, std::size_t len) {
  s.resize(len, ' ');
  return s;
}

// A formatted text without its line end.
std::string text_of(const Layout& l, std::initializer_list<kernel::Arg> args) {
  // Removes every trailing line end, not just one.
  std::string t = kernel::format(l, args);
  while (!t.empty() && t.back() == '\n') t.pop_back();
  return t;
}

// An empty vector gives 0 rather than a division by zero.
double mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0.0 : s / static_cast<double>(v.size());
}

// A curve that holds a spline failure mark is left out of the page.
bool drawable(const std::vector<double>& v) {
  // Only element 0 is checked, and an empty column is never drawable.
  return !v.empty() && v[0] != splfail1 && v[0] != splfail2;
}

// A which with no entry gives an empty suffix, so the save name is just the base and ".plts". Kind
// 3 with which 2 gives "_res/kvl", which prepare turns into "_res-kvl".
const char* suffix(int kind, int which) {
  switch (kind) {
    case 1: return "_raw/ind";
    case 2: return "_raw/trn";
    case 3: return which == 1 ? "_raw/std" : which == 2 ? "_res/kvl" : "";
    case 4: return "_seg/age";
    case 5:
      return which == 3 ? "_raw_rbar/eps" : which == 4 ? "_trn_rbar/eps" : which == 5 ? "_ind_rbar/eps"
             : which == 6 ? "_res_rbar/eps" : "";
    case 6: return "_rcs/res";
    case 7: return which == 1 ? "_ar_out_sum" : which == 2 ? "_endog_sum" : "";
    case 8: return "_endog_outs";
    case 9:
      return which == 1 ? "_raw_boot" : which == 2 ? "_std_boot" : which == 3 ? "_ind_boot"
             : which == 4 ? "_kvl_boot" : which == 5 ? "_res_boot" : "";
    default: return "";
  }
}

// Holds crnplt1's parameters by reference so that prepare can rebuild the page from them. a[0..5]
// are a1..a6. method is the caller's variable, and kind1_texts may change it.
struct Args {
  const float* a[6];
  const int* depth;
  int n, first, which, kind;
  const std::string &name, &cap1, &cap2, &xl1, &yl1, &xl2, &zl2;
  const float* fit;
  int& method;
  const std::string& datafile;
};

// The upper raised limit of the sample-depth axis.
float raise_depth(float v) {
  // Below 100 it raises to the next 5 or 10: 43 gives 45, 47 gives 50, and 40 gives 45 (a
  // remainder of 0 still adds 5). Below 1000 it raises to the next 50 or 100: 430 gives 450 and
  // 470 gives 500. From 1000 up the value is kept.
  if (v < 100) {
    const float r = std::fmod(v, 10.0f);
    return r <= 5 ? v + 5 - r : v + 10 - r;
  }
  if (v < 1000) {
    const float r = std::fmod(v, 100.0f);
    return r <= 50 ? v + 50 - r : v + 100 - r;
  }
  return v;
}

// The columns of the page: x, a1..a6 and the sample depth (kind 5: x from
// a2 and the error bars a1 -+ 2 a5).
void columns(Page& pg, const Args& g, std::size_t un) {
  // Every column, the unused col[7] too, is sized to n and zeroed, so a null depth leaves a zero
  // depth column. Each a array must hold n values.
  for (auto& c : pg.col) c.assign(un, 0.0);
  for (std::size_t i = 0; i < un; ++i) {
    // x counts up from first: first 1900 gives 1900, 1901, and so on.
    pg.col[0][i] = g.first + static_cast<int>(i);
    for (int k = 0; k < 6; ++k) pg.col[static_cast<std::size_t>(k + 1)][i] = g.a[k][i];
    pg.col[8][i] = g.depth ? g.depth[i] : 0;
    // Kind 5 takes x from a2 and overwrites columns 2 and 5 with a1 ± 2·a5, the bar ends that erry
    // draws. a1 0.4 with a5 0.05 gives 0.5 and 0.3.
    if (pg.kind == 5) {
      pg.col[0][i] = g.a[1][i];
      pg.col[2][i] = g.a[0][i] + 2.0 * g.a[4][i];
      pg.col[5][i] = g.a[0][i] - 2.0 * g.a[4][i];
    }
  }
}

// The working coefficients of the kind-1 curve texts.
void working_fit(Page& pg, const Args& g) {
  // Without a fit, w is all zeros. Otherwise fit[6] picks a rearrangement of w[0..2]; the tests
  // read fit, not w, so one move cannot trigger another. For codes up to 3 with fit[1] above zero,
  // b moves to c and b becomes 1. For codes up to 3 with a or b zero, and for codes 4 and 5, c
  // moves to a, b becomes 1 and c 0. Codes 1-6 also clear w[5].
  for (int k = 0; k < fitlen; ++k) pg.w[static_cast<std::size_t>(k)] = g.fit ? g.fit[k] : 0.0f;
  if (!g.fit) return;
  const float f1 = g.fit[0], f2 = g.fit[1], f7 = g.fit[6];
  float &wa = pg.w[0], &wb = pg.w[1], &wc = pg.w[2];
  if (f7 > 0 && f7 <= 3 && f2 > 0) {
    wc = wb;
    wb = 1;
  } else if ((f7 > 0 && f7 <= 3 && (f1 == 0 || f2 == 0)) || f7 == 4 || f7 == 5) {
    wa = wc;
    wb = 1;
    wc = 0;
    if (g.method > curves::medianflt) pg.w[6] = curves::linear;
  }
  if (f7 > 0 && f7 < 7) pg.w[5] = 0;
}

// The largest and the smallest value of a column (from the search starts).
float maxof(const std::vector<double>& c) {
  float m = maxstart;
  for (double v : c) m = std::max(m, static_cast<float>(v));
  return m;
}
float minof(const std::vector<double>& c) {
  float m = minstart;
  for (double v : c) m = std::min(m, static_cast<float>(v));
  return m;
}
// The values of a column that are (equal true) or are not equal to v.
int countof(const std::vector<double>& c, double v, bool equal) {
  int k = 0;
  for (double x : c) k += ((x == v) == equal) ? 1 : 0;
  return k;
}

// The sample-depth axis of kind 3: its limits, major interval and minor ticks.
void depth_axis(Page& pg) {
  // The span dhi - dlo picks the first row whose upto reaches it. Depths 3..43 give dhi 45 and a
  // span of 42, so the interval is 10 with 4 minor ticks. Spans above 2000 keep 1000 and 2.
  pg.dlo = minof(pg.col[8]);
  pg.dhi = raise_depth(maxof(pg.col[8]));
  const int s = static_cast<int>(pg.dhi - pg.dlo);
  struct Row { int upto; float tick; int sub; };
  static constexpr std::array<Row, 5> rows{{{10, 5, 1}, {50, 10, 4}, {100, 25, 1}, {500, 100, 5}, {2000, 500, 4}}};
  pg.dtick = 1000, pg.dsub = 2;
  for (const auto& r : rows)
    if (s <= r.upto) {
      pg.dtick = r.tick, pg.dsub = r.sub;
      break;
    }
}

// The y and z ranges of the kind, its count of the lower curve and its
// outlier form.
void kind_ranges(Page& pg, Style& st, const Args& g) {
  const auto& c = pg.col;
  pg.count = 0;
  switch (pg.kind) {
    case 1: {
      st.ymin = 0, st.ymax = maxof(c[1]);
      const float z = std::max(maxof(c[4]), maxof(c[5]));
      // When the largest value of columns 4 and 5 is exactly 1, the lower panel takes the upper
      // panel's range.
      if (z == 1.0f) st.zmin = st.ymin, st.zmax = st.ymax;
      else st.zmin = 0, st.zmax = z;
      // Kind 1 takes its outlier form only when the trimmed second caption equals this text.
      if (trimmed(g.cap2) == " autoregressive outliers") {
        st.lsty[1] = 1;
        pg.outlier = 1;
      }
      break;
    }
    case 2:
      st.ymin = 0, st.ymax = maxof(c[1]), st.zmin = 0, st.zmax = maxof(c[4]);
      pg.count = countof(c[4], 0.0, false);
      break;
    case 3:
      st.ymin = 0, st.ymax = maxof(c[1]), st.zmin = 0, st.zmax = maxof(c[4]);
      depth_axis(pg);
      break;
    case 4:
      st.ymin = minof(c[1]), st.ymax = maxof(c[1]), st.zmin = 0, st.zmax = maxof(c[4]);
      pg.count = countof(c[4], 0.0, false);
      break;
    case 5: st.ymin = 0, st.ymax = 0.9f, st.zmin = 0, st.zmax = 0.9f; break;
    case 6: st.ymin = minof(c[1]), st.ymax = maxof(c[1]), st.zmin = minof(c[4]), st.zmax = maxof(c[4]); break;
    case 7:
      st.ymin = minof(c[1]), st.ymax = maxof(c[2]), st.zmin = minof(c[4]), st.zmax = maxof(c[5]);
      st.lsty[1] = 1;
      st.col[0] = 9;
      pg.count = countof(c[5], 0.0, false);
      break;
    case 8:
      st.ymin = minof(c[1]), st.ymax = maxof(c[1]), st.zmin = minof(c[5]), st.zmax = maxof(c[5]);
      pg.count = countof(c[5], 1.0, true);
      // When every value of column 5 equals 1, the lower axis becomes 0..2 and the outlier form is
      // set, which drops lower's reference line at 1.
      if (pg.count == std::max(pg.n, 0)) {
        st.zmin = 0, st.zmax = 2.0f;
        pg.outlier = 1;
      }
      break;
    case 9: st.ymin = 0, st.ymax = maxof(c[3]), st.zmin = st.ymin, st.zmax = st.ymax; break;
    default: break;
  }
}

void prepare(Page& pg, Style& st, const Args& g) {
  // Every prepare starts from this reset style and the Args, then builds the columns, fit, labels,
  // ranges and x limits. ticit runs last, after every limit is set.
  kvlpltstyle(st, 99);
  pg.draws = g.kind >= 1 && g.kind <= 9 && g.n >= 1;
  pg.kind = g.kind >= 1 && g.kind <= 9 ? g.kind : 1;
  pg.which = g.which;
  pg.n = g.n;
  // A negative n counts as zero, which gives empty columns and x limits of 0 and 0.
  const int n = std::max(g.n, 0);
  const auto un = static_cast<std::size_t>(n);
  columns(pg, g, un);
  working_fit(pg, g);

  // titles and labels
  const std::string nm = trimmed(g.name);
  // Labels get ten leading blanks and titles nine, and are then cut or padded to 60 and 70
  // characters. ylab1 and zlab are not trimmed.
  pg.xlab1 = field(std::string(10, ' ') + trimmed(g.xl1), 60);
  pg.ylab1 = field(g.yl1, 60);
  pg.xlab2 = field(std::string(10, ' ') + trimmed(g.xl2), 60);
  pg.zlab = field(g.zl2, 60);
  pg.title1 = field(std::string(9, ' ') + nm + g.cap1, 70);
  pg.title2 = field(std::string(9, ' ') + nm + g.cap2, 70);

  kind_ranges(pg, st, g);
  // The x limits are the first and last x values, which for kind 5 come from a2, not from first.
  st.xmin = n > 0 ? static_cast<float>(pg.col[0][0]) : 0.0f;
  st.xmax = n > 0 ? static_cast<float>(pg.col[0][un - 1]) : 0.0f;

  // save name: a data file name as it is, an identifier made file-safe
  // the outlier page of a series has a name of its own beside its curve page
  std::string sfx = pg.kind == 1 && pg.outlier == 1 ? "_ar_outs" : suffix(pg.kind, g.which);
  std::replace(sfx.begin(), sfx.end(), '/', '-');  // the library ends the program on a '/'
  // The name is kept as it is only when it equals the trimmed data file name; otherwise file_safe
  // rewrites it.
  const std::string base = nm == trimmed(g.datafile) ? nm : file_safe(nm);
  pg.savename = base + sfx + ".plts";

  round_out(st.xmin, st.xmax);
  ticit(st);
}

// The kind-1 texts: curve name, and the equation or the filter line.
void kind1_texts(const Page& pg, const Style& st, int& method) {
  std::string curve;
  if (pg.outlier != 1) {
    // A negative exponential whose b (w[1]) is zero is reported as linear, and the caller's method
    // is changed to linear too. The outlier form writes no curve name.
    if (method >= curves::negexp4 && method <= curves::negexpany && pg.w[1] == 0) method = curves::linear;
    switch (method) {
      case curves::regional: curve = "rcs growth curve"; break;
      case curves::supersmooth: curve = "friedman super smoother"; break;
      case curves::lowessflt: curve = "lowess robust smoother"; break;
      case curves::medianflt: curve = "median filter sharpener"; break;
      case curves::negexp4: case curves::negexp5: case curves::negexpany: curve = "negative exponential curve"; break;
      case curves::linear: case curves::linearneg: curve = "linear regression curve"; break;
      case curves::hmean: curve = "horizontal mean curve"; break;
      case curves::hugershoff: curve = "hugershoff curve"; break;
      case curves::genexp: curve = "general exponential curve"; break;
      default: if (curves::is_spline(method)) curve = "cubic smoothing spline"; break;
    }
  }
  // The legend of the two fits appears only when column 6 holds a first fit, that is, when its
  // first value is not -999.
  if (pg.col[6].size() > 0 && pg.col[6][0] != nofit) {
    pl::col0(9);
    pl::mtex("t", -0.01, 0.05, 0.0, "first linearized fit");
    pl::col0(1);
    pl::mtex("t", -1.35, 0.05, 0.0, "final non-linear fit");
  }
  pl::col0(st.textcol);
  pl::mtex("t", 0.0, 0.7, 0.0, curve);
  // Methods strictly between nodetrend and splinefix print the equation with a, b, c, k and p. A p
  // of 10 or more, such as 12, takes the i4 layout so that it fits.
  if (method > curves::nodetrend && method < curves::splinefix) {
    static const Layout small("(3f6.3,f6.2,i3)");
    static const Layout wide("(3f6.3,f6.2,i4)");
    const int p = static_cast<int>(pg.w[5]);
    pl::mtex("t", -1.8, 0.6, 0.0, "f(i)=a*t(i+p)**b*exp(-c*t(i+p))+k");
    pl::mtex("t", -3.5, 0.63, 0.0, "   a     b     c     k    p   ");
    pl::mtex("t", -5.2, 0.6, 0.0,
             text_of(p < 10 ? small : wide, {pg.w[0], pg.w[1], pg.w[2], pg.w[4], p}));
  } else if (method != curves::nodetrend) {
    // The filter text is 25 characters whose first four receive |w[6]| as i4, so w[6] of -30 gives
    // "  30 yr. low-pass filter". Supersmooth writes its w[4] digit at column 16 instead, and
    // regional leaves the text blank.
    std::string text(25, ' ');
    if (curves::is_spline(method)) text.replace(0, 24, "     yr. low-pass filter");
    else if (method == curves::medianflt) text.replace(0, 22, "     yr. median filter");
    else if (method == curves::lowessflt) text.replace(0, 22, "     yr. lowess smooth");
    else if (method == curves::supersmooth) {
      text.replace(0, 15, "       alpha = ");
      static const Layout i1("(i1)");
      text.replace(15, 1, text_of(i1, {static_cast<int>(pg.w[4])}));
    }
    if (method != curves::regional && method != curves::supersmooth) {
      static const Layout i4("(i4)");
      text.replace(0, 4, text_of(i4, {std::abs(static_cast<int>(pg.w[6]))}));
    }
    pl::mtex("t", -1.8, 0.7, 0.0, text);
  }
}

// The frame of one panel: viewport, window, axes, labels.
void frame_panel(const Style& st, double y0, double y1, float lo, float hi, float org, float tick, int sub,
                 const std::string& xl, const std::string& yl, const std::string& title) {
  pl::adv(0);
  pl::vpor(0.1, 0.9, y0, y1);
  // a panel whose values are all equal still gets a window (the library
  // refuses an empty one and draws nothing)
  pl::wind(st.xmin, st.xmax, lo, hi > lo ? hi : lo + 1.0f);
  pl::col0(st.framecol);
  // Both axes cross at xmin and org; kinds 5, 6 and 9 pass ymin as the lower panel's origin.
  pl::axes(st.xmin, org, "abinst", st.xtick, st.nxsub, "abinstv", tick, sub);
  pl::col0(st.textcol);
  pl::lab(trimmed(xl), trimmed(yl), trimmed(title));
}

// The drawing of a page's columns over its x column.
struct Draw {
  const Page& pg;
  const std::vector<double>& x() const { return pg.col[0]; }
  const std::vector<double>& c(int k) const { return pg.col[static_cast<std::size_t>(k)]; }
  std::vector<double> flat(double v) const { return std::vector<double>(pg.col[0].size(), v); }
  void line(const std::vector<double>& y) const { pl::line(pg.col[0], y); }
  // a curve that holds a spline failure mark is left out
  void curve(const std::vector<double>& y) const {
    if (drawable(y)) pl::line(pg.col[0], y);
  }
};

// The upper panel of the page.
void upper(const Page& pg, const Style& st, int& method) {
  const Draw d{pg};
  const int k = pg.kind;
  // Kind 3's panels take a different viewport height, to make room for the depth panel that
  // follows.
  const double up0 = k == 3 ? 0.1 : 0.15, up1 = k == 3 ? 0.85 : 0.9;
  frame_panel(st, up0, up1, st.ymin, st.ymax, st.ymin, st.ytick, st.nysub, " ", pg.ylab1, pg.title1);
  pl::lsty(st.lsty[0]);
  switch (k) {
    case 1:
      pl::col0(st.col[0]);
      d.line(d.c(1));
      pl::width(st.lsty[1]);
      // Column 6 is read without a size check; draw only reaches here when n is at least 1, so the
      // column is not empty.
      if (d.c(6)[0] != nofit) {
        pl::col0(9);
        d.line(d.c(6));
      }
      pl::col0(st.col[1]);
      d.line(d.c(2));
      pl::width(st.lsty[0]);
      kind1_texts(pg, st, method);
      break;
    // Kinds 2, 3, 4, 6 and 7 draw the series, then the second curve, which is left out on a spline
    // mark. Kind 7 adds a zero line, and kind 3 adds a line at the mean (which 1) or at 1.0.
    case 2: case 4: case 7: case 3: case 6:
      pl::col0(st.col[0]);
      d.line(d.c(1));
      pl::width(st.lsty[1]);
      pl::col0(st.col[1]);
      d.curve(d.c(2));
      if (k == 7) {
        pl::width(st.lsty[0]);
        pl::col0(st.framecol);
        d.line(d.flat(0.0));
      }
      pl::width(st.lsty[0]);
      if (k == 3) {
        pl::col0(st.col[0]);
        d.line(d.flat(pg.which == 1 ? mean(d.c(1)) : 1.0));
      }
      break;
    case 5:
      pl::col0(st.col[0]);
      d.line(d.c(1));
      pl::col0(st.symcol[0]);
      // The error bars run from column 5 (a1 - 2 a5) to column 2 (a1 + 2 a5) at each x, and the
      // points are drawn on a1.
      pl::erry(d.x(), d.c(5), d.c(2));
      pl::poin(d.x(), d.c(1), st.sym[0]);
      break;
    case 8:
      pl::col0(st.col[0]);
      d.line(d.c(1));
      pl::width(st.lsty[0]);
      pl::col0(st.col[1]);
      d.line(d.c(2));
      pl::col0(st.col[2]);
      d.line(d.flat(1.0));
      break;
    case 9:
      pl::col0(st.col[1]);
      d.curve(d.c(2));
      d.curve(d.c(3));
      pl::col0(st.col[0]);
      d.line(d.c(1));
      pl::col0(st.symcol[0]);
      d.line(d.flat(pg.which == 1 ? mean(d.c(1)) : 1.0));
      break;
    default: break;
  }

}

// The lower panel of the page: its line style before its axes.
void lower(const Page& pg, const Style& st) {
  const Draw d{pg};
  const int k = pg.kind;
  const double lo0 = k == 3 ? 0.1 : 0.17, lo1 = k == 3 ? 0.85 : 0.9;
  pl::lsty(st.lsty[0]);
  const bool yaxis = k == 5 || k == 6 || k == 9;  // these take the y origin, interval and count
  frame_panel(st, lo0, lo1, st.zmin, st.zmax, yaxis ? st.ymin : st.zmin, yaxis ? st.ytick : st.ztick,
              yaxis ? st.nysub : st.nzsub, k == 3 ? std::string(" ") : pg.xlab2, pg.zlab, pg.title2);
  switch (k) {
    case 1:
      // Kind 1 draws columns 4 and 5 only when column 5 starts with a value other than 0.
      if (d.c(5)[0] != 0) {
        pl::col0(st.col[0]);
        d.line(d.c(4));
        pl::col0(st.col[1]);
        pl::width(st.lsty[1]);
        d.line(d.c(5));
        pl::width(st.lsty[0]);
      }
      // In the outlier form, the reference line at 1 takes the second curve's colour.
      pl::col0(pg.outlier == 1 ? st.col[1] : st.col[0]);
      d.line(d.flat(1.0));
      break;
    case 2: case 4: case 7:
      if (pg.count >= 1) {
        pl::col0(st.col[0]);
        d.line(d.c(4));
        pl::col0(st.col[1]);
        pl::width(st.lsty[1]);
        d.curve(d.c(5));
      }
      if (k == 7) {
        pl::width(st.lsty[0]);
        pl::col0(st.framecol);
        d.line(d.flat(0.0));
      }
      break;
    case 3: case 6:
      pl::col0(st.col[0]);
      d.line(d.c(4));
      pl::col0(st.col[1]);
      pl::width(st.lsty[1]);
      d.curve(d.c(5));
      pl::width(st.lsty[0]);
      pl::col0(st.col[0]);
      d.line(d.flat(1.0));
      break;
    case 5:
      pl::col0(st.col[0]);
      d.line(d.c(4));
      pl::col0(st.symcol[0]);
      pl::poin(d.x(), d.c(4), st.sym[0]);
      pl::col0(st.col[1]);
      d.line(d.flat(0.85));
      break;
    case 8:
      pl::col0(st.col[0]);
      d.line(d.c(4));
      pl::col0(st.col[1]);
      d.line(d.c(5));
      pl::width(st.lsty[0]);
      if (pg.outlier != 1) {
        pl::col0(st.col[2]);
        d.line(d.flat(1.0));
      }
      break;
    case 9:
      pl::col0(st.col[1]);
      d.curve(d.c(5));
      d.curve(d.c(6));
      pl::col0(st.col[0]);
      d.curve(d.c(4));
      pl::col0(st.symcol[0]);
      // The mean line is drawn only when column 4 itself is drawable.
      if (drawable(d.c(4))) d.line(d.flat(mean(d.c(4))));
      break;
    default: break;
  }

}

void panels(Page& pg, const Style& st, int& method) {
  upper(pg, st, method);
  lower(pg, st);
  // kind 3: the sample depth
  if (pg.kind == 3) {
    frame_panel(st, 0.2, 0.9, pg.dlo, pg.dhi, pg.dlo, pg.dtick, pg.dsub, pg.xlab2, "samples (z2)", " ");
    pl::col0(st.col[0]);
    pl::line(pg.col[0], pg.col[8]);
  }
}

// Both layouts are built once. The depth form adds options 22 and 23, which crnplt1's own handler
// serves.
const Layout& box(bool depth) {
  static const std::string top =
      menu_top() +
      "15x,'| curve  color       [5]  max. y          [16] |'/"
      "15x,'| line style         [6]  min. y          [17] |'/"
      "15x,'| curve width        [7]  max. z          [18] |'/"
      "15x,'| major ticks x      [8]  min. z          [19] |'/"
      "15x,'| minor ticks x      [9]  symbol type     [20] |'/"
      "15x,'| major ticks y     [10]  symbol color    [21] |'/";
  static const char* z2 =
      "15x,'| sample depth plot       max z2          [22] |'/"
      "15x,'|                         min z2          [23] |'/";
  static const std::string bottom = menu_tail("              reset options  [99]             ");
  static const Layout plain(top + bottom);
  static const Layout withz2(top + z2 + bottom);
  return depth ? withz2 : plain;
}

}  // namespace

void crnplt1(const float* a1, const float* a2, const float* a3, const float* a4, const float* a5, const float* a6,
             const int* depth, int n, int first, int which, const std::string& name, const std::string& cap1,
             const std::string& cap2, const std::string& xl1, const std::string& yl1, const std::string& xl2,
             const std::string& zl2, int kind, const std::string&, int& plotsw, int, const float* fit, int& method,
             const std::string& datafile, bool batch) {
  static const Layout unknown("(/13x,'unknown option re-enter a valid request')");
  static const Layout z2max("(/15x,'change z2 axis max value from: ',f8.3)");
  static const Layout z2min("(/15x,'change z2 axis min. value from: ',f8.3)");
  static const Layout to("(13x,'to > ',$)");
  const Args g{{a1, a2, a3, a4, a5, a6}, depth, n, first, which, kind, name, cap1, cap2, xl1, yl1, xl2, zl2, fit,
               method, datafile};
  Style st;
  st.batch = batch;
  Page pg;
  pg.outlier = 0;
  // Options 22 (depth max) and 23 (depth min) show the current limit and take a new one. It must
  // differ from the other limit and pass ticks_fit with the current interval. Any other option
  // returns false and is left to the menu.
  auto own = [&](int opt) {
    if (opt != 22 && opt != 23) return false;
    float& lim = opt == 22 ? pg.dhi : pg.dlo;
    kernel::uwrite(kernel::console_out, opt == 22 ? z2max : z2min, {lim});
    const float other = opt == 22 ? pg.dlo : pg.dhi;
    lim = answer_real([] { kernel::uwrite(kernel::console_out, to); },
                      [&](float v) { return v != other && ticks_fit(pg.dtick, v, other); });
    return true;
  };
  // There are 21 style options, with plotsw handed to the menu; kind 3 gets the box that holds the
  // depth entries.
  MenuSpec spec{&box(kind == 3), 21, &unknown, &plotsw, own, false, {}};
  auto draw = [&](const std::string& file) {
    // A page that prepare marked as not drawable writes nothing, neither on screen nor to a file.
    if (!pg.draws) return;
    // labels and titles left-justified as the kind draws them
    for (std::string* s : {&pg.xlab1, &pg.ylab1, &pg.xlab2}) lalign(*s);
    const int k = pg.kind;
    // title1 is left-aligned for kinds 2, 4, 5, 7 and 9, and title2 also for kind 1. Kinds 3, 6
    // and 8 keep the titles' nine-blank lead.
    if (k == 2 || k == 4 || k == 5 || k == 7 || k == 9) lalign(pg.title1);
    if (k == 1 || k == 2 || k == 4 || k == 5 || k == 7 || k == 9) lalign(pg.title2);
    // Kind 3 asks pass for three panels, since panels draws the depth panel as a third.
    pass(st, file, 1, k == 3 ? 3 : 2, [&] { panels(pg, st, method); });
  };
  dialogue(st, [&] { prepare(pg, st, g); }, draw, pg.savename, spec);
}

}  // namespace plots
