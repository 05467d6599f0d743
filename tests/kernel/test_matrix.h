// test_matrix: a small column-major matrix for the linear-algebra tests, with
// 1-based access as the routines index it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace testing_support {

struct TestMat {
  int n, ld;  // order and leading dimension
  std::vector<float> a;
  TestMat(int n_, int ld_) : n(n_), ld(ld_), a(static_cast<std::size_t>(ld_) * n_, 0.0f) {}
  // An n×n matrix given row by row.
  TestMat(int n_, std::initializer_list<float> by_rows) : TestMat(n_, n_) {
    auto it = by_rows.begin();
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) (*this)(i, j) = *it++;
  }
  float& operator()(int i, int j) { return a[(i - 1) + static_cast<std::size_t>(j - 1) * ld]; }
};

}  // namespace testing_support
