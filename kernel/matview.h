// matview: 1-based, column-major views of a caller's matrix or vector, so index
// expressions read as the matrices are described: m(i, j) is row i, column j,
// stored at p[(i-1) + (j-1)*ld].  Bounds are asserted in debug builds.
#pragma once

#include <cassert>
#include <cstddef>
#include <type_traits>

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

// VecView: a 1-based view of n consecutive values, v(1) .. v(n); the
// parameter type of series and work arrays.  v.from(k) is the view that
// starts at element k (its element 1 is v(k)).
template <class T>
struct VecView {
  T* p = nullptr;
  int n = 0;  // elements addressable
  T& operator()(int i) const {
    assert(i >= 1 && i <= n);
    return p[i - 1];
  }
  int size() const { return n; }
  T* data() const { return p; }
  T* begin() const { return p; }
  T* end() const { return p + n; }
  VecView from(int k) const {
    assert(k >= 1 && k <= n + 1);
    return {p + (k - 1), n - (k - 1)};
  }
  VecView first(int m) const {
    assert(m >= 0 && m <= n);
    return {p, m};
  }
  operator VecView<const T>() const { return {p, n}; }
};

// A view of a whole std::vector (or std::array).
template <class C>
auto vec(C& c) {
  return VecView<std::remove_pointer_t<decltype(c.data())>>{c.data(), static_cast<int>(c.size())};
}

}  // namespace kernel
