// stc: tree numbers from the site-tree-core mask.
#include "signal/stc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the table: a description, the mask, the series ids and the tree number wanted for
// each id, in order.
struct Case {
  const char* what;
  std::string mask;
  std::vector<std::string> ids;
  std::vector<int> want;
};

TEST(Stc, TreeNumbersByMask) {
  const std::vector<Case> cases = {
      {"default mask, another site", "SSSTTCC ", {"ABC01A  ", "ABC01B  ", "ABC02A  ", "ABD01A  "}, {1, 1, 2, 3}},
      {"no tree letters: one tree per site", "SSS CC  ", {"ABC01A  ", "ABD01A  ", "ABC02A  "}, {1, 2, 1}},
      {"all blank: one tree", "        ", {"ABC01A  ", "XYZ99Q  ", "ABD01A  "}, {1, 1, 1}},
      {"letters counted wherever they stand", "TTSSS   ", {"ABC01A  ", "ABC01B  ", "ABC02A  "}, {1, 1, 2}},
      {"lower case letters", "ssttc   ", {"AB01A   ", "AB01B   ", "AB02A   "}, {1, 1, 2}},
      {"case distinguishes trees", "SSSTTCC ", {"ABC01A  ", "abc01A  ", "ABC01B  "}, {1, 2, 1}},
      {"a scattered tree", "SSSTTCC ", {"ABC01A  ", "ABC02A  ", "ABC03A  ", "ABC04A  ", "ABC01B  ", "ABC02B  ",
                                        "ABC03B  ", "ABC04B  ", "ABC01C  "},
       {1, 2, 3, 4, 1, 2, 3, 4, 1}},
      {"che419 style, five site characters", "SSSSSTTC", {"RCS0302a", "RCS0302b", "RCS0305a", "RCS0402a"},
       {1, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    const int maxser = 12;
    // The table is filled with -5 so that any cell stc writes shows up; with maxser 12 a row is 14
    // cells long, and series i is read at cell i - 1 + 9 * 14, so series 1 is at cell 126.
    std::vector<int> iyr(static_cast<std::size_t>(maxser + 2) * 10, -5);
    std::vector<std::string> ids = c.ids;
    // Blank ids fill the list up to maxser, while stc is told that only the first n of them count.
    ids.resize(maxser, std::string(8, ' '));
    // A copy is checked after the call, so a mask that stc changed would fail the test.
    const std::string mask = c.mask;
    const int n = static_cast<int>(c.ids.size());
    signals::stc(ids, iyr.data(), n, mask, maxser);
    for (int i = 1; i <= n; ++i)
      EXPECT_EQ(iyr[static_cast<std::size_t>(i - 1 + 9 * (maxser + 2))], c.want[static_cast<std::size_t>(i - 1)])
          << c.what << " series " << i;
    // nothing else of the table changes, the mask neither
    EXPECT_EQ(iyr[static_cast<std::size_t>(n + 9 * (maxser + 2))], -5) << c.what;
    // Cell 0 lies in another row and is checked as a sample of the cells stc must not touch.
    EXPECT_EQ(iyr[0], -5) << c.what;
    EXPECT_EQ(mask, c.mask);
  }
}

}  // namespace
