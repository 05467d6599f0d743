// stabbm and stabilize_chron: variance stabilization of a finished index
// chronology, by the effective number of series or by a spline of its spread.
#include <algorithm>
#include <cmath>
#include <vector>

#include "chronology/steps.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/stabit.h"
#include "kernel/units.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "plots/pltdec1.h"

namespace chronology {

using kernel::Layout;

void stabbm(std::span<const float> x, std::span<const int> cnt, int first, int last, int n, int& ref1, int& ref2,
            float rbar, std::span<float> out, std::span<float> neff) {
  static const Layout noyears("(/1x,'*** time series length .le. 0 in sbr stabbm ***')");
  static const Layout noref("(/1x,'*** reference period length .le. 0 in sbr stabbm ***')");
  static const Layout badrbar("(/1x,'*** rbar .le. 0 in sbr stabbm ***')");
  if (ref1 == 0 && ref2 == 0) {
    ref1 = first;
    ref2 = last;
  }
  if (n < 1) {
    kernel::uwrite(kernel::console_out, noyears);
    kernel::stop_after_pause({});
  }
  if (ref2 - ref1 + 1 < 1) {
    kernel::uwrite(kernel::console_out, noref);
    kernel::stop_after_pause({});
  }
  if (rbar < 0) {
    kernel::uwrite(kernel::console_out, badrbar);
    return;
  }
  auto at = [](auto s, int i) -> decltype(auto) { return s[static_cast<std::size_t>(i - 1)]; };
  float sum = 0;
  int count = 0;
  for (int i = 1; i <= n; ++i)
    if (at(cnt, i) >= 1) {
      sum += at(x, i);
      ++count;
    }
  if (count == 0) return;  // no year with series: nothing to weight
  const float m = sum / static_cast<float>(count);
  // y of every year with series, kept in out until the rescaling
  for (int i = 1; i <= n; ++i) {
    const int c = at(cnt, i);
    if (c < 1) {
      at(neff, i) = 0;
      continue;
    }
    const float ne = static_cast<float>(c) / (static_cast<float>(c - 1) * rbar + 1.0f);
    at(neff, i) = ne;
    at(out, i) = std::sqrt(ne) * (at(x, i) - m);
  }
  float sx = 0, sy = 0, mx = 0, my = 0;
  int k = 0;
  for (int i = std::max(1, ref1 - first + 1); i <= n; ++i)
    if (at(cnt, i) >= 1) {
      mx += at(x, i);
      my += at(out, i);
      ++k;
    }
  if (k > 0) {
    mx /= static_cast<float>(k);
    my /= static_cast<float>(k);
  }
  for (int i = std::max(1, ref1 - first + 1); i <= n; ++i)
    if (at(cnt, i) >= 1) {
      sx += (at(x, i) - mx) * (at(x, i) - mx);
      sy += (at(out, i) - my) * (at(out, i) - my);
    }
  // Without spread in the reference years there is nothing to rescale by:
  // the chronology stays as it was rather than turn into NaN.
  if (k < 2 || !(sy > 0)) {
    for (int i = 1; i <= n; ++i)
      if (at(cnt, i) >= 1) at(out, i) = at(x, i);
    return;
  }
  sx = std::sqrt(sx / static_cast<float>(k - 1));
  sy = std::sqrt(sy / static_cast<float>(k - 1));
  for (int i = 1; i <= n; ++i)
    if (at(cnt, i) >= 1) at(out, i) = (at(out, i) - my) / sy * sx + mx;
}

namespace {

// Block length of the report's text plots by the chronology's length.
int block_length(int nyrs) {
  if (nyrs <= 100) return 5;
  if (nyrs <= 500) return 10;
  if (nyrs <= 1000) return 20;
  if (nyrs <= 2000) return 50;
  return 100;
}

}  // namespace

void stabilize_chron(std::span<float> chron, std::span<const int> depth, std::span<float> w8, std::span<float> w9,
                     int first, int nyrs, float rbar) {
  static const Layout briffa("(/t12,'*** variance stabilized with briffa rbar-weighted method ***')");
  static const Layout notdone("(/t11,'*** briffa rbar-weighted stabilization not done: rbar.lt.0 ***')");
  static const Layout splined("(/t18,'*** variance stabilized with spline curve fit ***')");
  static const Layout before("(/t19,'*** series before variance stabilization ***')");
  static const Layout after("(//t14,'*** curve fit and series after variance stabilization ***')");
  static const Layout used("(t25,'spline curve fit used: ',i5,'  years')");
  constexpr int textplots = 3;  // printout level from which the text plots are written
  const auto& t = options::table();
  const int code = t[options::stabilize];
  const bool weighted = code == 1 || code == 2;  // code 2 runs the rbar weighting as well
  if (!weighted && code > -10 && code < 10) return;
  const int printout = t[options::printout];
  const int nblk = block_length(nyrs);
  std::copy_n(chron.begin(), nyrs, w8.begin());
  std::fill_n(w9.begin(), nyrs, 1.0f);
  if (printout > 0) {
    // code 2 runs the rbar weighting and is reported as such
    if (weighted) kernel::uwrite(series::luout, rbar >= 0 ? briffa : notdone);
    else kernel::uwrite(series::luout, splined);
  }
  if (printout > textplots) {
    kernel::uwrite(series::luout, before);
    plots::pltdec1(w8.data(), w9.data(), chron.data(), nyrs, first, nblk, series::luout, 4, 0);
  }
  int stiff = code;
  if (weighted) {
    if (rbar >= 0) {
      int ref1 = first, ref2 = first + nyrs - 1;
      stabbm(w8, depth, first, first + nyrs - 1, nyrs, ref1, ref2, rbar, chron, w9);
    }
  } else {
    if (kernel::stabit1(w8, w9, chron, depth, nyrs, stiff, static_cast<int>(chron.size())) ==
        kernel::SplineStatus::singular)
      kernel::say(kernel::spline_singular_line);
  }
  if (printout > textplots) {
    kernel::uwrite(series::luout, after);
    // the rbar weighting shows a curve of ones (its n' values are not a curve)
    if (weighted) std::fill_n(w9.begin(), nyrs, 1.0f);
    else kernel::uwrite(series::luout, used, {stiff});
    plots::pltdec1(w8.data(), w9.data(), chron.data(), nyrs, first, nblk, series::luout, 4, 0);
  }
}

}  // namespace chronology
