/*
 * Writes a text chart of block means. It averages meas, fitted and index over blocks of nblk
 * values and finds the span of the measurement and fit means, and separately of the index means.
 * Each block becomes one 54-character line with a mark for each mean, written beside the three
 * means.
 */
#include "plots/pltdec1.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/layout.h"
#include "kernel/units.h"

namespace plots {

namespace {

constexpr int leftlen = 33, linelen = 54;  // left scale 1-33, right scale 34-54
constexpr float hi_start = -999999.0f, lo_start = 999999.0f;

// Position of v on a scale that starts at `base` with step s; a scale
// without spread keeps every mark at its first position.
int position(float v, float lo, float s, float base) {
  if (!(s > 0)) return static_cast<int>(base);
  // Adding 0.5 rounds to the nearest position. Example: v 1.6, lo 0, s 0.1 and base 1 give 17.5,
  // which is position 17.
  const float p = (v - lo) / s + base + 0.5f;
  return p > -1.0e6f && p < 1.0e6f ? static_cast<int>(p) : -1;  // far off the line: no mark
}

}  // namespace

void pltdec1(const float* meas, const float* fitted, const float* index, int n, int first, int nblk, int unit,
             int mode, int screen) {
  static const kernel::Layout head1("(/t10,'***',i3,'-year means of ','measurements, curve fit (x), and indices ***')");
  static const kernel::Layout head2("(/t9,'msmt curve',t55,'index')");
  static const kernel::Layout head3("('  year',2(' means'),t55,'means'/)");
  static const kernel::Layout row("(t2,i5,2f6.2,t54,f6.2,t21,a33,t62,a21)");
  static const kernel::Layout i1("(i1)");
  int out = unit;
  // From mode 5 on the unit is not used, and without screen 2 not even the headings are written.
  if (mode >= 5) {
    if (screen != 2) return;
    out = kernel::console_out;
  }
  kernel::uwrite(out, head1, {nblk});
  kernel::uwrite(out, head2);
  kernel::uwrite(out, head3);
  if (nblk < 1 || n < 1) return;

  const int last = first + n - 1;
  // Example: first 1901, n 100, nblk 10 give y0 1900, last 2000, m 101 and nb 10. last ending in 0
  // drops one block, so 9 rows are written, labelled 1900 to 1980.
  const int y0 = (first / nblk) * nblk;
  const int m = n + first - y0;
  int nb = m / nblk;
  if (m % nblk == 0) --nb;
  if (last % 10 == 0) --nb;
  nb = std::max(nb, 0);
  std::vector<float> bm, bc, bi;
  for (int j = 1; j <= nb; ++j) {
    if (j * nblk > n) break;
    float sm = 0, sc = 0, si = 0;
    // Block j averages values starting from the first one, in steps of nblk; the label y0 + j*nblk
    // only names the row.
    for (int k = (j - 1) * nblk; k < j * nblk; ++k) {
      sm += meas[k];
      sc += fitted[k];
      si += index[k];
    }
    const float fn = static_cast<float>(nblk);
    bm.push_back(sm / fn);
    bc.push_back(sc / fn);
    bi.push_back(si / fn);
  }
  float hi1 = hi_start, lo1 = lo_start, hi3 = hi_start, lo3 = lo_start;
  for (std::size_t j = 0; j < bm.size(); ++j) {
    hi1 = std::max({hi1, bm[j], bc[j]});
    lo1 = std::min({lo1, bm[j], bc[j]});
    hi3 = std::max(hi3, bi[j]);
    lo3 = std::min(lo3, bi[j]);
  }
  // The measurement scale has 32 steps over its span (positions 1-33), and the index scale has 20
  // (positions 34-54).
  const float s1 = (hi1 - lo1) * 0.03125f, s3 = (hi3 - lo3) / 20.0f;
  for (std::size_t j = 0; j < bm.size(); ++j) {
    const int y = y0 + static_cast<int>(j) * nblk;
    std::string line(linelen, ' ');
    auto put = [&](int pos, char c) {
      if (pos >= 1 && pos <= linelen) line[static_cast<std::size_t>(pos - 1)] = c;
    };
    const int pi = position(bi[j], lo3, s3, leftlen + 1);
    const int pm = position(bm[j], lo1, s1, 1);
    const int pc = position(bc[j], lo1, s1, 1);
    // The bar at 1.0 goes down first, so an index digit at the same position replaces it.
    put(position(1.0f, lo3, s3, leftlen + 1), '|');
    const char d = kernel::format(i1, {(y / 10) % 10})[0];
    put(pi, d);
    put(pm, d);
    // The fit mark is left out where it would cover the measurement digit.
    if (pc != pm) put(pc, 'x');
    kernel::uwrite(out, row, {y, bm[j], bc[j], bi[j], line.substr(0, leftlen), line.substr(leftlen)});
  }
}

}  // namespace plots
