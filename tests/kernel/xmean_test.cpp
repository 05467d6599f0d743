/*
 * Checks the kernel's mean, sort and rank helpers against hand-made tables and against std::sort
 * on random arrays. xmean sums the values in order in single precision and divides by n. With n of
 * zero it prints a console message, waits for one typed RETURN and exits with code 1. sort orders
 * values ascending in place. rank orders the first n values descending, never going past the size
 * given as its third argument.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "kernel/xmean.h"
#include "kernel/units.h"

namespace {

TEST(Xmean, Cases) {
  struct Case {
    std::vector<float> x;
    float want;
  };
  const std::vector<Case> cases = {
      {{1, 2, 3, 4}, 2.5f},
      {{2.385f}, 2.385f},
      {{-1.5f, 0.25f, 4.0f}, 2.75f / 3.0f},
  };
  for (const auto& c : cases) {
    float mean = -1;
    kernel::xmean(c.x, static_cast<int>(c.x.size()), mean);
    EXPECT_FLOAT_EQ(mean, c.want);
  }
}

TEST(Xmean, SumsInOrderInSinglePrecision) {
  // 1e8 + 1 + 1 - 1e8: in order and in single precision the ones are lost.
  const std::vector<float> x = {1e8f, 1.0f, 1.0f, -1e8f};
  float mean = -1;
  kernel::xmean(x, 4, mean);
  EXPECT_EQ(mean, 0.0f);
}

TEST(XmeanDeathTest, NoValueStops) {
  // Console output to stderr, where the death test reads it; one RETURN typed.
  static char typed[] = "\n";
  // fmemopen reads the single newline byte of typed and leaves out its terminating null.
  auto console = [] { kernel::set_console(fmemopen(typed, 1, "r"), stderr); };
  const float x = 1;
  float mean = 0;
  // The anchored pattern must match the whole stderr output: a blank line, the message, then the
  // blank pause line.
  EXPECT_EXIT((console(), kernel::xmean(std::span<const float>(&x, 1), 0, mean)),
              testing::ExitedWithCode(1), "^\n error in xmean: n=0\n \n$");
}

TEST(Sort, Cases) {
  struct Case {
    std::vector<float> x, want;
  };
  const std::vector<Case> cases = {
      {{3, 1, 2}, {1, 2, 3}},
      {{2.5f, 1.5f}, {1.5f, 2.5f}},
      {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
      {{2, 2, 1, 2, 1}, {1, 1, 2, 2, 2}},
      {{2.385f}, {2.385f}},
      {{}, {}},
  };
  for (auto c : cases) {
    kernel::sort(static_cast<int>(c.x.size()), c.x);
    EXPECT_EQ(c.x, c.want);
  }
}

TEST(Sort, RandomArraysWithTies) {
  std::mt19937 gen(626);
  // Steps of 0.5 over thirteen values force many ties, and the fixed seed repeats the same arrays
  // on each run.
  std::uniform_int_distribution<int> coarse(0, 12);
  for (int n : {2, 3, 7, 8, 33, 1000, 5000}) {
    std::vector<float> x(n);
    for (auto& v : x) v = 0.5f * static_cast<float>(coarse(gen));
    auto want = x;
    std::sort(want.begin(), want.end());
    kernel::sort(n, x);
    EXPECT_EQ(x, want) << "n " << n;
  }
}

TEST(Rank, Cases) {
  struct Case {
    std::vector<float> x;
    int n;
    std::vector<float> want;
  };
  const std::vector<Case> cases = {
      {{1, 3, 2, 3}, 4, {3, 3, 2, 1}},
      {{1, 3, 2, 3}, 0, {1, 3, 2, 3}},
      {{1, 3, 2, 3}, 2, {3, 1, 2, 3}},
      {{-0.5f, 2.385f, -9.99f}, 3, {2.385f, -0.5f, -9.99f}},
      // n beyond the declared size stops at the declared size.
      {{1, 3, 2}, 8, {3, 2, 1}},
  };
  for (auto c : cases) {
    // The third argument is the declared size, which caps n. With n of 2 only the first two values
    // are reordered, and n of 0 changes nothing.
    kernel::rank(c.x, c.n, static_cast<int>(c.x.size()));
    EXPECT_EQ(c.x, c.want);
  }
}

TEST(Rank, RandomArrays) {
  std::mt19937 gen(1983);
  std::uniform_int_distribution<int> coarse(-5, 5);
  for (int n : {1, 2, 9, 250}) {
    std::vector<float> x(n);
    for (auto& v : x) v = 0.25f * static_cast<float>(coarse(gen));
    auto want = x;
    std::sort(want.begin(), want.end(), std::greater<float>());
    kernel::rank(x, n, n);
    EXPECT_EQ(x, want);
  }
}

}  // namespace
