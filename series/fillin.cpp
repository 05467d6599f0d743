#include "series/fillin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>

#include "state/commands.h"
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
#include "state/icommands.h"
#include "series/compact.h"
#include "series/gapcurve.h"
#include "state/logunits.h"
#include "series/readfail.h"

namespace series {

namespace {

void noplot(const float*, const float*, int, int, const std::string&, const std::string&, const std::string&,
            const std::string&, const std::string&, int, const int*, int&) {}

constexpr int cutoff_default = 20;  // cutoff of each series' curve, years
constexpr int long_gap = 20;        // a gap of more years than this is bridged by a line
constexpr int bridge_side = 10;     // years on each side of a long gap for its line
constexpr float sd_value = 1.0f;    // spline standard deviation of a year with a value
constexpr float sd_gap = 999.0f;    // ... of a missing year (the curve passes over it)
constexpr float biwgt_tuning = 7.5f;
constexpr int biweight_method = 2;  // meanchron value of the biweight mean
constexpr int stab_stiffness = 50;  // years, stabilization of the site chronology

const std::string plot_cap = " in-filled growth trend";
const std::string plot_xlab = "years";
const std::string plot_ylab = "measurements (y)";

// Missing years of the series in work; a series has at most maxlen years.
std::array<int, kernel::maxlen> missyr;
// Values of one row of the store, and biwgt's work and weights (maxser each).
std::array<float, kernel::maxser> rowvals, rowwork, rowwts;
// Pairs of a bridging line: up to bridge_side years on each side.
std::array<float, 2 * bridge_side> bx, by;
std::array<int, 2 * bridge_side> bm;

bool is_missing(float v, int trans) { return trans > 0 ? v <= 0.0f : v < 0.0f; }

bool interactive() {
  const int m = options::table()[options::interact];
  return m == 1 || m == 3;
}

// The identifier with its blanks removed, as the plot shows it (8 characters).
std::string plot_ident(const std::string& id) {
  std::string s;
  for (char c : id)
    if (c != ' ') s += c;
  std::string out(8, ' ');
  kernel::setstr(out, s);
  return out;
}

// bridge: puts the straight line through up to bridge_side years on each side
//   of the gap w1(s..e) (0-based) into it and gives its years the standard
//   deviation of a value.  Fewer than two usable years leave no defined line:
//   the gap then stays open and the spline passes over it.
void bridge(float* w1, float* w3, int n, int first, int s, int e) {
  int np = 0;
  auto take = [&](int j) {
    bx[np] = static_cast<float>(first + j);
    by[np] = w1[j];
    bm[np] = w1[j] == kernel::missing ? 0 : 1;
    ++np;
  };
  for (int j = std::max(0, s - bridge_side); j < s; ++j) take(j);
  for (int j = e + 1; j <= std::min(n - 1, e + bridge_side); ++j) take(j);
  int usable = 0;
  for (int j = 0; j < np; ++j) usable += bm[j];
  if (usable < 2) return;
  float r = 0.0f, a = 0.0f, b = 0.0f;
  const auto un = static_cast<std::size_t>(np);
  kernel::pearsn1(std::span<const float>(bx.data(), un), std::span<const float>(by.data(), un),
                  std::span<const int>(bm.data(), un), np, r, a, b);
  for (int j = s; j <= e; ++j) {
    w1[j] = a + b * static_cast<float>(first + j);
    w3[j] = sd_value;
  }
}

// ask_cutoff: the refit question; false when the current curve is accepted,
//   else true with the new cutoff.  An answer that is no whole number above 0
//   asks again (a cutoff of 0 or less gives no spline).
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

[[noreturn]] void curves_fault(std::string_view what) {
  static const kernel::Layout msg("(/1x,'*** ',a,' scratch file curves.dat on unit',i4)");
  kernel::uwrite(kernel::console_out, msg, {what, luaux});
  halt();
}

// The series store and the work rows that every step of fillin shares.
struct Fill {
  kernel::MatView<float> X;    // the store, row 1 = the first year of all series
  kernel::MatView<int> IYR;    // the detail table
  int* iw;
  float *w1, *w2, *w3;
  int nser, maxlen;
  int fy, N;                   // first year and span of all series
  int trans;
  const std::string& pltflag;
  std::vector<std::string>& ids;
};

[[noreturn]] void too_big(std::string_view what, int n, int cap) {
  static const kernel::Layout toobig("(/1x,'*** sbr fillin: ',a,i6,' > ',i6,' max ***')");
  kernel::uwrite(kernel::console_out, toobig, {what, n, cap});
  halt();
}

// check_years: stops when the span of all series or the years of one do not
//   fit the store or the work rows.
void check_years(const Fill& f) {
  const int cap = std::min(f.maxlen, kernel::maxlen);
  if (f.N > cap) too_big("span of all series", f.N, cap);
  for (int k = 1; k <= f.nser; ++k) {
    const int n = f.IYR(k, 2) - f.IYR(k, 1) + 1;
    if (n > cap || f.IYR(k, 1) < f.fy || f.IYR(k, 2) > f.fy + f.N - 1) too_big("years of a series", n, cap);
  }
}

// series_curves: the curve of each series, passing over its gaps, written to
//   the scratch file in series order.
void series_curves(Fill& f, int& plotsw) {
  int* iw = f.iw;
  float *w1 = f.w1, *w2 = f.w2, *w3 = f.w3;
  for (int k = 1; k <= f.nser; ++k) {
    const int first = f.IYR(k, 1);
    const int n = f.IYR(k, 2) - first + 1;
    if (n <= 0) continue;  // a series without years has no curve and nothing to fill
    const int r0 = first - f.fy;
    int nmiss = 0;
    for (int i = 0; i < n; ++i) {
      float& v = f.X(r0 + i + 1, k);
      iw[i] = 1;
      w3[i] = sd_value;
      if (is_missing(v, f.trans)) {
        iw[i] = 0;
        w3[i] = sd_gap;
        v = kernel::missing;
        missyr[nmiss++] = first + i;
      }
      w1[i] = v;
    }
    // Gaps: maximal runs of consecutive missing years.
    for (int g = 0; g < nmiss;) {
      int h = g;
      while (h + 1 < nmiss && missyr[h + 1] == missyr[h] + 1) ++h;
      if (h - g + 1 > long_gap) bridge(w1, w3, n, first, missyr[g] - first, missyr[h] - first);
      g = h + 1;
    }
    int cutoff = cutoff_default;
    gapcurve(f.maxlen, n, w1, w3, w2, cutoff);
    if (interactive() && nmiss > 0) {
      const std::string pid = plot_ident(f.ids[k - 1]);
      for (;;) {
        gapplot_hook(w1, w2, n, first, pid, plot_cap, plot_xlab, plot_ylab, f.pltflag, nmiss, missyr.data(), plotsw);
        if (!ask_cutoff(cutoff)) break;
        for (int i = 0; i < n; ++i) w3[i] = std::sqrt(w3[i]);
        gapcurve(f.maxlen, n, w1, w3, w2, cutoff);
      }
    }
    datw(f.ids[k - 1], w2, iw, n, first, luaux, "20y", f.maxlen);
  }
}

// site_chronology: the provisional site chronology, a biweight mean of every
//   row, as indices of its own curve, stabilized into w1(1..N).
void site_chronology(Fill& f) {
  int* iw = f.iw;
  float *w1 = f.w1, *w2 = f.w2, *w3 = f.w3;
  const int N = f.N;
  for (int t = 1; t <= N; ++t) {
    int cnt = 0;
    for (int k = 1; k <= f.nser; ++k) {
      const float v = f.X(t, k);
      if (v != kernel::missing) rowvals[cnt++] = v;
    }
    if (cnt == 0) {
      w1[t - 1] = kernel::missing;
    } else {
      float mean = 0.0f, s = 0.0f, se = 0.0f, eff = 0.0f;
      int iter = 0;
      const auto uc = static_cast<std::size_t>(cnt);
      kernel::biwgt(biweight_method, std::span<float>(rowvals.data(), uc), std::span<float>(rowwork.data(), uc), biwgt_tuning, cnt,
                    mean, s, se, eff, iter, std::span<float>(rowwts.data(), uc));
      w1[t - 1] = mean;
    }
    iw[t - 1] = cnt;
    w3[t - 1] = w1[t - 1] == kernel::missing ? sd_gap : sd_value;
  }
  gapcurve(f.maxlen, N, w1, w3, w2, N / 3);
  for (int t = 0; t < N; ++t) {
    // A year without a value, or with a curve of 0 (no index), counts as empty.
    if (w1[t] == kernel::missing || w2[t] == 0.0f) {
      w2[t] = 1.0f;
      iw[t] = 0;
    } else {
      w2[t] = w1[t] / w2[t];
    }
  }
  int stiff = stab_stiffness;
  const auto uN = static_cast<std::size_t>(N);
  if (kernel::stabit(std::span<float>(w2, uN), std::span<float>(w3, uN), std::span<float>(w1, uN),
                     std::span<const int>(iw, uN), N, stiff) == kernel::SplineStatus::singular)
    kernel::say(kernel::spline_singular_line);
}

// fill_series: the fill, series by series with its curve read back from the
//   scratch file; the site chronology is in w1.
void fill_series(Fill& f, int& plotsw) {
  int* iw = f.iw;
  float *w1 = f.w1, *w2 = f.w2, *w3 = f.w3;
  int ncall = 0;
  std::string id(8, ' ');
  std::string title(80, ' ');
  for (int k = 1; k <= f.nser; ++k) {
    const int first = f.IYR(k, 1);
    const int n = f.IYR(k, 2) - first + 1;
    if (n <= 0) continue;
    const int r0 = first - f.fy;
    int nread = 0, fread = 0;
    cdf(id, w2, fread, nread, ncall, luaux, f.maxlen, title);
    // The curve must cover the series, or the fill would use stale values.
    if (nread != n) curves_fault("wrong series length read back from the");

    const auto un = static_cast<std::size_t>(n);
    float cm = 0.0f, cs = 0.0f, sm = 0.0f, ss = 0.0f, adev = 0.0f, var = 0.0f, skew = 0.0f, kurt = 0.0f,
          sens = 0.0f, ac1 = 0.0f;
    for (int i = 0; i < n; ++i) iw[i] = 1;
    kernel::moment1(std::span<const float>(w1 + r0, un), std::span<const int>(iw, un), n, cm, adev, cs, var, skew,
                    kurt, sens, ac1);
    int nmiss = 0, nuse = 0, npres = 0;
    float vmin = 0.0f;
    for (int i = 0; i < n; ++i) {
      const float v = f.X(r0 + i + 1, k);
      iw[i] = 0;
      w3[i] = 0.0f;
      if (v < 0.0f) {
        missyr[nmiss++] = first + i;
        continue;
      }
      vmin = npres++ == 0 ? v : std::min(vmin, v);
      if (w2[i] != 0.0f) {  // a curve of 0 gives no index
        iw[i] = 1;
        w3[i] = v / w2[i];
        ++nuse;
      }
    }
    if (nmiss == 0) continue;
    // A series without any value has nothing to scale a fill to: it stays missing.
    if (npres > 0) {
      bool scaled = false;
      if (nuse > 0) {
        kernel::moment1(std::span<const float>(w3, un), std::span<const int>(iw, un), n, sm, adev, ss, var, skew,
                        kurt, sens, ac1);
        // Without a spread of the indices or of the chronology (one value, or
        // all equal) the common signal cannot be scaled: the mean index stands
        // alone.
        scaled = ss > 0.0f && cs > 0.0f;
      }
      for (int m = 0; m < nmiss; ++m) {
        const int i = missyr[m] - first;
        const float index = scaled ? sm + ss * (w1[r0 + i] - cm) / cs : sm;
        float v = nuse > 0 ? index * w2[i] : vmin;
        // In an extreme year of the site the index can fall below 0 (and a
        // curve can dip below 0 at a series' end): a fill that would read as
        // missing again takes the narrowest ring measured in the series.
        if (!std::isfinite(v) || is_missing(v, f.trans)) v = vmin;
        f.X(r0 + i + 1, k) = v;
      }
    }
    // Present values are left as read: dividing and multiplying by the curve
    // would only add rounding.
    if (interactive() && plotsw == 0) plotsw = 1;
    if (plotsw == 1)
      gapplot_hook(&f.X(r0 + 1, k), w2, n, first, plot_ident(f.ids[k - 1]), plot_cap, plot_xlab, plot_ylab,
                   f.pltflag, nmiss, missyr.data(), plotsw);
  }
}

}  // namespace

Gapplot gapplot_hook = &noplot;

void fillin(float* x, int* iw, float* w1, float* w2, float* w3, int& nser, int* iyr, std::vector<std::string>& ids,
            int maxlen, int maxser) {
  if (nser < 1) return;
  if (nser > maxser || nser > kernel::maxser) too_big("number of series", nser, std::min(maxser, kernel::maxser));
  const int ld = maxser + 2;  // leading dimension of detail
  const kernel::MatView<int> IYR{iyr, ld, 10};
  const int fy = IYR(nser + 1, 1);
  Fill f{kernel::MatView<float>{x, maxlen, maxser},
         IYR,
         iw,
         w1,
         w2,
         w3,
         nser,
         maxlen,
         fy,
         IYR(nser + 1, 2) - fy + 1,
         options::table()[options::transform],
         driver::commands().pltflag,
         ids};
  check_years(f);
  int plotsw = options::table()[options::gapplot];

  // Step 0: the scratch file of the curves, made afresh.
  if (!kernel::uopen(luaux, "curves.dat", kernel::Open::fresh)) curves_fault("cannot make the");
  // Step 1: the curve of each series, passing over its gaps.
  series_curves(f, plotsw);
  kernel::uclose(luaux);
  // Step 2: the provisional site chronology; w1 then holds the stabilized chronology C.
  site_chronology(f);
  // Step 3: the fill, series by series with its curve read back.
  if (!kernel::uopen(luaux, "curves.dat", kernel::Open::old)) curves_fault("cannot open the");
  fill_series(f, plotsw);
  // Step 4: the scratch file goes.
  kernel::uclose(luaux, true);
}

}  // namespace series
