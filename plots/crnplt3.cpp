// crnplt3: the spaghetti plot on the shared plot frame.
#include "plots/crnplt3.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/consts.h"
#include "kernel/layout.h"
#include "plots/frame.h"
#include "plots/style.h"
#include "plots/ticit.h"
#include "state/store.h"
#include "state/curvecodes.h"

namespace plots {

namespace {

using kernel::Layout;

// Also caps the first word's length, so a data file name with no blank within 40 characters fills
// the whole line.
constexpr int capwidth = 40;  // the caption line that centres the data file's first word

// One series' x span, read from its ify and ily details.
struct Line {
  int from = 0, to = 0;  // first and last x value
};

// The prepared page; rowbase turns an x value into a row of xser as row = x - rowbase + 1.
struct Page {
  bool agemode = false;
  int wfirst = 0, wlast = 0;  // window
  int rowbase = 0;            // x value of row 1 of xser
  std::vector<Line> lines;
  std::string xlab, ylab, capline, savename;
};

// Kinds not listed get no suffix, so the save name is just the data file's name with ".PLTS".
const char* suffix(int kind) {
  switch (kind) {
    case 1: return "_RAW DATA";
    case 2: return "_TRN DATA";
    case 3: return "_STD DATA";
    case 4: return "_RES DATA";
    case 5: return "_RCS DATA";
    case 6: return "_1ST-DETR";
    case 7: return "_2ND-DETR";
    case 12: return "_AR_OUTS";
    case 13: return "_ENDOG_OUTS";
    default: return "";
  }
}

// The first word is everything before the first blank of the padded name, and it is centred on
// column 20; for example, "oak.rwl extra" gives n = 7, from = 20 - 3 = 17, so the word fills
// columns 17 to 23.
std::string caption_line(const std::string& datafile) {
  std::string df = datafile;
  df.resize(capwidth, ' ');
  const auto b = df.find(' ');
  const int n = b == std::string::npos ? capwidth : static_cast<int>(b);
  std::string line(capwidth, ' ');
  // a first word of 40 characters starts at column 1
  const int from = std::max(1, 20 - n / 2);
  line.replace(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(n), df.substr(0, static_cast<std::size_t>(n)));
  line.resize(capwidth, ' ');
  return line;
}

// Pads or cuts the text to 60 characters before aligning it.
std::string field60(const std::string& s) {
  std::string f = s;
  f.resize(60, ' ');
  lalign(f);
  return f;
}

// What a page reads besides its texts: the store, the first detrending
// option and the data file's name.
struct Source {
  // These are references, so the store and the name must outlive the Source.
  series::Tsi1& s;
  int det1;
  const std::string& datafile;
};

void prepare(Page& pg, Style& st, std::string& caption, const std::string& xlab, const std::string& ylab, int kind,
             const Source& src) {
  kvlpltstyle(st, 99);
  series::Tsi1& s = src.s;
  const int ns = s.nseries;
  // Age mode is only used when the first detrending option is the regional curve and the kind is
  // 5.
  pg.agemode = src.det1 == curves::regional && kind == 5;
  // Detail row nseries+1 holds the span over all series.
  const int spanfirst = s.detail(ns + 1, series::ify), spanlast = s.detail(ns + 1, series::ily);
  pg.lines.clear();
  // These sentinels are only read when there is at least one series; otherwise the span row
  // supplies the window.
  int lo = 99999, hi = -99999;
  for (int j = 1; j <= ns; ++j) {
    pg.lines.push_back({s.detail(j, series::ify), s.detail(j, series::ily)});
    lo = std::min(lo, pg.lines.back().from);
    hi = std::max(hi, pg.lines.back().to);
  }
  if (pg.agemode) {
    // ages: row 1 holds the span row's first age (1 without pith offsets)
    pg.rowbase = spanfirst;
    // The age window starts at age 1, or earlier if the span row starts earlier.
    pg.wfirst = std::min(1, spanfirst);
    pg.wlast = std::max(hi, spanlast);
    // With no series, the window collapses to the single value 1.
    if (ns < 1) pg.wfirst = 1, pg.wlast = 1;
  } else {
    pg.wfirst = ns >= 1 ? lo : spanfirst;
    pg.wlast = ns >= 1 ? hi : spanlast;
    pg.rowbase = pg.wfirst;
  }

  // y range over every value drawn
  float ymin = 1.0e30f, ymax = -1.0e30f;
  // Rows that fall outside 1..maxlen are skipped here and in panel, so the y range matches what is
  // drawn.
  for (const Line& l : pg.lines)
    for (int x = l.from; x <= l.to; ++x) {
      const int row = x - pg.rowbase + 1;
      if (row < 1 || row > kernel::maxlen) continue;
      // The column is the Line's position in lines plus 1, which is the series number j.
      const float v = s.xser(row, static_cast<int>(&l - pg.lines.data()) + 1);
      ymin = std::min(ymin, v);
      ymax = std::max(ymax, v);
    }
  // Nothing was drawn: the sentinels still stand, so the y range becomes 0..0.
  if (ymax < ymin) ymin = ymax = 0;
  // The lower limit drops to 0 when the minimum is 0 or below, except for kind 12; a minimum of
  // 0.3 stays 0.3.
  st.ymin = kind == 12 || ymin > 0 ? ymin : 0.0f;
  st.ymax = ymax;
  st.xmin = static_cast<float>(pg.wfirst);
  st.xmax = static_cast<float>(pg.wlast);
  round_out(st.xmin, st.xmax);
  ticit(st);

  pg.xlab = field60(xlab);
  pg.ylab = field60(ylab);
  lalign(caption);
  pg.capline = caption_line(src.datafile);
  pg.savename = trimmed(src.datafile) + suffix(kind) + ".PLTS";
}

void panel(const Page& pg, const Style& st, const std::string& caption, int kind, series::Tsi1& s) {
  panel_frame(st, {0.12, 0.95, 0.2, 0.8}, st.ymin, st.ymax, "abinst", trimmed(pg.xlab), trimmed(pg.ylab), trimmed(caption));
  pl::mtex("t", 3.5, 0.18, 0.0, trimmed(pg.capline));
  pl::lsty(st.lsty[0]);
  pl::col0(st.col[0]);
  // Kinds 12 and 13 draw each series as deviations from 1; for example, y = {0.8, 1.2} gives up =
  // {1, 1.2} and down = {0.8, 1}.
  const bool split = kind == 12 || kind == 13;
  std::vector<double> x, y, up, down;
  for (std::size_t j = 0; j < pg.lines.size(); ++j) {
    x.clear(), y.clear();
    for (int v = pg.lines[j].from; v <= pg.lines[j].to; ++v) {
      const int row = v - pg.rowbase + 1;
      if (row < 1 || row > kernel::maxlen) continue;
      x.push_back(v);
      y.push_back(s.xser(row, static_cast<int>(j) + 1));
    }
    if (!split) {
      pl::line(x, y);
      continue;
    }
    up.assign(y.size(), 1.0), down.assign(y.size(), 1.0);
    for (std::size_t i = 0; i < y.size(); ++i) {
      if (y[i] > 1.0) up[i] = y[i];
      if (y[i] < 1.0) down[i] = y[i];
    }
    pl::col0(st.col[1]);
    pl::line(x, up);
    pl::col0(st.col[2]);
    pl::line(x, down);
    pl::col0(st.col[0]);
    pl::line(x, std::vector<double>(x.size(), 1.0));
  }
  // A negative first value in xwork means there is no curve to draw; otherwise it runs over the
  // window, with rows counted from the span's first value.
  const float* xwork = s.xwork();
  if (xwork[0] >= 0) {
    pl::width(st.lsty[1]);
    pl::col0(st.col[1]);
    const int f = s.detail(s.nseries + 1, series::ify);
    x.clear(), y.clear();
    for (int v = pg.wfirst; v <= pg.wlast; ++v) {
      const int row = v - f + 1;
      if (row < 1 || row > kernel::maxlen) continue;
      x.push_back(v);
      y.push_back(xwork[row - 1]);
    }
    pl::line(x, y);
  }
}

// Options 1 to 17 match the count of 17 given in MenuSpec.
const Layout& box() {
  static const Layout l(
      "(//15x,'|************* plot options menu *************|'/"
      "15x,'| replot            [0]  minor ticks  y  [11] |'/"
      "15x,'| background color  [1]  major ticks  z  [12] |'/"
      "15x,'| frame color       [2]  minor ticks  z  [13] |'/"
      "15x,'| text color        [3]  max. x          [14] |'/"
      "15x,'| line color        [4]  min. x          [15] |'/"
      "15x,'| curve  color      [5]  max. y          [16] |'/"
      "15x,'| line style        [6]  min. y          [17] |'/"
      "15x,'| curve width       [7]                  [  ] |'/"
      "15x,'| major ticks  x    [8]                  [  ] |'/"
      "15x,'| minor ticks  x    [9]                  [  ] |'/"
      "15x,'| major ticks  y   [10]                  [  ] |'/"
      "15x,'|                                             |'/"
      "15x,'|           reset plot options  [99]          |'/"
      "15x,'|---------------------------------------------|'/"
      "15x,'|    [s]ave   <[c]ontinue>  [n]o more plots   |'/"
      "15x,'|_____________________________________________|')");
  return l;
}

}  // namespace

// caption is aligned in place by prepare, so the caller sees the change.
void crnplt3(std::string& caption, const std::string& xlab, const std::string& ylab, int kind, series::Tsi1& s,
             int det1, const std::string& datafile, bool batch) {
  const Source src{s, det1, datafile};
  static const Layout unknown("(/13x,'Unknown option re-enter a valid request')");
  Style st;
  st.batch = batch;
  Page pg;
  MenuSpec spec{&box(), 17, &unknown, nullptr, {}, false, {}};
  page_dialogue(
      st, [&] { prepare(pg, st, caption, xlab, ylab, kind, src); }, [&] { panel(pg, st, caption, kind, s); }, pg.savename, spec);
}

}  // namespace plots
