// windows: the smoother width and alpha questions of the curve dialogues.
#include "detrend/windows.h"

#include <cmath>
#include <string>

#include "detrend/curveopts.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "options/rdfree.h"

namespace detrend {

using kernel::Layout;

namespace {

// This is the clamp for per-cent answers; the per-cent division itself uses a literal 100.
constexpr int max_percent = 100;  // a per-cent answer below -100 counts as -100
constexpr int max_alpha = 9;      // the stiffest bass alpha

}  // namespace

// Median and lowess codes pass only when n reaches the smallest window. The super smoother and
// every code from negexp4 to genexp pass for any n. Anything else must be a five-column spline
// code that curve_fits accepts.
bool choice_ok(int code, int n) {
  if (code == lowessflt || code == medianflt) return n >= min_window;
  if (code == supersmooth || (code >= negexp4 && code <= genexp)) return true;
  if (!is_spline(code) || code < min_spline_code || code > max_spline_code || !curve_fits(code, n)) return false;
  // the cutoff as the fit forms it, in single precision
  const float years = std::fabs(static_cast<float>(code) / 100.0f * static_cast<float>(n));
  // Codes at or above splinefix pass on that alone. A lower code passes only when |code/100 * n|
  // fits five digits; for example, 67 with n = 300 gives 201, which passes.
  return code >= splinefix || years <= static_cast<float>(max_spline_code);
}

int ask_window(int opt, int n) {
  static const Layout median("(/1x,'enter the new median window width'/1x,'fixed width: a positive odd integer >2')");
  static const Layout lowess("(/1x,'enter the new lowess window width'/1x,'fixed width: a positive integer >2')");
  static const Layout rest(
      "(1x,'and < the series length (',i4,') or a'/1x,'percent length: a negative integer'/"
      "1x,'between -1 and -100, inclusive',t45,'==> ',$)");
  for (;;) {
    kernel::uwrite(kernel::console_out, opt == medianflt ? median : lowess);
    kernel::uwrite(kernel::console_out, rest, {n});
    int v = 0;
    // A non-integer answer or 0 repeats both prompt lines without any message.
    if (!options::free_int(kernel::answer(), v) || v == 0) continue;
    int width = 0;
    if (v < 0) {
      if (v < -max_percent) v = -max_percent;
      // This truncates in single precision. For example, -30 with n = 250 gives 75, while -1 with
      // n = 250 gives 2.5, truncated to 2, which is below 3 and so asks again.
      width = static_cast<int>(static_cast<float>(-v) / 100.0f * static_cast<float>(n));
    } else {
      width = v > n ? n : v;
    }
    // a per-cent width below 3 too: the smoothers cannot take it
    if (width < min_window) continue;
    // Median windows must be odd: 10 becomes 9, and an answer above n = 250 is capped to 250 and
    // then becomes 249.
    if (opt == medianflt && width % 2 == 0) width -= 1;
    return width;
  }
}

int ask_alpha() {
  static const Layout ask(
      "(/1x,'a super smoother alpha = 9 is'/1x,'for a very stiff local fit. reduce'/"
      "1x,'it between 0-8 to increase the local fit'/1x,'where alpha = 0 is the most flexible fit'/"
      "1x,'so enter your alpha already!',t45,'==> ',$)");
  static const Layout bad("(/1x,'wake up! bad alpha: ',i2)");
  for (;;) {
    kernel::uwrite(kernel::console_out, ask);
    int v = 0;
    // A non-integer answer repeats the question silently; only an integer outside 0..9 gets the
    // message.
    if (!options::free_int(kernel::answer(), v)) continue;
    if (v >= 0 && v <= max_alpha) return v;
    kernel::uwrite(kernel::console_out, bad, {v});
  }
}

// The heading is followed by each option line in order, using one layout for all lines.
void show_choices(std::span<const std::string_view> lines, bool indented) {
  static const Layout head("(/1x,'you can change the current curve fit with any one of the following options:'/)");
  static const Layout flush("(a)");
  static const Layout indent("(2x,a)");
  kernel::uwrite(kernel::console_out, head);
  for (std::string_view l : lines) kernel::uwrite(kernel::console_out, indented ? indent : flush, {l});
}

}  // namespace detrend
