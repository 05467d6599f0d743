// mfs: five-number summary (minimum, lower hinge, median, upper hinge,
// maximum, with the hinge spread) and the quicksort it rests on.
#pragma once

#include <span>

namespace kernel {

// Arrays are 0-based spans: x[0..n-1] holds x(1..n).

// qcksrt: sorts x(1..n) ascending in place (quicksort with a pseudo-random
//   pivot, straight insertion for parts of at most 7 values, no recursion).
void qcksrt(int n, std::span<float> x);

// mfs: summary of x(1..n) with Tukey's hinges.
// out: median, uhinge, lhinge, hspread (uhinge - lhinge), xmin, xmax.
// side effects: sorts x ascending in place.
// With n < 1 every result is kernel::undefined (-99) and x is not touched.
void mfs(std::span<float> x, int n, float& median, float& uhinge, float& lhinge, float& hspread,
         float& xmin, float& xmax);

// mfs_sorted: the summary of mfs for x(1..n) already sorted ascending, x(i)
//   at x[(i-1) stride]; x is only read.
void mfs_sorted(const float* x, int n, int stride, float& median, float& uhinge, float& lhinge, float& hspread,
                float& xmin, float& xmax);

// mfs1: the same summary over the values x(i) with mask(i) > 0.  They are
//   copied in order into work(1..m) (work holds n values) and work is sorted;
//   x and mask are not changed.  With no valid value every result is -99.
void mfs1(std::span<const float> x, std::span<float> work, std::span<const int> mask, int n, float& median, float& uhinge,
          float& lhinge, float& hspread, float& xmin, float& xmax);

}  // namespace kernel
