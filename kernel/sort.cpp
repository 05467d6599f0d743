// sort: heapsort ascending; rank: selection sort descending.
#include "kernel/xmean.h"

#include <algorithm>

#include "kernel/matview.h"

namespace kernel {

void sort(int n, std::span<float> x) {
  if (n < 2) return;  // the heap loop below ends only when ir falls to 1
  const VecView<float> at = vec(x);
  int l = n / 2 + 1, ir = n;
  for (;;) {
    float t;
    if (l > 1) {
      --l;
      t = at(l);
    } else {
      t = at(ir);
      at(ir) = at(1);
      if (--ir == 1) {
        at(1) = t;
        return;
      }
    }
    int i = l, j = 2 * l;
    while (j <= ir) {
      if (j < ir && at(j) < at(j + 1)) ++j;
      if (t < at(j)) {
        at(i) = at(j);
        i = j;
        j *= 2;
      } else {
        j = ir + 1;
      }
    }
    at(i) = t;
  }
}

void rank(std::span<float> x, int n, int nmax) {
  n = std::min(n, nmax);  // never past the declared size of x
  for (int i = 0; i < n; ++i) {
    int p = i;
    for (int k = i + 1; k < n; ++k)
      if (x[k] > x[p]) p = k;
    const float big = x[p];
    x[p] = x[i];
    x[i] = big;
  }
}

}  // namespace kernel
