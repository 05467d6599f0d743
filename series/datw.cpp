#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "kernel/capacity.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "series/compact.h"

namespace series {

float pow10i(int k) { return __builtin_powif(10.0f, k); }

namespace {

// A record formatted into a text, without its line end.
std::string line_of(const kernel::Layout& l, std::initializer_list<kernel::Arg> args) {
  std::string s = kernel::format(l, args);
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// The largest stored integer that fits 6 columns; only values near 1e22 and
// beyond, which the scale search cannot bring into range, are clamped to it.
constexpr float vlimit = 999999.0f;

}  // namespace

void datw(std::string_view id, const float* x, int* iv, int n, int first, int unit, std::string_view tag,
          int declared) {
  kernel::need_capacity(static_cast<std::size_t>(declared), n, "datw", "values");
  static const kernel::Layout header("(i8,'=n',i8,'=i ',a,t69,i3,a,'~',1x,a)");
  static const kernel::Layout readfmt("('(',i2,'f',i1,'.0)')");
  static const kernel::Layout writefmt("('(',i2,'i',i1,')  ')");
  if (n <= 0) return;

  std::string_view ident = id.substr(0, 40);
  const auto last = ident.find_last_not_of(' ');
  ident = last == std::string_view::npos ? std::string_view() : ident.substr(0, last + 1);

  float vmax = 1.0f, xmax = 0.0f;
  int imax = 0;
  for (int i = 0; i < n; ++i) {
    vmax = std::max({vmax, x[i], -10.0f * x[i]});
    if (std::fabs(x[i]) > xmax) {
      xmax = std::fabs(x[i]);
      imax = i;
    }
  }
  float s = pow10i(-16);
  for (int k = 16; k >= -16; --k) {
    s = pow10i(k);
    if (s * vmax < 999999.5f) break;
  }
  for (int i = 0; i < n; ++i) {
    const float v = s * x[i];
    iv[i] = v >= vlimit ? static_cast<int>(vlimit) : v <= -vlimit ? -static_cast<int>(vlimit)
                                                                   : static_cast<int>(std::lround(v));
  }

  // Width: six columns less the trailing zeros common to every stored integer.
  int w = 1, m = 1000000;
  for (int j = 1, p = 10; j <= 6; ++j, p *= 10) {
    bool all = true;
    for (int i = 0; i < n && all; ++i) all = iv[i] % p == 0;
    if (!all) {
      w = 7 - j;
      m = p / 10;
      break;
    }
  }
  if (m >= 10)
    for (int i = 0; i < n; ++i) iv[i] /= m;

  int e = 0;
  if (iv[imax] != 0) {
    const float r = std::fabs(xmax / static_cast<float>(iv[imax]));
    if (r > 0.0f) e = static_cast<int>(std::lround(std::log(r) * 0.4342945f));
  }

  const int k = 80 / w;
  const std::string rfmt = line_of(readfmt, {k, w});
  kernel::uwrite(unit, header, {n, first, ident, e, rfmt, tag});
  const auto values = kernel::Layout::runtime(line_of(writefmt, {k, w}));
  if (!values) kernel::stop(" *** sbr datw: values layout");  // cannot happen: k and w are in range
  kernel::uwrite(unit, *values, {std::span<const int>(iv, n)});
}

}  // namespace series
