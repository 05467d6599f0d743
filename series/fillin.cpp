#include "series/fillin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>

#include "kernel/matview.h"
#include "kernel/biwgt.h"
#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/moment.h"
#include "kernel/pearsn.h"
#include "kernel/stabit.h"
#include "kernel/strings.h"
#include "kernel/units.h"
#include "series/compact.h"
#include "series/gapcurve.h"
#include "state/logunits.h"
#include "series/readfail.h"

namespace series {

namespace {

constexpr int long_gap = 20;        // a gap of more years than this is bridged by a line
constexpr int bridge_side = 10;     // years on each side of a long gap for its line
constexpr float sd_value = 1.0f;    // spline standard deviation of a year with a value
constexpr float sd_gap = 999.0f;    // ... of a missing year (the curve passes over it)
constexpr float biwgt_tuning = 7.5f;
constexpr int biweight_method = 2;  // meanchron value of the biweight mean
constexpr int stab_stiffness = 50;  // years, stabilization of the site chronology

bool is_missing(float v, int trans) { return trans > 0 ? v <= 0.0f : v < 0.0f; }

// The pairs of a bridging line: up to bridge_side years on each side.
struct Bridge {
  std::array<float, 2 * bridge_side> x, y;
  std::array<int, 2 * bridge_side> m;
  int np = 0;
  void take(kernel::VecView<const float> w1, int first, int j) {
    x[np] = static_cast<float>(first + j - 1);
    y[np] = w1(j);
    m[np] = w1(j) == kernel::missing ? 0 : 1;
    ++np;
  }
};

// bridge: puts the straight line through up to bridge_side years on each side
//   of the gap w1(s..e) into it and gives its years the standard deviation of
//   a value.  Fewer than two usable years leave no defined line: the gap then
//   stays open and the spline passes over it.
void bridge(kernel::VecView<float> w1, kernel::VecView<float> w3, int first, int s, int e) {
  Bridge b;
  for (int j = std::max(1, s - bridge_side); j < s; ++j) b.take(w1, first, j);
  for (int j = e + 1; j <= std::min(w1.size(), e + bridge_side); ++j) b.take(w1, first, j);
  int usable = 0;
  for (int j = 0; j < b.np; ++j) usable += b.m[j];
  if (usable < 2) return;
  float r = 0.0f, a = 0.0f, slope = 0.0f;
  const auto un = static_cast<std::size_t>(b.np);
  kernel::pearsn1(std::span<const float>(b.x.data(), un), std::span<const float>(b.y.data(), un),
                  std::span<const int>(b.m.data(), un), b.np, r, a, slope);
  for (int j = s; j <= e; ++j) {
    w1(j) = a + slope * static_cast<float>(first + j - 1);
    w3(j) = sd_value;
  }
}

[[noreturn]] void curves_fault(std::string_view what) {
  static const kernel::Layout msg("(/1x,'*** ',a,' scratch file curves.dat on unit',i4)");
  kernel::uwrite(kernel::console_out, msg, {what, luaux});
  halt();
}

[[noreturn]] void too_big(std::string_view what, int n, int cap) {
  static const kernel::Layout toobig("(/1x,'*** sbr fillin: ',a,i6,' > ',i6,' max ***')");
  kernel::uwrite(kernel::console_out, toobig, {what, n, cap});
  halt();
}

// check_years: stops when the span of all series or the years of one do not
//   fit the store or the work rows.
void check_years(const GapFill& f) {
  const int cap = kernel::maxlen;
  if (f.N > cap) too_big("span of all series", f.N, cap);
  for (int k = 1; k <= f.nser; ++k) {
    const int n = f.IYR(k, 2) - f.IYR(k, 1) + 1;
    if (n > cap || f.IYR(k, 1) < f.fy || f.IYR(k, 2) > f.fy + f.N - 1) too_big("years of a series", n, cap);
  }
}

// The years of series k.
GapSeries years(const GapFill& f, int k) {
  const int first = f.IYR(k, 1);
  return {first, f.IYR(k, 2) - first + 1, 0};
}

// The values of one row of the store, without the missing ones.
int row_values(const GapFill& f, int t) {
  int cnt = 0;
  for (int k = 1; k <= f.nser; ++k) {
    const float v = f.X(t, k);
    if (v != kernel::missing) f.w.rowvals[static_cast<std::size_t>(cnt++)] = v;
  }
  return cnt;
}

// scale_fill: the fills of the missing years of series k (g, its index
//   values w3 where iw is 1; nuse of them, vmin its narrowest ring); the site
//   chronology's mean cm and deviation cs over the series' years.
void scale_fill(GapFill& f, int k, const GapSeries& g, int nuse, float vmin, float cm, float cs) {
  const auto w1 = kernel::vec(f.w.w1), w2 = kernel::vec(f.w.w2), w3 = kernel::vec(f.w.w3);
  const auto iw = kernel::vec(f.w.iw);
  const auto missyr = kernel::vec(f.w.missyr);
  const int r0 = g.first - f.fy;
  const auto un = static_cast<std::size_t>(g.n);
  bool scaled = false;
  float sm = 0.0f, ss = 0.0f, adev = 0.0f, var = 0.0f, skew = 0.0f, kurt = 0.0f, sens = 0.0f, ac1 = 0.0f;
  if (nuse > 0) {
    kernel::moment1(std::span<const float>(w3.data(), un), std::span<const int>(iw.data(), un), g.n, sm, adev, ss,
                    var, skew, kurt, sens, ac1);
    // Without a spread of the indices or of the chronology (one value, or
    // all equal) the common signal cannot be scaled: the mean index stands
    // alone.
    scaled = ss > 0.0f && cs > 0.0f;
  }
  for (int m = 1; m <= g.nmiss; ++m) {
    const int i = missyr(m) - g.first + 1;
    const float index = scaled ? sm + ss * (w1(r0 + i) - cm) / cs : sm;
    float v = nuse > 0 ? index * w2(i) : vmin;
    // In an extreme year of the site the index can fall below 0 (and a
    // curve can dip below 0 at a series' end): a fill that would read as
    // missing again takes the narrowest ring measured in the series.
    if (!std::isfinite(v) || is_missing(v, f.trans)) v = vmin;
    f.X(r0 + i, k) = v;
  }
}

}  // namespace

std::string plot_ident(const std::string& id) {
  std::string s;
  for (char c : id)
    if (c != ' ') s += c;
  std::string out(8, ' ');
  kernel::setstr(out, s);
  return out;
}

bool ask_cutoff(int& cutoff) {
  static const kernel::Layout question(
      "(/1x,'the default setting is a 20 year'/ 1x,'spline for the low-frequency gap filling'/"
      " 1x,'part. hit <ret> to accept and continue or'/ 1x,'enter in your new spline value',t45,'==> ',$)");
  for (;;) {
    kernel::uwrite(kernel::console_out, question);
    std::string ans(8, ' ');
    kernel::setstr(ans, kernel::answer());
    if (ans[0] == ' ') return false;
    std::string fmt(8, ' ');
    kernel::intfrm(ans, fmt);
    const auto layout = kernel::Layout::runtime(fmt.substr(0, fmt.find_last_not_of(' ') + 1));
    int v = 0;
    if (!layout || kernel::read_text(ans, *layout, {v}) != kernel::ReadStatus::ok) continue;
    if (v <= 0) continue;
    cutoff = v;
    return true;
  }
}

GapFill gap_begin(Tsi1& st, GapWork& w, int transform) {
  const int nser = st.nseries;
  if (nser > kernel::maxser) too_big("number of series", nser, kernel::maxser);
  const kernel::MatView<int> IYR = st.detail();
  const int fy = IYR(nser + 1, 1);
  GapFill f{st.xser(), IYR, kernel::vec(st.idents), w, nser, fy, IYR(nser + 1, 2) - fy + 1, transform};
  check_years(f);
  return f;
}

void open_curves(bool fresh) {
  if (!kernel::uopen(luaux, "curves.dat", fresh ? kernel::Open::fresh : kernel::Open::old))
    curves_fault(fresh ? "cannot make the" : "cannot open the");
}

void close_curves(bool remove) { kernel::uclose(luaux, remove); }

GapSeries gap_curve(GapFill& f, int k) {
  GapSeries g = years(f, k);
  if (g.n <= 0) return g;  // a series without years has no curve and nothing to fill
  const auto w1 = kernel::vec(f.w.w1).first(g.n), w2 = kernel::vec(f.w.w2), w3 = kernel::vec(f.w.w3).first(g.n);
  const auto iw = kernel::vec(f.w.iw);
  const auto missyr = kernel::vec(f.w.missyr);
  const int r0 = g.first - f.fy;
  for (int i = 1; i <= g.n; ++i) {
    float& v = f.X(r0 + i, k);
    iw(i) = 1;
    w3(i) = sd_value;
    if (is_missing(v, f.trans)) {
      iw(i) = 0;
      w3(i) = sd_gap;
      v = kernel::missing;
      missyr(++g.nmiss) = g.first + i - 1;
    }
    w1(i) = v;
  }
  // Gaps: maximal runs of consecutive missing years.
  for (int a = 1; a <= g.nmiss;) {
    int b = a;
    while (b + 1 <= g.nmiss && missyr(b + 1) == missyr(b) + 1) ++b;
    if (b - a + 1 > long_gap) bridge(w1, w3, g.first, missyr(a) - g.first + 1, missyr(b) - g.first + 1);
    a = b + 1;
  }
  gapcurve(kernel::maxlen, g.n, w1.data(), w3.data(), w2.data(), gap_cutoff);
  return g;
}

void gap_refit(GapFill& f, const GapSeries& g, int cutoff) {
  const auto w3 = kernel::vec(f.w.w3).first(g.n);
  for (float& v : w3) v = std::sqrt(v);
  gapcurve(kernel::maxlen, g.n, f.w.w1.data(), w3.data(), f.w.w2.data(), cutoff);
}

void gap_save_curve(GapFill& f, int k, const GapSeries& g) {
  datw(f.ids(k), f.w.w2.data(), f.w.iw.data(), g.n, g.first, luaux, "20y",
       kernel::maxlen);
}

void gap_site_chronology(GapFill& f) {
  const auto w1 = kernel::vec(f.w.w1), w2 = kernel::vec(f.w.w2), w3 = kernel::vec(f.w.w3);
  const auto iw = kernel::vec(f.w.iw);
  const int N = f.N;
  for (int t = 1; t <= N; ++t) {
    const int cnt = row_values(f, t);
    if (cnt == 0) {
      w1(t) = kernel::missing;
    } else {
      float mean = 0.0f, s = 0.0f, se = 0.0f, eff = 0.0f;
      int iter = 0;
      const auto uc = static_cast<std::size_t>(cnt);
      kernel::biwgt(biweight_method, std::span<float>(f.w.rowvals.data(), uc), std::span<float>(f.w.rowwork.data(), uc),
                    biwgt_tuning, cnt, mean, s, se, eff, iter, std::span<float>(f.w.rowwts.data(), uc));
      w1(t) = mean;
    }
    iw(t) = cnt;
    w3(t) = w1(t) == kernel::missing ? sd_gap : sd_value;
  }
  gapcurve(kernel::maxlen, N, w1.data(), w3.data(), w2.data(), N / 3);
  for (int t = 1; t <= N; ++t) {
    // A year without a value, or with a curve of 0 (no index), counts as empty.
    if (w1(t) == kernel::missing || w2(t) == 0.0f) {
      w2(t) = 1.0f;
      iw(t) = 0;
    } else {
      w2(t) = w1(t) / w2(t);
    }
  }
  int stiff = stab_stiffness;
  const auto uN = static_cast<std::size_t>(N);
  if (kernel::stabit(std::span<float>(w2.data(), uN), std::span<float>(w3.data(), uN), std::span<float>(w1.data(), uN),
                     std::span<const int>(iw.data(), uN), N, stiff) == kernel::SplineStatus::singular)
    kernel::say(kernel::spline_singular_line);
}

GapSeries gap_fill(GapFill& f, int k, int& ncall) {
  GapSeries g = years(f, k);
  if (g.n <= 0) return g;
  const auto w1 = kernel::vec(f.w.w1), w2 = kernel::vec(f.w.w2), w3 = kernel::vec(f.w.w3);
  const auto iw = kernel::vec(f.w.iw);
  const auto missyr = kernel::vec(f.w.missyr);
  const int r0 = g.first - f.fy;
  std::string id(8, ' ');
  std::string title(80, ' ');
  int nread = 0, fread = 0;
  cdf(id, w2.data(), fread, nread, ncall, luaux, kernel::maxlen, title);
  // The curve must cover the series, or the fill would use stale values.
  if (nread != g.n) curves_fault("wrong series length read back from the");

  const auto un = static_cast<std::size_t>(g.n);
  float cm = 0.0f, cs = 0.0f, adev = 0.0f, var = 0.0f, skew = 0.0f, kurt = 0.0f, sens = 0.0f, ac1 = 0.0f;
  for (int i = 1; i <= g.n; ++i) iw(i) = 1;
  kernel::moment1(std::span<const float>(w1.from(r0 + 1).data(), un), std::span<const int>(iw.data(), un), g.n, cm,
                  adev, cs, var, skew, kurt, sens, ac1);
  int nuse = 0, npres = 0;
  float vmin = 0.0f;
  for (int i = 1; i <= g.n; ++i) {
    const float v = f.X(r0 + i, k);
    iw(i) = 0;
    w3(i) = 0.0f;
    if (v < 0.0f) {
      missyr(++g.nmiss) = g.first + i - 1;
      continue;
    }
    vmin = npres++ == 0 ? v : std::min(vmin, v);
    if (w2(i) != 0.0f) {  // a curve of 0 gives no index
      iw(i) = 1;
      w3(i) = v / w2(i);
      ++nuse;
    }
  }
  // A series without any value has nothing to scale a fill to: it stays
  // missing.  Present values are left as read: dividing and multiplying by
  // the curve would only add rounding.
  if (g.nmiss > 0 && npres > 0) scale_fill(f, k, g, nuse, vmin, cm, cs);
  return g;
}

}  // namespace series
