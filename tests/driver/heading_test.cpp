/*
 * Checks that heading_text centres a title between runs of the fill character in a line of exactly
 * 80 columns.
 */
#include <gtest/gtest.h>

#include "driver/heading.h"

TEST(Heading, CentredInEightyColumns) {
  EXPECT_EQ(driver::heading_text("raw data statistical analyses", '='),
            "|======================== raw data statistical analyses =======================|");
  // Odd and even title lengths and an empty title must all pad to the full width.
  for (const char* t : {"a", "ab", "common period analysis", ""}) {
    EXPECT_EQ(driver::heading_text(t, '-').size(), 80u) << t;
  }
}
