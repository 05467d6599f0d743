#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>

#include "kernel/random.h"

namespace {

void set_seeds(int a, int b, int c) { kernel::rand_state().seeds = {a, b, c}; }

// One generator step worked out in 64-bit integers and double precision.
struct Expected {
  std::int64_t s1, s2, s3;
  double u;
};
Expected next_by_hand(std::int64_t s1, std::int64_t s2, std::int64_t s3) {
  auto md = [](std::int64_t v, std::int64_t m) { return ((v % m) + m) % m; };
  Expected e{md(171 * s1, 30269), md(172 * s2, 30307), md(170 * s3, 30323), 0.0};
  double sum = e.s1 / 30269.0 + e.s2 / 30307.0 + e.s3 / 30323.0;
  e.u = sum - std::floor(sum);
  return e;
}

}  // namespace

TEST(Random, ChronologySeedsGiveThePublishedStart) {
  set_seeds(12848, 13079, 22085);
  float u1 = kernel::random(2.385f);
  EXPECT_EQ(kernel::rand_state().seeds[0], 17640);
  EXPECT_EQ(kernel::rand_state().seeds[1], 6870);
  EXPECT_EQ(kernel::rand_state().seeds[2], 24721);
  EXPECT_NEAR(u1, 0.62471f, 5e-6f);
  EXPECT_NEAR(kernel::random(), 0.23692f, 5e-6f);
  EXPECT_NEAR(kernel::random(), 0.90907f, 5e-6f);
}

TEST(Random, ResettingTheSeedsRepeatsTheSequence) {
  float first[50], again[50];
  set_seeds(12848, 13079, 22085);
  for (float& u : first) u = kernel::random();
  set_seeds(12848, 13079, 22085);
  for (float& u : again) u = kernel::random();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(first[i], again[i]) << "draw " << i;
  // another start gives another sequence
  set_seeds(1, 2, 3);
  int same = 0;
  for (float u : first) same += kernel::random() == u;
  EXPECT_LT(same, 3);
}

TEST(Random, SeedsFollowTheThreeCongruencesAndUIsTheirFractionalSum) {
  struct Case {
    int s1, s2, s3;
  };
  // ordinary seeds, seeds at the top of their ranges, and negative seeds
  // (remainder with the sign of the product, then lifted by the modulus)
  const Case cases[] = {{12848, 13079, 22085}, {30268, 30306, 30322}, {-1, -2, -3}, {-30000, 5, -12345}, {7, 11, 13}};
  for (const auto& c : cases) {
    set_seeds(c.s1, c.s2, c.s3);
    std::int64_t s1 = c.s1, s2 = c.s2, s3 = c.s3;
    for (int draw = 0; draw < 200; ++draw) {
      Expected e = next_by_hand(s1, s2, s3);
      float u = kernel::random();
      const auto& s = kernel::rand_state().seeds;
      ASSERT_EQ(s[0], e.s1);
      ASSERT_EQ(s[1], e.s2);
      ASSERT_EQ(s[2], e.s3);
      // three single-precision quotients and two sums of values below 3 stay
      // within a few units of 2^-22 of the exact sum (compared around the circle,
      // as a sum next to an integer may round across it)
      double gap = std::fabs(u - e.u);
      ASSERT_LT(std::min(gap, 1.0 - gap), 1e-6) << "seeds " << c.s1 << " draw " << draw;
      s1 = e.s1;
      s2 = e.s2;
      s3 = e.s3;
    }
  }
}

TEST(Random, ZeroSeedsStayZero) {
  kernel::rand_state().reset();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kernel::random(), 0.0f);
  EXPECT_EQ(kernel::rand_state().seeds, (std::array<int, 3>{0, 0, 0}));
  // one seed at 0 stays 0 while the others move
  set_seeds(0, 13079, 22085);
  kernel::random();
  EXPECT_EQ(kernel::rand_state().seeds[0], 0);
  EXPECT_EQ(kernel::rand_state().seeds[1], 6870);
}

TEST(Random, DrawsLieInTheUnitIntervalAndCoverEveryResampleIndex) {
  set_seeds(12848, 13079, 22085);
  constexpr int n = 17;
  int hits[n + 1] = {};
  double sum = 0.0;
  constexpr int draws = 100000;
  for (int d = 0; d < draws; ++d) {
    float u = kernel::random();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    sum += u;
    int index = static_cast<int>(static_cast<float>(n) * u) + 1;
    ASSERT_GE(index, 1);
    ASSERT_LE(index, n);
    ++hits[index];
  }
  // mean of uniform draws: 0.5 with standard error 1/sqrt(12 * draws) ~ 0.0009
  EXPECT_NEAR(sum / draws, 0.5, 0.004);
  // each index about draws/n = 5882 times, standard deviation ~ 74
  for (int i = 1; i <= n; ++i) EXPECT_NEAR(hits[i], draws / n, 400) << "index " << i;
}
