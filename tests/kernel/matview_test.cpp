// The 1-based views address the element the index names, and a sub-view
// starting at k renumbers from k.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "kernel/matview.h"

TEST(Views, OneBasedIndexAndSubViews) {
  std::vector<float> x{10, 20, 30, 40, 50};
  auto v = kernel::vec(x);
  EXPECT_EQ(v.size(), 5);
  EXPECT_EQ(v(1), 10);
  EXPECT_EQ(v(5), 50);
  auto tail = v.from(3);
  EXPECT_EQ(tail.size(), 3);
  EXPECT_EQ(tail(1), 30);
  tail(2) = 41;
  EXPECT_EQ(x[3], 41);
  EXPECT_EQ(v.first(2).size(), 2);
  EXPECT_EQ(v.from(6).size(), 0);  // the empty view past the end
  float sum = 0;
  for (float e : v.first(2)) sum += e;
  EXPECT_EQ(sum, 30);
  kernel::VecView<const float> c = v;
  EXPECT_EQ(c(4), 41);

  std::array<int, 6> m{1, 2, 3, 4, 5, 6};  // 2 rows by 3 columns, column by column
  kernel::MatView<int> mv{m.data(), 2, 3};
  EXPECT_EQ(mv(2, 1), 2);
  EXPECT_EQ(mv(1, 3), 5);
}
