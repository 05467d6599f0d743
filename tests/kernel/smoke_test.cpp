/*
 * Smoke test: after a reset the series store reads back one-based, column-major cells, and option
 * names index the shared icom table.
 */
#include <gtest/gtest.h>

#include "state/store.h"
#include "state/icommands.h"

TEST(Store, OneBasedColumnMajor) {
  auto& s = series::store();
  s.reset();
  s.xser(3, 2) = 2.385f;
  EXPECT_EQ(s.column(2)[2], 2.385f);
  // Cells never written since the reset read as -9.99.
  EXPECT_EQ(s.xser(1, 1501), -9.99f);
  s.detail(1502, series::cpa) = 7;
  EXPECT_EQ(s.detail_data()[1502 * 10 - 1], 7);
  auto& t = options::table();
  t[options::meanchron] = 2;
  EXPECT_EQ(t.icom[11], 2);
  t[options::bootspl] = 20;
  EXPECT_EQ(t.icom[3 * 30 + 11], 20);
}
