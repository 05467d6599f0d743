// Two groups of sixteen partners side by side on the site's lanes against
// paircor (pearsn) pair by pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kernel/matview.h"
#include "signal/paircor.h"

namespace {

// A small site: 37 series over 90 years (three groups of lanes, the last
// one short), spans staggered, nested and disjoint, some of them short, and
// values that hold one value over some or all of their years.
struct Site {
  static constexpr int years = 90, nser = 37;
  std::vector<float> x = std::vector<float>(static_cast<std::size_t>(years) * nser, -1.0f);
  std::vector<int> from = std::vector<int>(nser), to = std::vector<int>(nser);
  kernel::MatView<float> xv() { return {x.data(), years, nser}; }
  Site() {
    std::mt19937 gen(2385);
    std::uniform_int_distribution<int> widths(35, 260), year(1, years);
    for (int k = 1; k <= nser; ++k) {
      int a = year(gen), b = year(gen);
      if (a > b) std::swap(a, b);
      if (k % 9 == 1) a = 1, b = years;  // whole span: every other span nested in it
      if (k % 9 == 4) b = a;             // one year
      kernel::vec(from)(k) = a;
      kernel::vec(to)(k) = b;
      for (int t = a; t <= b; ++t) xv()(t, k) = static_cast<float>(widths(gen)) / 100.0f;
      if (k % 7 == 3) std::fill(&xv()(a, k), &xv()(b, k) + 1, 1.385f);  // flat
      if (k % 7 == 5)  // flat over its first 30 years (or all of them)
        std::fill(&xv()(a, k), &xv()(std::min(b, a + 29), k) + 1, 0.5f);
      if (k % 7 == 6 && b > a) {  // differs from its first value in its last year only
        std::fill(&xv()(a, k), &xv()(b, k) + 1, 0.75f);
        xv()(b, k) = 0.875f;
      }
    }
  }
};

TEST(Groupr, EachLaneGivesPaircorsCorrelationToTheBit) {
  Site s;
  signals::Sitelanes lanes;
  const kernel::MatView<const float> xv = s.xv();
  signals::sitelanes(lanes, xv, kernel::vec(s.from), kernel::vec(s.to), Site::nser, Site::years);
  std::mt19937 gen(17);
  std::uniform_int_distribution<int> pick(0, 3);
  int used = 0, flats = 0, none = 0, single = 0;
  for (int i = 1; i <= Site::nser; ++i)
    for (int g = 0; g * signals::pairlanes < Site::nser; g += signals::rowlanes / signals::pairlanes)
      for (int rep = 0; rep < 3; ++rep) {
        signals::Lanespans span;
        for (int q = 0; q < signals::rowlanes; ++q) {
          const int j = g * signals::pairlanes + q + 1;
          span.lo[q] = 1;
          span.hi[q] = 0;
          if (j > Site::nser) {  // past the site's series: years given, yet left alone
            span.hi[q] = Site::years;
            continue;
          }
          // the common years, or (rep > 0) part of them at either end
          int a = std::max(kernel::vec(s.from)(i), kernel::vec(s.from)(j));
          int b = std::min(kernel::vec(s.to)(i), kernel::vec(s.to)(j));
          if (rep > 0 && b - a >= 2) {
            const int p = pick(gen);
            a += p == 1 ? (b - a) / 3 : 0;
            b -= p == 2 ? (b - a) / 3 : 0;
          }
          span.lo[q] = a;
          span.hi[q] = b;
        }
        std::vector<float> r(signals::rowlanes, -7.25f);
        bool flat[signals::rowlanes];
        std::fill(flat, flat + signals::rowlanes, false);
        signals::groupr(i, xv, lanes, g, span, r.data(), flat);
        for (int q = 0; q < signals::rowlanes; ++q) {
          const int j = g * signals::pairlanes + q + 1, a = span.lo[q], b = span.hi[q];
          if (a > b || j > Site::nser) {  // disjoint (or no series): the lane is left alone
            EXPECT_EQ(r[static_cast<std::size_t>(q)], -7.25f);
            EXPECT_FALSE(flat[q]);
            none += j <= Site::nser ? 1 : 0;
            continue;
          }
          float want = -7.25f;
          const bool ok = signals::paircor(&xv(a, i), &xv(a, j), b - a + 1, want);
          EXPECT_EQ(flat[q], !ok) << "i " << i << " j " << j << " years " << a << "-" << b;
          EXPECT_EQ(r[static_cast<std::size_t>(q)], want) << "i " << i << " j " << j << " years " << a << "-" << b;
          used += ok ? 1 : 0;
          flats += ok ? 0 : 1;
          single += a == b ? 1 : 0;
        }
      }
  // the site holds each kind of lane
  EXPECT_GT(used, 1000);
  EXPECT_GT(flats, 200);
  EXPECT_GT(none, 200);
  EXPECT_GT(single, 50);
}

}  // namespace
