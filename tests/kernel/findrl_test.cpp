// findrl: the release criterion on growth changes built by hand, case by case.
#include "kernel/findrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Growth changes pgc(1..n) at 0.05 with rising runs put in by hand; running
// means 1.0 with standard errors 0.01 before and 1.6 after (the bands apart).
struct Changes {
  std::vector<float> rm, se, rmw, sew, pgc;
  explicit Changes(int n) : rm(n, 1.0f), se(n, 0.01f), rmw(n, 1.6f), sew(n, 0.01f), pgc(n, 0.05f) {}
  // a peak at index i: pgc(i-2) < pgc(i-1) < pgc(i) > pgc(i+1)
  Changes& peak(int i, float top = 0.6f) {
    set(i - 2, 0.1f), set(i - 1, 0.2f), set(i, top), set(i + 1, 0.15f);
    return *this;
  }
  Changes& set(int i, float v) {
    pgc[static_cast<std::size_t>(i - 1)] = v;
    return *this;
  }
};

struct Case {
  const char* what;
  Changes c;
  int first, w, pct, k, method;
  std::vector<int> years;
};

std::vector<int> run(const Case& t, std::vector<std::string>* texts = nullptr) {
  std::vector<std::string> years{"junk"};
  std::vector<int> iyears{7};
  int nrel = -1;
  kernel::findrl(t.c.rm, t.c.se, t.c.rmw, t.c.sew, t.c.pgc, static_cast<int>(t.c.pgc.size()), t.first, t.w, t.pct,
                 t.k, t.method, years, iyears, nrel);
  EXPECT_EQ(nrel, static_cast<int>(iyears.size()));
  EXPECT_EQ(years.size(), iyears.size());
  if (texts) *texts = years;
  return iyears;
}

// Index i is dated first + i - 1 (first = 1791: index 10 is 1800).
TEST(Findrl, CasesOfTheCriterion) {
  const std::vector<Case> cases{
      {"a plain peak", Changes(40).peak(10), 1791, 10, 25, 0, 2, {1800}},
      {"equal to the threshold is not above it", Changes(40).peak(10, 0.25f), 1791, 10, 25, 0, 2, {}},
      {"just above the threshold", Changes(40).peak(10, 0.2501f), 1791, 10, 25, 0, 2, {1800}},
      {"threshold 30 equal", Changes(40).peak(10, 0.3f).set(11, 0.29f), 1791, 10, 30, 0, 2, {}},
      {"10 years after the last release is dropped", Changes(40).peak(10).peak(20), 1791, 10, 25, 0, 2, {1800}},
      {"11 years after is accepted", Changes(40).peak(10).peak(21), 1791, 10, 25, 0, 2, {1800, 1811}},
      {"1800, 1803 and 1812: the distance counts from the last accepted",
       Changes(40).peak(10).set(12, 0.4f).set(13, 0.5f).set(14, 0.3f).peak(22), 1791, 10, 25, 0, 2,
       {1800, 1812}},
      {"a tie with the next value still counts", Changes(40).peak(10).set(11, 0.6f), 1791, 10, 25, 0, 2, {1800}},
      {"a tie with the value before does not: the release moves to it", Changes(40).peak(10).set(9, 0.6f), 1791, 10,
       25, 0, 2, {1799}},
      {"a tie two before does not", Changes(40).peak(10).set(8, 0.2f), 1791, 10, 25, 0, 2, {}},
      {"a value exceeded by the next is no candidate", Changes(40).peak(10).set(11, 0.7f).set(12, 0.1f), 1791, 10,
       25, 0, 2, {1801}},
      {"index 2 is never tested", Changes(10).set(1, 0.1f).set(2, 0.9f).set(3, 0.1f), 1791, 5, 25, 0, 2, {}},
      {"index 3 is the first tested", Changes(10).peak(3), 1791, 5, 25, 0, 2, {1793}},
      {"index n-2 is the last tested", Changes(10).peak(8), 1791, 5, 25, 0, 2, {1798}},
      {"index n-1 is never tested", Changes(10).set(7, 0.1f).set(8, 0.2f).set(9, 0.9f).set(10, 0.1f), 1791, 5, 25,
       0, 2, {}},
      {"index n is never tested", Changes(10).set(8, 0.1f).set(9, 0.2f).set(10, 0.9f), 1791, 5, 25, 0, 2, {}},
      {"fewer than five changes: nothing tested", Changes(4).set(2, 0.2f).set(3, 0.9f), 1791, 5, 25, 0, 2, {}},
      {"method 1 finds nothing", Changes(40).peak(10), 1791, 10, 25, 0, 1, {}},
      {"method 0 finds nothing", Changes(40).peak(10), 1791, 10, 25, 0, 0, {}},
      {"method 3, bands apart", Changes(40).peak(10), 1791, 10, 25, 2, 3, {1800}},
      {"method 2 ignores the bands", Changes(40).peak(10), 1791, 10, 25, 5, 2, {1800}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    EXPECT_EQ(run(t), t.years);
  }
}

// The modified criterion: rm(i) + k se(i) < rmw(i) - k sew(i) at index i only.
TEST(Findrl, BandsOfTheModifiedCriterion) {
  struct Band {
    const char* what;
    float rm, se, rmw, sew;
    int k;
    bool release;
  };
  const std::vector<Band> bands{
      {"k 0: rm below rmw", 1.0f, 0.5f, 1.25f, 0.5f, 0, true},
      {"k 0: rm equal to rmw", 1.25f, 0.0f, 1.25f, 0.0f, 0, false},
      {"k 1: bands apart", 1.0f, 0.1f, 1.5f, 0.2f, 1, true},
      {"k 1: bands touching", 1.0f, 0.25f, 1.5f, 0.25f, 1, false},
      {"k 2: bands overlapping", 1.0f, 0.1f, 1.5f, 0.2f, 2, false},
  };
  for (const Band& b : bands) {
    SCOPED_TRACE(b.what);
    Case t{b.what, Changes(30).peak(12), 1801, 10, 25, b.k, 3, {}};
    t.c.rm[11] = b.rm, t.c.se[11] = b.se, t.c.rmw[11] = b.rmw, t.c.sew[11] = b.sew;
    EXPECT_EQ(run(t), b.release ? std::vector<int>{1812} : std::vector<int>{});
  }
}

// Texts "(i4)": right-justified, blank-filled; a year of five characters is
// asterisks while its integer year stays for the release line.
TEST(Findrl, YearTexts) {
  struct Year {
    int first;
    const char* text;
  };
  for (const Year& y : std::vector<Year>{{1791, "1800"}, {-8, "   1"}, {-509, "-500"}, {-1009, "****"}, {9991, "****"}}) {
    SCOPED_TRACE(y.first);
    std::vector<std::string> texts;
    const Case t{"", Changes(20).peak(10), y.first, 5, 25, 0, 2, {}};
    EXPECT_EQ(run(t, &texts), std::vector<int>{y.first + 9});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], y.text);
  }
}

// The list grows with the releases: 150 peaks 8 indices apart, w 5.
TEST(Findrl, MoreThanAHundredReleases) {
  Changes c(8 * 150 + 4);
  std::vector<int> want;
  for (int p = 0; p < 150; ++p) {
    c.peak(5 + 8 * p);
    want.push_back(1000 + 4 + 8 * p);
  }
  const Case t{"", c, 1000, 5, 25, 0, 2, {}};
  EXPECT_EQ(run(t), want);
}

// A running mean of 0 leaves its growth change undefined: no candidate, and
// no rising run through it.
TEST(Findrl, ZeroRunningMeanBreaksTheRun) {
  for (int at : {8, 9, 10, 11}) {
    SCOPED_TRACE(at);
    Case t{"", Changes(30).peak(10), 1791, 10, 25, 0, 2, {}};
    t.c.rm[static_cast<std::size_t>(at - 1)] = 0.0f;
    EXPECT_EQ(run(t), std::vector<int>{});
  }
  Case t{"", Changes(30).peak(10), 1791, 10, 25, 0, 2, {}};
  t.c.rm[6] = 0.0f;  // index 7, outside the run of index 10
  EXPECT_EQ(run(t), std::vector<int>{1800});
}

// n beyond the vectors is cut to them.
TEST(Findrl, CountCutToTheVectors) {
  Changes c(12);
  c.peak(10);
  std::vector<std::string> years;
  std::vector<int> iyears;
  int nrel = 0;
  kernel::findrl(c.rm, c.se, c.rmw, c.sew, c.pgc, 500, 1791, 5, 25, 0, 2, years, iyears, nrel);
  EXPECT_EQ(iyears, std::vector<int>{1800});
}

}  // namespace
