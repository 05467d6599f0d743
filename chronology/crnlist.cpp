// crnlist: the long listing of a mean chronology, one line per year with a
// text bar of the year's mean.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "chronology/crnreport.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/logunits.h"

namespace chronology {

using kernel::Layout;

namespace {

constexpr int barlen = 32;  // characters of the bar

// Name of the chronology in the listing heading, by kind.
const char* listname(char kind) {
  switch (kind) {
    case 's': return "standard chronology";
    case 'r': return "residual chronology";
    case 'b': return "age-aligned chronology";
    default: return "raw data chronology";
  }
}

}  // namespace

// Index stages (any letter but n) use a fixed 3/31 per column, so the values 0, 1 and 2 land on
// columns 2, 12 and 22: a mean of 1.0 gives lround(1.5 + 10.33) = 12. Measurement stages take the
// first of four widening scales whose range covers maxmean. For example, maxmean 0.4 takes 1.5/31
// per column, and its 0.5 reaches column 12.
BarScale barscale(char letter, float maxmean) {
  if (letter != 'n') return {3.0f / 31.0f, "0----:----1----:----2--->", true};
  if (maxmean <= 0.2f) return {0.3f / 31.0f, "0-------0.1-------0.2--->", false};
  if (maxmean <= 0.5f) return {1.5f / 31.0f, "0----:---1/2---:----1--->", false};
  if (maxmean <= 2.0f) return {3.0f / 31.0f, "0----:----1----:----2--->", false};
  return {6.0f / 31.0f, "0----1----2----3----4--->", false};
}

// The year's last digit marks the mean's column. Raw bars run from column 2 up to that digit, and
// index bars run from the line of 1 at column 12 toward it. For example, on the index scale, year
// 1987 with mean 0.5 gives column lround(1.5 + 5.17) = 7, which holds '7', and columns 8 to 11 get
// dashes.
std::string crnbar(const BarScale& scale, int year, float mean) {
  std::string bar(barlen, ' ');
  auto at = [&](int col) -> char& { return bar[static_cast<std::size_t>(col - 1)]; };
  if (scale.index) at(2) = at(12) = at(22) = ':';
  // bar column nint(1.5 + v/w), at most 32 (and at least 1 for a value below 0)
  long p = std::lround(1.5f + mean / scale.width);
  // A mean past the scale's end is drawn at column 32, and a negative mean at column 1.
  p = std::max(1L, std::min(p, static_cast<long>(barlen)));
  const int col = static_cast<int>(p);
  // abs keeps the digit within 0-9 for negative years, where % gives a negative remainder.
  at(col) = static_cast<char>('0' + std::abs(year % 10));
  if (!scale.index) {
    for (int k = 2; k <= col - 1; ++k) at(k) = '-';
    if (col > 2) at(2) = ':';
  } else if (col < 12) {
    for (int k = col + 1; k <= 11; ++k) at(k) = '-';
  } else {
    for (int k = 13; k <= col - 1; ++k) at(k) = '-';
  }
  return bar;
}

// Only meanchron 1, 2 and negative values get a title line; a negative value is printed as the
// quantile -meanchron. Other values write only the unit line and the header.
void crnhead(int meanchron, char kind, const BarScale& scale) {
  static const Layout gauss("(/t10,'gaussian mean ',a)");
  static const Layout robust("(/t11,'robust mean ',a)");
  static const Layout quant("(/t11,i3,'th quantile ',a)");
  static const Layout units("(t61,'measurement units')");
  static const Layout indices("(t64,'indices')");
  static const Layout header("(1x,' year   cores   mean   std dev   std err    eff  iter  ',a)");
  const int u = series::luout;
  if (meanchron == 1) kernel::uwrite(u, gauss, {listname(kind)});
  else if (meanchron == 2) kernel::uwrite(u, robust, {listname(kind)});
  else if (meanchron < 0) kernel::uwrite(u, quant, {-meanchron, listname(kind)});
  // Kinds n and b are listed in measurement units, the others in indices.
  kernel::uwrite(u, kind == 'n' || kind == 'b' ? units : indices);
  kernel::uwrite(u, header, {scale.ruler});
}

void crnline(const BarScale& scale, int year, int n, float mean, float s, float se, float eff, int iter) {
  static const Layout line("(1x,i5,i7,f8.3,f9.3,f10.3,f8.3,i5,2x,a)");
  kernel::uwrite(series::luout, line, {year, n, mean, s, se, eff, iter, crnbar(scale, year, mean)});
}

}  // namespace chronology
