// mndf and mndf1: the log level / log spread pairs of a series, by hand.
#include "detrend/mndf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Expected level and spread before taking logs; expect_pairs compares the stored values against
// their natural logs.
struct Pair {
  double level, spread;
};

// Requires the pair count m to match the expected list exactly, then checks only the first m
// entries, each within 1e-6.
void expect_pairs(const std::vector<float>& lvl, const std::vector<float>& spr, int m, const std::vector<Pair>& want) {
  ASSERT_EQ(m, static_cast<int>(want.size()));
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_NEAR(lvl[k], std::log(want[k].level), 1e-6) << "pair " << k + 1;
    EXPECT_NEAR(spr[k], std::log(want[k].spread), 1e-6) << "pair " << k + 1;
  }
}

}  // namespace

// Spread is the absolute difference of neighbours, e.g. |2.385 - 1.5| = 0.885, and is the same in
// both modes.
TEST(Mndf, LevelIsThePairMeanInMode1AndTheLaterValueInMode2) {
  const std::vector<float> x{2.385f, 1.5f, 3.25f, 0.75f};
  std::vector<float> lvl(4, -1), spr(4, -1);
  int m = -1;
  detrend::mndf(x, 4, m, lvl, spr, 1);
  expect_pairs(lvl, spr, m, {{(2.385 + 1.5) / 2, 0.885}, {(1.5 + 3.25) / 2, 1.75}, {(3.25 + 0.75) / 2, 2.5}});
  detrend::mndf(x, 4, m, lvl, spr, 2);
  expect_pairs(lvl, spr, m, {{1.5, 0.885}, {3.25, 1.75}, {0.75, 2.5}});
}

TEST(Mndf, PairsWithoutSpreadOrWithoutPositiveLevelAreLeftOutInOrder) {
  // pairs: (1.2,1.2) no spread; (1.2,-0.4) level -0.4 in mode 2, 0.4 in mode 1;
  // (-0.4,-2.6) no positive level; (-2.6,2.6) mean 0; (2.6,0.9) kept
  const std::vector<float> x{1.2f, 1.2f, -0.4f, -2.6f, 2.6f, 0.9f};
  std::vector<float> lvl(6), spr(6);
  int m = 0;
  // Mode 1 keeps (1.2,-0.4) with mean 0.4 and spread 1.6, and (2.6,0.9) with mean 1.75.
  detrend::mndf(x, 6, m, lvl, spr, 1);
  expect_pairs(lvl, spr, m, {{0.4, 1.6}, {1.75, 1.7}});
  // Mode 2 keeps (-2.6,2.6) because its later value, 2.6, is positive, giving spread 5.2.
  detrend::mndf(x, 6, m, lvl, spr, 2);
  expect_pairs(lvl, spr, m, {{2.6, 5.2}, {0.9, 1.7}});
}

TEST(Mndf, ShortSeriesGiveNoPairs) {
  const std::vector<float> x{2.385f};
  // The sentinel 7 shows that n below 2 leaves the arrays untouched while m still becomes 0.
  std::vector<float> lvl(1, 7), spr(1, 7);
  int m = -1;
  for (int n : {0, 1}) {
    detrend::mndf(x, n, m, lvl, spr, 2);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(lvl[0], 7.0f);  // nothing written
  }
}

TEST(Mndf1, UsesOnlyPairsWhoseYearsBothHaveDepth) {
  const std::vector<float> x{1.1f, 2.385f, 0.6f, 1.9f, 1.3f, 2.0f};
  const std::vector<int> depth{3, 2, 0, 4, 1, 5};
  std::vector<float> lvl(6), spr(6);
  int m = 0;
  detrend::mndf1(x, depth, 6, m, lvl, spr, 2);
  // pairs 2-3 and 3-4 touch the year without depth
  expect_pairs(lvl, spr, m, {{2.385, 1.285}, {1.3, 0.6}, {2.0, 0.7}});
  detrend::mndf1(x, depth, 6, m, lvl, spr, 1);
  // The same three pairs as above, with mean levels: (1.9+1.3)/2 = 1.6 and (1.3+2.0)/2 = 1.65.
  expect_pairs(lvl, spr, m, {{(1.1 + 2.385) / 2, 1.285}, {1.6, 0.6}, {1.65, 0.7}});
}
