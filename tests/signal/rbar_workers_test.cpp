// rbarsum on one worker and on several: the rows of pairs are shared out
// and gathered wave after wave, yet every sum keeps the order of the pairs
// (i ascending, then j ascending) and every correlation paircor's bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixture.h"
#include "signal/corsum.h"
#include "signal/paircor.h"
#include "signal/rbar.h"

using sigtest::Table;
using sigtest::tree;

namespace {

// Sets KORVEL_THREADS while it lives.
class Threads {
 public:
  explicit Threads(int n) {
    if (const char* v = std::getenv("KORVEL_THREADS")) old_ = v, had_ = true;
    setenv("KORVEL_THREADS", std::to_string(n).c_str(), 1);
  }
  ~Threads() {
    if (had_)
      setenv("KORVEL_THREADS", old_.c_str(), 1);
    else
      unsetenv("KORVEL_THREADS");
  }

 private:
  std::string old_;
  bool had_ = false;
};

TEST(Rbarsum, OneWorkerAndSeveralGiveTheSumsOfPaircorInPairOrder) {
  // 300 series (more than two waves of rows) with staggered first and last
  // years; some flat, some short ones flat over their last 40 years
  Table t(400, 300, 1601);
  for (int k = 1; k <= 300; ++k) {
    const int a = 1601 + (k * 37) % 250, b = 2000 - (k % 4 == 0 ? (k * 13) % 120 : 0);
    auto f = tree(k, 0.2 + 0.01 * (k % 50));
    if (k % 23 == 5)
      t.add("F" + std::to_string(k), a, b, [](int) { return 1.5; });
    else if (k % 23 == 11)
      t.add("L" + std::to_string(k), a, a + 80, [a, f](int y) { return y > a + 40 ? 0.75 : f(y); });
    else
      t.add("S" + std::to_string(k), a, b, f);
  }
  signals::Corsum want;
  int skipped = 0;
  long long years = 0;
  for (int i = 1; i < t.nser; ++i)
    for (int j = i + 1; j <= t.nser; ++j) {
      const int a = std::max(t.ify(i), t.ify(j)), b = std::min(t.ily(i), t.ily(j));
      if (b - a + 1 < signals::rbar_minyrs) continue;
      float r = 0;
      if (!signals::paircor(&t.at(a, i), &t.at(a, j), b - a + 1, r)) {
        ++skipped;
        continue;
      }
      years += b - a + 1;
      signals::corsum_add(want, r, i, j, b - a + 1);
    }
  ASSERT_GT(skipped, 0);
  for (int workers : {1, 3, 8}) {
    Threads env(workers);
    const signals::Rbarsum s =
        signals::rbarsum({t.x.data(), t.maxlen, t.maxser}, {t.iyr.data(), t.maxser + 2, 10}, t.nser);
    EXPECT_EQ(s.skipped, skipped) << workers;
    EXPECT_EQ(s.years, years) << workers;
    EXPECT_EQ(s.sum.n, want.n) << workers;
    EXPECT_EQ(s.sum.s1, want.s1) << workers;
    EXPECT_EQ(s.sum.s2, want.s2) << workers;
    EXPECT_EQ(s.sum.s3, want.s3) << workers;
    EXPECT_EQ(s.sum.s4, want.s4) << workers;
    EXPECT_EQ(s.sum.rmin, want.rmin) << workers;
    EXPECT_EQ(s.sum.rmax, want.rmax) << workers;
    EXPECT_EQ(s.sum.mini * 1000 + s.sum.minj, want.mini * 1000 + want.minj) << workers;
    EXPECT_EQ(s.sum.maxi * 1000 + s.sum.maxj, want.maxi * 1000 + want.maxj) << workers;
  }
}

}  // namespace
