// stabbm and stabilize_chron: variance stabilization of a finished index
// chronology, by the effective number of series or by a spline of its spread.
#include <algorithm>
#include <cmath>

#include "chronology/steps.h"
#include "kernel/console.h"
#include "kernel/matview.h"
#include "kernel/stabit.h"

namespace chronology {

namespace {

template <class T>
kernel::VecView<T> view(std::span<T> s, int n) {
  return {s.data(), n};
}

}  // namespace

bool stabbm(std::span<const float> xs, std::span<const int> cnts, int first, int last, int n, int& ref1, int& ref2,
            float rbar, std::span<float> outs, std::span<float> neffs) {
  if (ref1 == 0 && ref2 == 0) {
    ref1 = first;
    ref2 = last;
  }
  if (n < 1) kernel::stop_after_pause("\n *** time series length .le. 0 in sbr stabbm ***\n");
  if (ref2 - ref1 + 1 < 1) kernel::stop_after_pause("\n *** reference period length .le. 0 in sbr stabbm ***\n");
  if (rbar < 0) return false;
  const auto x = view(xs, n);
  const auto cnt = view(cnts, n);
  const auto out = view(outs, n), neff = view(neffs, n);
  float sum = 0;
  int count = 0;
  for (int i = 1; i <= n; ++i)
    if (cnt(i) >= 1) {
      sum += x(i);
      ++count;
    }
  if (count == 0) return true;  // no year with series: nothing to weight
  const float m = sum / static_cast<float>(count);
  // y of every year with series, kept in out until the rescaling
  for (int i = 1; i <= n; ++i) {
    const int c = cnt(i);
    if (c < 1) {
      neff(i) = 0;
      continue;
    }
    const float ne = static_cast<float>(c) / (static_cast<float>(c - 1) * rbar + 1.0f);
    neff(i) = ne;
    out(i) = std::sqrt(ne) * (x(i) - m);
  }
  float sx = 0, sy = 0, mx = 0, my = 0;
  int k = 0;
  const int from = std::max(1, ref1 - first + 1);
  for (int i = from; i <= n; ++i)
    if (cnt(i) >= 1) {
      mx += x(i);
      my += out(i);
      ++k;
    }
  if (k > 0) {
    mx /= static_cast<float>(k);
    my /= static_cast<float>(k);
  }
  for (int i = from; i <= n; ++i)
    if (cnt(i) >= 1) {
      sx += (x(i) - mx) * (x(i) - mx);
      sy += (out(i) - my) * (out(i) - my);
    }
  // Without spread in the reference years there is nothing to rescale by:
  // the chronology stays as it was rather than turn into NaN.
  if (k < 2 || !(sy > 0)) {
    for (int i = 1; i <= n; ++i)
      if (cnt(i) >= 1) out(i) = x(i);
    return true;
  }
  sx = std::sqrt(sx / static_cast<float>(k - 1));
  sy = std::sqrt(sy / static_cast<float>(k - 1));
  for (int i = 1; i <= n; ++i)
    if (cnt(i) >= 1) out(i) = (out(i) - my) / sy * sx + mx;
  return true;
}

int stabilize_chron(int code, std::span<float> chron, std::span<const int> depth, std::span<float> w8,
                    std::span<float> w9, int first, int nyrs, float rbar, bool& singular) {
  int stiff = code;
  singular = false;
  if (rbar_weighted(code)) {
    if (rbar >= 0) {
      int ref1 = first, ref2 = first + nyrs - 1;
      stabbm(w8, depth, first, first + nyrs - 1, nyrs, ref1, ref2, rbar, chron, w9);
    }
  } else {
    singular = kernel::stabit1(w8, w9, chron, depth, nyrs, stiff, static_cast<int>(chron.size())) ==
               kernel::SplineStatus::singular;
  }
  return stiff;
}

}  // namespace chronology
