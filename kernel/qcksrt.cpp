// qcksrt: quicksort with a pseudo-random pivot and an explicit stack.
#include <array>
#include <cassert>

#include "kernel/console.h"
#include "kernel/matview.h"
#include "kernel/mfs.h"

namespace kernel {

namespace {
constexpr int insertion_max = 7;  // parts with r - l below this are sorted by straight insertion
constexpr int nstack = 10000;     // stack entries, two per pending part
// Pivot generator: f = (211 f + 1663) mod 7875, scaled by 1/7875 rounded.
constexpr int pivot_a = 211, pivot_c = 1663, pivot_m = 7875;
constexpr float pivot_scale = 0.00012698413f;
}  // namespace

void qcksrt(int n, std::span<float> x) {
  const VecView<float> at = vec(x);
  assert(n <= static_cast<int>(x.size()));
  std::array<int, nstack> stack;
  int jstack = 0;
  int l = 1, r = n;
  int f = 0;
  for (;;) {
    if (r - l < insertion_max) {
      for (int j = l + 1; j <= r; ++j) {
        const float a = at(j);
        int i = j - 1;
        // Values left of the part are never larger than those in it, so the
        // scan stops at the part's start in effect.
        for (; i >= 1 && at(i) > a; --i) at(i + 1) = at(i);
        at(i + 1) = a;
      }
      if (jstack == 0) return;
      r = stack[jstack - 1];
      l = stack[jstack - 2];
      jstack -= 2;
      continue;
    }
    f = (pivot_a * f + pivot_c) % pivot_m;
    int q = l + static_cast<int>(static_cast<float>(f) * pivot_scale * static_cast<float>(r - l + 1));
    if (q > r) q = r;  // cannot happen with the rounded scale; keeps the index inside the part
    const float a = at(q);
    at(q) = at(l);
    int i = l, j = r;
    for (;;) {
      while (j >= 1 && a < at(j)) --j;
      if (j <= i) {
        at(i) = a;
        break;
      }
      at(i) = at(j);
      ++i;
      while (i <= n && a > at(i)) ++i;
      if (j <= i) {
        at(j) = a;
        i = j;
        break;
      }
      at(j) = at(i);
      --j;
    }
    // Push the larger part, go on with the smaller one: the stack never holds
    // more than 2 log2(n) entries.
    if (jstack + 2 > nstack) stop_after_pause("nstack must be made larger.");
    jstack += 2;
    if (r - i >= i - l) {
      stack[jstack - 1] = r;
      stack[jstack - 2] = i + 1;
      r = i - 1;
    } else {
      stack[jstack - 1] = i - 1;
      stack[jstack - 2] = l;
      l = i + 1;
    }
  }
}

}  // namespace kernel
