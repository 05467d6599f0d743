/*
 * Checks kernel::mfs, which sorts its values in place and reports the median, upper and lower
 * hinges, hinge spread, minimum and maximum, and its masked twin mfs1, which summarizes only
 * positions with a positive mask and sorts them into a separate work array. Results are compared
 * exactly with hand-worked cases and with a brute-force summary built by counting rather than
 * sorting. kernel::qcksrt is checked on its own: every order of short arrays, long arrays of
 * several shapes, and values past its count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "kernel/consts.h"
#include "kernel/mfs.h"

namespace {

// Fields follow the argument order of mfs and mfs1, so the brace-initialized expectations read
// median, uhinge, lhinge, hspread, xmin, xmax.
struct Summary {
  float median, uhinge, lhinge, hspread, xmin, xmax;
};

Summary run_mfs(std::vector<float>& x) {
  Summary s{};
  kernel::mfs(x, static_cast<int>(x.size()), s.median, s.uhinge, s.lhinge, s.hspread,
              s.xmin, s.xmax);
  return s;
}

Summary run_mfs1(const std::vector<float>& x, std::vector<float>& work, const std::vector<int>& mask) {
  Summary s{};
  kernel::mfs1(x, work, mask, static_cast<int>(x.size()), s.median,
               s.uhinge, s.lhinge, s.hspread, s.xmin, s.xmax);
  return s;
}

// Exact float equality: expected medians are half-sums of two sample values, formed the same way
// by brute_summary.
void expect_summary(const Summary& got, const Summary& want) {
  EXPECT_EQ(got.median, want.median);
  EXPECT_EQ(got.uhinge, want.uhinge);
  EXPECT_EQ(got.lhinge, want.lhinge);
  EXPECT_EQ(got.hspread, want.hspread);
  EXPECT_EQ(got.xmin, want.xmin);
  EXPECT_EQ(got.xmax, want.xmax);
}

bool ascending(const std::vector<float>& x) { return std::is_sorted(x.begin(), x.end()); }

TEST(Mfs, WorkedCases) {
  struct Case {
    std::vector<float> x;
    Summary want;  // median, uhinge, lhinge, hspread, min, max
  };
  // Ten values 1..10: median (5 + 6) / 2 = 5.5, lower half 1..5 gives hinge 3, upper half 6..10
  // gives 8, spread 5. Nine values 1..9: median 5, and the middle value sits in both halves, so
  // the hinges are 3 and 7.
  const std::vector<Case> cases = {
      {{7, 3, 10, 1, 5, 9, 2, 8, 4, 6}, {5.5f, 8, 3, 5, 1, 10}},
      {{9, 1, 8, 2, 7, 3, 6, 4, 5}, {5, 7, 3, 4, 1, 9}},
      {{4, 1, 3, 2}, {2.5f, 3.5f, 1.5f, 2, 1, 4}},
      {{2, 1}, {1.5f, 2, 1, 1, 1, 2}},
      {{2.385f}, {2.385f, 2.385f, 2.385f, 0, 2.385f, 2.385f}},
  };
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.x.size());
    auto sorted = c.x;
    std::sort(sorted.begin(), sorted.end());
    expect_summary(run_mfs(c.x), c.want);
    EXPECT_EQ(c.x, sorted);
  }
}

TEST(Mfs, MaskedTwinLeavesInputsAlone) {
  const std::vector<float> x = {5, 1, 9, 3};
  const std::vector<int> mask = {1, 1, 0, 1};
  std::vector<float> work(4, -1.0f);
  // The mask keeps 5, 1 and 3 and drops 9: sorted 1, 3, 5 gives median 3, halves {1, 3} and {3,
  // 5}, hinges 2 and 4, spread 2.
  expect_summary(run_mfs1(x, work, mask), {3, 4, 2, 2, 1, 5});
  EXPECT_EQ(x, (std::vector<float>{5, 1, 9, 3}));
  EXPECT_EQ(mask, (std::vector<int>{1, 1, 0, 1}));
  EXPECT_EQ((std::vector<float>(work.begin(), work.begin() + 3)), (std::vector<float>{1, 3, 5}));
}

TEST(Mfs, NoValueGivesUndefined) {
  const float u = kernel::undefined;
  std::vector<float> none;
  expect_summary(run_mfs(none), {u, u, u, u, u, u});
  std::vector<float> x = {2.0f, 3.0f}, work(2);
  // A zero and a negative mask entry both exclude their value, so nothing is left.
  expect_summary(run_mfs1(x, work, {0, -1}), {u, u, u, u, u, u});
}

// Brute force: the k-th smallest value found by counting, with no sort.
float kth(const std::vector<float>& v, int k) {
  // c is the k-th smallest when fewer than k values lie below it and at least k lie at or below
  // it; for {2, 2, 5} and k = 2 the first 2 gives below 0 and upto 2.
  for (float c : v) {
    const auto below = std::count_if(v.begin(), v.end(), [c](float t) { return t < c; });
    const auto upto = std::count_if(v.begin(), v.end(), [c](float t) { return t <= c; });
    if (below < k && k <= upto) return c;
  }
  ADD_FAILURE() << "no k-th value";
  return 0;
}

// Median of a list by the count of values on either side.
float median_of(const std::vector<float>& v) {
  const int m = static_cast<int>(v.size());
  // Odd m gives the same rank twice (m = 5: ranks 3 and 3); even m gives the two middle ranks (m =
  // 4: ranks 2 and 3).
  return (kth(v, (m + 1) / 2) + kth(v, m / 2 + 1)) / 2.0f;
}

// Tukey's hinges: medians of the lower and upper halves, the middle value in
// both halves when the count is odd.
Summary brute_summary(const std::vector<float>& v) {
  const int m = static_cast<int>(v.size());
  // For m = 5 half is 3, so lower takes ranks 1..3 and upper ranks 3..5, sharing the median.
  const int half = (m + 1) / 2;
  std::vector<float> lower, upper;
  for (int k = 1; k <= half; ++k) lower.push_back(kth(v, k));
  for (int k = m - half + 1; k <= m; ++k) upper.push_back(kth(v, k));
  Summary s{};
  s.median = median_of(v);
  s.lhinge = median_of(lower);
  s.uhinge = median_of(upper);
  s.hspread = s.uhinge - s.lhinge;
  s.xmin = kth(v, 1);
  s.xmax = kth(v, m);
  return s;
}

TEST(Mfs, AgreesWithBruteForceOnRandomSamples) {
  std::mt19937 gen(533);
  std::uniform_int_distribution<int> coarse(0, 6);          // many ties
  std::uniform_real_distribution<float> fine(-3.0f, 7.5f);  // hardly any
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 31, 100, 257}) {
    for (int rep = 0; rep < 6; ++rep) {
      std::vector<float> x(n);
      for (auto& v : x) v = rep % 2 ? static_cast<float>(coarse(gen)) * 0.25f : fine(gen);
      SCOPED_TRACE(testing::Message() << "n " << n << " rep " << rep);
      const Summary want = brute_summary(x);
      auto y = x;
      expect_summary(run_mfs(y), want);
      EXPECT_TRUE(ascending(y));
      EXPECT_TRUE(std::is_permutation(y.begin(), y.end(), x.begin()));

      // The masked twin over a random subset equals mfs of that subset.
      std::vector<int> mask(n);
      std::vector<float> subset, work(n);
      std::bernoulli_distribution keep(0.6);
      for (int i = 0; i < n; ++i) {
        // Position 0 is always kept so the subset is never empty; kth on an empty list would
        // report a failure.
        mask[i] = (keep(gen) || i == 0) ? 1 : 0;
        if (mask[i] > 0) subset.push_back(x[i]);
      }
      expect_summary(run_mfs1(x, work, mask), brute_summary(subset));
    }
  }
}

TEST(Qcksrt, EveryOrderOfUpToSevenValues) {
  // Short arrays go through straight insertion only: every permutation,
  // with and without ties.
  for (int n = 0; n <= 7; ++n) {
    for (bool ties : {false, true}) {
      std::vector<float> base(n);
      // With ties the base is 0, 0, 1, 1, 2, ...; because it starts sorted, next_permutation
      // visits each distinct arrangement once.
      for (int i = 0; i < n; ++i) base[i] = ties ? static_cast<float>(i / 2) : 0.5f + i;
      std::vector<float> perm = base;
      do {
        auto y = perm;
        kernel::qcksrt(n, y);
        ASSERT_EQ(y, base) << "n " << n;
      } while (std::next_permutation(perm.begin(), perm.end()));
    }
  }
}

TEST(Qcksrt, LongArraysOfEveryShape) {
  // Random, with ties, sorted, reversed, constant, organ pipe: the result is
  // the sorted permutation of the input.
  std::mt19937 gen(1500);
  std::uniform_real_distribution<float> fine(0.0f, 3.0f);
  std::uniform_int_distribution<int> coarse(0, 9);
  for (int n : {8, 9, 15, 64, 1000, 5000}) {
    std::vector<std::vector<float>> shapes(6, std::vector<float>(n));
    for (int i = 0; i < n; ++i) {
      shapes[0][i] = fine(gen);
      shapes[1][i] = static_cast<float>(coarse(gen));
      shapes[2][i] = static_cast<float>(i);
      shapes[3][i] = static_cast<float>(n - i);
      shapes[4][i] = 2.385f;
      shapes[5][i] = static_cast<float>(std::min(i, n - i));
    }
    for (std::size_t s = 0; s < shapes.size(); ++s) {
      auto want = shapes[s];
      std::sort(want.begin(), want.end());
      auto y = shapes[s];
      kernel::qcksrt(n, y);
      EXPECT_EQ(y, want) << "n " << n << " shape " << s;
    }
  }
}

TEST(Qcksrt, TouchesOnlyItsValues) {
  // Values behind x(n), smaller or larger, are neither moved nor mixed in.
  std::vector<float> x = {5, 4, 3, 2, 1, 9, 8, 7, 6, 0.5f, 100, -100};
  // Only the first ten entries are sorted; 100 and -100 behind them stay where they are.
  kernel::qcksrt(10, x);
  EXPECT_EQ(x, (std::vector<float>{0.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100, -100}));
}

}  // namespace
