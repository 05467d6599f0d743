// Pairs side by side against paircor (pearsn) pair by pair.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "signal/paircor.h"

namespace {

TEST(Pairsr, EachLaneGivesPaircorsCorrelationToTheBit) {
  std::mt19937 gen(2385);
  std::uniform_int_distribution<int> widths(35, 260);
  std::normal_distribution<float> index(1.0f, 0.23f);
  std::uniform_int_distribution<int> length(21, 140);
  std::vector<float> work;
  for (int k : {1, 5, signals::pairlanes}) {
    for (int rep = 0; rep < 20; ++rep) {
      std::vector<std::vector<float>> xs(static_cast<std::size_t>(k)), ys(static_cast<std::size_t>(k));
      std::vector<signals::Pairjob> jobs;
      for (int q = 0; q < k; ++q) {
        const int n = length(gen);
        auto& x = xs[static_cast<std::size_t>(q)];
        auto& y = ys[static_cast<std::size_t>(q)];
        for (int t = 0; t < n; ++t) {
          x.push_back(rep % 2 ? index(gen) : static_cast<float>(widths(gen)) / 100.0f);
          y.push_back(static_cast<float>(widths(gen)) / 100.0f + 0.3f * x.back());
        }
        // some stretches of one value: a flat x, a flat y, and a y whose
        // values differ only after the first
        if (q % 7 == 3) x.assign(x.size(), 1.385f);
        if (q % 7 == 5) y.assign(y.size(), 0.5f);
        if (q % 7 == 6) y.back() = y.front() + 0.25f;
        jobs.push_back({x.data(), y.data(), n});
      }
      std::vector<float> r(signals::pairlanes, -7.25f);
      bool flat[signals::pairlanes];
      signals::pairsr(jobs.data(), k, r.data(), flat, work);
      for (int q = 0; q < k; ++q) {
        float want = -7.25f;
        const auto& x = xs[static_cast<std::size_t>(q)];
        const bool ok = signals::paircor(x.data(), ys[static_cast<std::size_t>(q)].data(), static_cast<int>(x.size()), want);
        EXPECT_EQ(flat[q], !ok) << "k " << k << " rep " << rep << " lane " << q;
        EXPECT_EQ(r[static_cast<std::size_t>(q)], want) << "k " << k << " rep " << rep << " lane " << q;
      }
    }
  }
}

}  // namespace
