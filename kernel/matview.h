// matview: 1-based, column-major views of a caller's matrix or vector, so index
// expressions read as the matrices are described: m(i, j) is row i, column j,
// stored at p[(i-1) + (j-1)*ld].  Bounds are asserted in debug builds.
#pragma once

#include <cassert>
#include <cstddef>

namespace kernel {

template <class T>
struct MatView {
  T* p;
  int ld;    // leading dimension (rows as stored)
  int cols;  // columns addressable
  T& operator()(int i, int j) const {
    assert(i >= 1 && i <= ld && j >= 1 && j <= cols);
    return p[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ld)];
  }
  // A view that writes may be read through a read-only one.
  operator MatView<const T>() const { return {p, ld, cols}; }
};

template <class T>
struct VecView {
  T* p;
  int n;  // elements addressable
  T& operator()(int i) const {
    assert(i >= 1 && i <= n);
    return p[i - 1];
  }
};

}  // namespace kernel
