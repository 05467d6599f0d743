/*
 * Tests series::mia, which scans a series in place and does three things: it marks missing years
 * in a mask, turns runs of equal values into missing ones by negating them, and writes a gap
 * listing to a unit. scan() opens a fresh file on unit 77, calls mia, closes the unit and returns
 * the changed values, the mask, the count and the listing. The cases cover run lengths, the
 * transform flag, grouping of consecutive years into gaps, four gaps per listing line, and a
 * 5000-year series.
 */
#include "series/mia.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/units.h"
#include "support/testing.h"

namespace {

using testing_support::TempDir;

constexpr int unit = 77;

struct Scan {
  std::vector<float> x;
  std::vector<int> mask;
  int nmiss = -1;
  std::string listing;
};

Scan scan(std::vector<float> x, int first, int trflag, int iser = 3, const std::string& id = "ABC01   ") {
  TempDir dir;
  const std::string path = dir.file("list");
  EXPECT_TRUE(kernel::uopen(unit, path, kernel::Open::fresh));
  Scan s;
  s.x = std::move(x);
  // -7 is never a mask value mia writes, so every slot it sets shows in the result.
  s.mask.assign(s.x.size(), -7);
  series::mia(s.x.data(), id, iser, s.mask.data(), static_cast<int>(s.x.size()), s.nmiss, first, trflag, unit);
  kernel::uclose(unit);
  s.listing = testing_support::read_file(path);
  return s;
}

// Each listing ends with this rule: 7 blanks and 68 dashes.
const std::string rule = std::string(7, ' ') + std::string(68, '-') + "\n";

TEST(Mia, FiveEqualValuesBecomeOneGap) {
  // The five 1.25 values from 1902 to 1906 are negated, masked 0 and listed as one gap.
  Scan s = scan({2.385f, 1.25f, 1.25f, 1.25f, 1.25f, 1.25f, 0.75f}, 1901, 0);
  EXPECT_EQ(s.x, (std::vector<float>{2.385f, -1.25f, -1.25f, -1.25f, -1.25f, -1.25f, 0.75f}));
  EXPECT_EQ(s.mask, (std::vector<int>{1, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(s.nmiss, 5);
  EXPECT_EQ(s.listing, "           3       ABC01          missing values found:   5 in   1 gaps\n" +
                           std::string(13, ' ') + "/ 1902  1906 /\n" + rule);
}

TEST(Mia, RunsOfEqualValues) {
  struct Case {
    const char* what;
    std::vector<float> in, out;
  };
  // A run needs five or more equal values above zero. Zeros and negatives never form one, and
  // 1.0000001f differs from 1.0f as a float, so no run forms there.
  const std::vector<Case> cases = {
      {"four equal stay", {0.5f, 0.5f, 0.5f, 0.5f, 0.7f}, {0.5f, 0.5f, 0.5f, 0.5f, 0.7f}},
      {"six equal all turn", {0.9f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.7f},
       {0.9f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, 0.7f}},
      {"run to the last value", {0.7f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f}, {0.7f, -0.3f, -0.3f, -0.3f, -0.3f, -0.3f}},
      {"zeros form no run", {0.f, 0.f, 0.f, 0.f, 0.f, 1.f}, {0.f, 0.f, 0.f, 0.f, 0.f, 1.f}},
      {"negatives form no run", {-1.f, -1.f, -1.f, -1.f, -1.f}, {-1.f, -1.f, -1.f, -1.f, -1.f}},
      {"two runs back to back", {2.f, 2.f, 2.f, 2.f, 2.f, 3.f, 3.f, 3.f, 3.f, 3.f},
       {-2.f, -2.f, -2.f, -2.f, -2.f, -3.f, -3.f, -3.f, -3.f, -3.f}},
      {"nearly equal values differ", {1.f, 1.f, 1.f, 1.f, 1.0000001f}, {1.f, 1.f, 1.f, 1.f, 1.0000001f}},
  };
  for (const auto& c : cases) {
    Scan s = scan(c.in, 1800, 0);
    EXPECT_EQ(s.x, c.out) << c.what;
  }
}

TEST(Mia, WhatIsMissingDependsOnTransform) {
  const std::vector<float> x = {1.5f, 0.0f, -0.25f, 2.0f};
  // With trflag 0 a zero is a value (mask 1) and only negatives are missing. With 2 the zero is
  // missing too. With -1 nothing is missing, and nothing is listed.
  EXPECT_EQ(scan(x, 1700, 0).mask, (std::vector<int>{1, 1, 0, 1}));
  EXPECT_EQ(scan(x, 1700, 2).mask, (std::vector<int>{1, 0, 0, 1}));
  Scan none = scan(x, 1700, -1);
  EXPECT_EQ(none.mask, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(none.nmiss, 0);
  EXPECT_EQ(none.listing, "");
}

TEST(Mia, GapsAreRunsOfConsecutiveYears) {
  std::vector<float> x(51);
  // Rising values keep any run of equal neighbours from turning into a gap.
  for (int i = 0; i < 51; ++i) x[i] = 1.0f + 0.01f * i;  // no equal neighbours
  x[0] = x[1] = x[2] = -0.5f;                          // 1850-1852
  x[50] = -1.0f;                                       // 1900
  Scan s = scan(x, 1850, 0, 12, "XY");
  EXPECT_EQ(s.nmiss, 4);
  EXPECT_EQ(s.listing, "          12       XY             missing values found:   4 in   2 gaps\n" +
                           std::string(13, ' ') + "/ 1850  1852 / 1900  1900 /\n" + rule);
}

TEST(Mia, FourGapsALine) {
  std::vector<float> x(10);
  for (int i = 0; i < 10; ++i) x[i] = (i % 2 == 0) ? -1.0f : 0.1f * (i + 1);
  // Starting at year -4, every even year is missing: -4, -2, 0, 2 and 4. That gives five gaps, so
  // the fifth goes to a second line, and negative years print in the year field.
  Scan s = scan(x, -4, 0, 1234);
  EXPECT_EQ(s.nmiss, 5);
  const std::string pad(13, ' ');
  EXPECT_EQ(s.listing, "        1234       ABC01          missing values found:   5 in   5 gaps\n" + pad +
                           "/   -4    -4 /   -2    -2 /    0     0 /    2     2 /\n" + pad + "/    4     4 /\n" +
                           rule);
}

TEST(Mia, LongestSeriesWithMostGapsIsListedWhole) {
  // every other year of a 5000-year series missing: 2500 gaps on 625 lines
  std::vector<float> x(5000);
  for (int i = 0; i < 5000; ++i) x[i] = (i % 2 == 0) ? -1.0f : 0.001f * (i + 1);
  Scan s = scan(x, 1, 0, 1);
  EXPECT_EQ(s.nmiss, 2500);
  std::vector<std::string> lines;
  std::size_t p = 0;
  while (p < s.listing.size()) {
    const std::size_t q = s.listing.find('\n', p);
    lines.push_back(s.listing.substr(p, q - p));
    p = q + 1;
  }
  // 2500 single-year gaps at four per line fill 625 lines. With the heading and the rule that
  // makes 627.
  ASSERT_EQ(lines.size(), 627u);
  // A four-digit count fills its field, so no blank comes before it.
  EXPECT_EQ(lines[0].substr(34), "missing values found:2500 in2500 gaps");
  EXPECT_EQ(lines[625], std::string(13, ' ') + "/ 4993  4993 / 4995  4995 / 4997  4997 / 4999  4999 /");

  // every year missing: one gap of 5000 years
  Scan all = scan(std::vector<float>(5000, -9.99f), 1001, 0, 1);
  EXPECT_EQ(all.nmiss, 5000);
  EXPECT_NE(all.listing.find("/ 1001  6000 /"), std::string::npos);
}

}  // namespace
