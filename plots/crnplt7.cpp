/*
 * Draws the median and the two hinges of one stage's yearly weights as three lines over the years,
 * with the y window held at 0 to 1. prepare resets the style, copies the three arrays beside their
 * years, builds the title, labels and a save name chosen by stage, and rounds the x range out to
 * tens. panel draws the page. crnplt7 runs both through page_dialogue, which calls prepare again
 * on reset (99) and panel on every pass.
 */
#include "plots/crnplt7.h"

#include <string>
#include <vector>

#include "kernel/layout.h"
#include "plots/frame.h"
#include "plots/style.h"
#include "plots/ticit.h"

namespace plots {

namespace {

using kernel::Layout;

// The prepared page: years, the three lines, texts.
struct Page {
  std::vector<double> X, M1, M2, M3;
  std::string title, xlab, ylab, savename;
};

// Maps the stage number to the part of the save name before ".PLTS"; 1 and any unlisted number
// share "_RAW_WGTS".
const char* suffix(int which) {
  switch (which) {
    case 2: return "_STD_WGTS";
    case 3: return "_RES_WGTS";
    case 4: return "_RCS_WGTS";
    default: return "_RAW_WGTS";
  }
}

void prepare(Page& pg, Style& st, const float* m1, const float* m2, const float* m3, int n, int first,
             const std::string& name, const std::string& cap, const std::string& xlab, const std::string& ylab,
             int which, const std::string& datafile) {
  kvlpltstyle(st, 99);
  // A negative n is taken as zero, so the vectors stay empty, while the x range below still uses
  // first + n - 1.
  const auto un = static_cast<std::size_t>(n > 0 ? n : 0);
  pg.X.resize(un), pg.M1.resize(un), pg.M2.resize(un), pg.M3.resize(un);
  for (std::size_t j = 0; j < un; ++j) {
    pg.X[j] = first + static_cast<int>(j);
    pg.M1[j] = m1[j], pg.M2[j] = m2[j], pg.M3[j] = m3[j];
  }
  const std::string nm = trimmed(name);
  // The nine leading blanks count toward the 70-character cut, and aligned then removes them
  // again, so name and cap keep at most 61 characters together.
  pg.title = aligned((std::string(9, ' ') + nm + cap).substr(0, 70));
  pg.xlab = aligned(xlab);
  pg.ylab = aligned(ylab);
  // A name equal to the trimmed data file name is kept as it is; any other name goes through
  // file_safe.
  const std::string base = nm == trimmed(datafile) ? nm : file_safe(nm);
  // The cut comes after the suffix and extension are added, so a long base can lose part of them.
  pg.savename = (base + suffix(which) + ".PLTS").substr(0, 50);

  st.xmin = static_cast<float>(first);
  st.xmax = static_cast<float>(first + n - 1);
  round_out(st.xmin, st.xmax);
  st.ymin = 0.0f;
  st.ymax = 1.0f;
  st.zmin = 0.0f;
  st.zmax = 0.0f;
  ticit(st);
}

// The page of one drawing pass; the y window stays 0 to 1 whatever the menu set.
void panel(const Page& pg, const Style& st) {
  panel_frame(st, {0.12, 0.95, 0.2, 0.8}, 0.0, 1.0, "abinst", pg.xlab, pg.ylab, pg.title);
  pl::lsty(st.lsty[0]);
  // The median takes colour 1 and width lsty[1]; both hinges take colour 0 and width lsty[0].
  pl::col0(st.col[1]);
  pl::width(st.lsty[1]);
  pl::line(pg.X, pg.M1);
  pl::col0(st.col[0]);
  pl::width(st.lsty[0]);
  pl::line(pg.X, pg.M2);
  pl::line(pg.X, pg.M3);
}

const Layout& box() {
  static const Layout l = style17_box("           reset plot options  [99]           ");
  return l;
}

}  // namespace

void crnplt7(const float* m1, const float* m2, const float* m3, int n, int first, const std::string& name,
             const std::string& cap, const std::string& xlab, const std::string& ylab, const std::string&,
             int which, const std::string& datafile, bool batch) {
  static const Layout unknown("(/13x,'Unknown option re-enter a valid request')");
  Style st;
  st.batch = batch;
  Page pg;
  // plotsw is null, so "n" is a plain return.
  MenuSpec spec{&box(), 17, &unknown, nullptr, {}, false, {}};
  page_dialogue(
      st, [&] { prepare(pg, st, m1, m2, m3, n, first, name, cap, xlab, ylab, which, datafile); }, [&] { panel(pg, st); }, pg.savename, spec);
}

}  // namespace plots
