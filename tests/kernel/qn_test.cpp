#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kernel/qn.h"
#include "kernel/units.h"

namespace {

// Small-sample factor as tabulated for Qn.
float factor(int n) {
  switch (n) {
    case 2: return 0.399f;
    case 3: return 0.994f;
    case 4: return 0.512f;
    case 5: return 0.844f;
    case 6: return 0.611f;
    case 7: return 0.857f;
    case 8: return 0.669f;
    case 9: return 0.872f;
    default: return n % 2 ? n / (n + 1.4f) : n / (n + 3.8f);
  }
}

// The definition itself: every pairwise distance formed, the k-th smallest taken.
float qn_brute(const std::vector<float>& x) {
  int n = static_cast<int>(x.size());
  std::vector<float> d;
  d.reserve(static_cast<std::size_t>(n) * (n - 1) / 2);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) d.push_back(std::fabs(x[i] - x[j]));
  int h = n / 2 + 1;
  int k = h * (h - 1) / 2;
  std::nth_element(d.begin(), d.begin() + (k - 1), d.end());
  return (2.2219f * factor(n)) * d[k - 1];
}

std::vector<float> draw(std::mt19937& gen, int n, bool ties) {
  std::vector<float> x(n);
  std::normal_distribution<float> normal(2.385f, 1.7f);
  std::uniform_int_distribution<int> small(0, 6);
  for (auto& v : x) v = ties ? 0.25f * small(gen) : normal(gen);
  return x;
}

}  // namespace

TEST(Qn, SmallSamplesAsDefined) {
  struct Case {
    std::vector<float> x;
    float want;
  };
  const Case cases[] = {
      // n = 2: D = |x1 - x2|
      {{2.385f, -1.25f}, (2.2219f * 0.399f) * 3.635f},
      // 1..10: h = 6, k = 15; nine distances of 1, then 2
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, (2.2219f * (10.0f / 13.8f)) * 2.0f},
      // 1..11: h = 6, k = 15; ten distances of 1, then 2
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, (2.2219f * (11.0f / 12.4f)) * 2.0f},
      // all equal
      {{2.385f, 2.385f, 2.385f, 2.385f, 2.385f}, 0.0f},
      // one gross outlier does not move it: n = 5, h = 3, k = 3; distances 1,1,2,... 
      {{1, 2, 3, 1000, 2.5f}, (2.2219f * 0.844f) * 1.0f},
  };
  for (const auto& c : cases) {
    std::vector<float> x = c.x;
    EXPECT_FLOAT_EQ(kernel::qn(x, static_cast<int>(x.size())), c.want) << "n = " << x.size();
    EXPECT_EQ(x, c.x);
  }
}

TEST(Qn, MatchesAllPairwiseDistancesForRandomSamplesFrom2To60) {
  std::mt19937 gen(2385);
  std::uniform_int_distribution<int> size(2, 60);
  for (int trial = 0; trial < 400; ++trial) {
    int n = trial < 59 ? trial + 2 : size(gen);  // every n once, then random ones
    bool ties = trial % 3 == 2;
    std::vector<float> x = draw(gen, n, ties);
    const std::vector<float> before = x;
    // exact: the selection picks one of the same float differences
    ASSERT_EQ(kernel::qn(x, n), qn_brute(x)) << "n = " << n << " ties " << ties;
    ASSERT_EQ(x, before);
  }
}

TEST(Qn, LongSeriesMatchBruteForce) {
  std::mt19937 gen(1700);
  for (int n : {61, 200, 999, 5000}) {
    std::vector<float> x = draw(gen, n, n == 999);
    EXPECT_EQ(kernel::qn(x, n), qn_brute(x)) << "n = " << n;
  }
}

TEST(Qn, DoesNotDependOnOrder) {
  std::mt19937 gen(77);
  std::vector<float> x = draw(gen, 37, false);
  float first = kernel::qn(x, 37);
  for (int i = 0; i < 5; ++i) {
    std::shuffle(x.begin(), x.end(), gen);
    EXPECT_EQ(kernel::qn(x, 37), first);
  }
  std::sort(x.rbegin(), x.rend());
  EXPECT_EQ(kernel::qn(x, 37), first);
}

TEST(Qn, UsesOnlyTheFirstNValues) {
  std::vector<float> x = {3.5f, 1.25f, 2.0f, 9.75f, -100.0f, 500.0f};
  EXPECT_EQ(kernel::qn(x, 4), qn_brute({3.5f, 1.25f, 2.0f, 9.75f}));
}

TEST(Qn, FewerThanTwoValuesGiveZero) {
  std::vector<float> x = {2.385f};
  EXPECT_EQ(kernel::qn(x, 1), 0.0f);
  EXPECT_EQ(kernel::qn(x, 0), 0.0f);
}

TEST(Whimed, WeightedHighMedian) {
  struct Case {
    std::vector<float> a;
    std::vector<int> w;
    float want;
  };
  const Case cases[] = {
      {{1, 2, 3}, {1, 1, 5}, 3.0f},
      {{1, 2, 3}, {3, 1, 1}, 1.0f},
      {{3, 1, 2}, {5, 1, 1}, 3.0f},  // order of the input does not matter
      {{1, 2, 3, 4}, {1, 1, 1, 1}, 3.0f},  // high median: weight below 2 must exceed half
      {{2.385f}, {4}, 2.385f},
      {{5, 5, 1, 9}, {1, 1, 1, 1}, 5.0f},
      {{0.5f, 7.25f, -3, 4}, {2, 1, 2, 3}, 4.0f},  // weight up to 0.5 is 4 of 8, up to 4 is 7
  };
  for (const auto& c : cases) {
    std::vector<float> a = c.a;
    std::vector<int> w = c.w;
    EXPECT_EQ(kernel::whimed(a, w, static_cast<int>(a.size())), c.want);
  }
}

TEST(Whimed, MatchesExpandedMedianForRandomWeights) {
  std::mt19937 gen(9);
  std::uniform_int_distribution<int> wt(1, 9), size(1, 40);
  for (int trial = 0; trial < 200; ++trial) {
    int n = size(gen);
    std::vector<float> a = draw(gen, n, trial % 2 == 0);
    std::vector<int> w(n);
    for (auto& v : w) v = wt(gen);
    // expand every value by its weight; the high median is the value at
    // place floor(W/2) + 1 of the expanded sorted list
    std::vector<float> expanded;
    for (int i = 0; i < n; ++i) expanded.insert(expanded.end(), w[i], a[i]);
    std::sort(expanded.begin(), expanded.end());
    float want = expanded[expanded.size() / 2];
    ASSERT_EQ(kernel::whimed(a, w, n), want) << "trial " << trial;
  }
}

TEST(Pull, EveryPlaceMatchesAFullSort) {
  std::mt19937 gen(31);
  for (int n : {1, 2, 3, 8, 33, 100}) {
    for (bool ties : {false, true}) {
      std::vector<float> a = draw(gen, n, ties);
      const std::vector<float> before = a;
      std::vector<float> sorted = a;
      std::sort(sorted.begin(), sorted.end());
      for (int k = 1; k <= n; ++k) ASSERT_EQ(kernel::pull(a, n, k), sorted[k - 1]) << "n " << n << " k " << k;
      ASSERT_EQ(a, before);
    }
  }
}

TEST(Sortq, SortsACopyAndLeavesTheInput) {
  std::mt19937 gen(5);
  for (int n : {0, 1, 2, 3, 7, 64, 1000, 5000}) {
    for (bool ties : {false, true}) {
      std::vector<float> a = draw(gen, n, ties);
      const std::vector<float> before = a;
      std::vector<float> b(n + 2, -9.99f);
      kernel::sortq(a, n, b);
      std::vector<float> want = a;
      std::sort(want.begin(), want.end());
      ASSERT_EQ(std::vector<float>(b.begin(), b.begin() + n), want) << "n " << n;
      ASSERT_EQ(b[n], -9.99f);  // nothing written past n
      ASSERT_EQ(a, before);
    }
  }
  // already sorted and reversed input (the middle pivot keeps them cheap)
  std::vector<float> up(5000), b(5000);
  for (int i = 0; i < 5000; ++i) up[i] = 0.5f * i;
  kernel::sortq(up, 5000, b);
  EXPECT_EQ(b, up);
  std::vector<float> down(up.rbegin(), up.rend());
  kernel::sortq(down, 5000, b);
  EXPECT_EQ(b, up);
}

TEST(QnDeathTest, MoreValuesThanTheWorkSpaceStop) {
  std::vector<float> x(5001, 2.385f);
  x[7] = 1.0f;
  // the console message goes to standard output: send it where the death test looks
  auto to_stderr = [] { kernel::set_console(nullptr, stderr); };
  EXPECT_EXIT((to_stderr(), kernel::qn(x, 5001)), testing::ExitedWithCode(1), "qn: 5001 values exceed the room of 5000");
  EXPECT_EXIT((to_stderr(), kernel::pull(x, 3, 4)), testing::ExitedWithCode(1), "pull: place 4 outside 1..3");
  std::vector<float> b(10);
  EXPECT_EXIT((to_stderr(), kernel::sortq(x, 11, b)), testing::ExitedWithCode(1),
              "sortq: 11 sorted values exceed the room of 10");
}
