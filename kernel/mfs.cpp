// mfs, mfs1: five-number summary with Tukey's hinges.
#include "kernel/mfs.h"

#include <cassert>
#include <cstddef>

#include "kernel/consts.h"
#include "kernel/matview.h"

namespace kernel {

namespace {

// Summary of v(1..m), sorted ascending, v(i) at v[(i-1) stride] (column i of
// a one-row matrix with leading dimension stride); integer division throughout.
void summary(const float* v, int m, float& median, float& uhinge, float& lhinge, float& hspread,
             float& xmin, float& xmax, int stride = 1) {
  if (m < 1) {
    median = uhinge = lhinge = hspread = xmin = xmax = undefined;
    return;
  }
  const MatView<const float> row{v, stride, m};
  xmin = row(1, 1);
  xmax = row(1, m);
  const int h = m / 2;
  median = (row(1, m - h) + row(1, h + 1)) / 2.0f;
  const int d = (m + 1) / 2;  // values in each half (the middle one in both when m is odd)
  const int g = d / 2;
  lhinge = (row(1, d - g) + row(1, g + 1)) / 2.0f;
  uhinge = (row(1, m - g) + row(1, m - d + g + 1)) / 2.0f;
  hspread = uhinge - lhinge;
}

}  // namespace

void mfs_sorted(const float* x, int n, int stride, float& median, float& uhinge, float& lhinge, float& hspread,
                float& xmin, float& xmax) {
  summary(x, n, median, uhinge, lhinge, hspread, xmin, xmax, stride);
}

void mfs(std::span<float> x, int n, float& median, float& uhinge, float& lhinge, float& hspread,
         float& xmin, float& xmax) {
  assert(n <= static_cast<int>(x.size()));
  if (n > 0) qcksrt(n, x);
  summary(x.data(), n, median, uhinge, lhinge, hspread, xmin, xmax);
}

void mfs1(std::span<const float> x, std::span<float> work, std::span<const int> mask, int n, float& median, float& uhinge,
          float& lhinge, float& hspread, float& xmin, float& xmax) {
  assert(n <= static_cast<int>(x.size()) && n <= static_cast<int>(work.size()) &&
         n <= static_cast<int>(mask.size()));
  int m = 0;
  for (int i = 0; i < n; ++i)
    if (mask[i] > 0) work[m++] = x[i];
  if (m > 0) qcksrt(m, work);
  summary(work.data(), m, median, uhinge, lhinge, hspread, xmin, xmax);
}

}  // namespace kernel
