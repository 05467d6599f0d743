// The autoregressive filters: hand-worked cases, masks, the room check, and
// the filters against a direct double-precision rendering of their scheme.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "autoregression/filters.h"
#include "kernel/units.h"
#include "support/ar_oracle.h"
#include "support/testing.h"

using namespace autoregression;

namespace {

// Absolute tolerance for the float filters against values worked by hand.
constexpr float tol = 1e-5f;

TEST(Filters, HandWorkedFirstOrderModel) {
  // p = 1, phi 0.5, series 2, 4, 6: mean 4, backcast 0.5 * -2 = -1
  const std::vector<float> phi{0.5f};
  std::vector<float> w(10);
  std::vector<float> x{2, 4, 6};
  // Whitening with the backcast -1 before the first year: 2 becomes 4 + (-2 - 0.5 * -1) = 2.5, 4
  // becomes 4 + (0 - 0.5 * -2) = 5, and 6 becomes 4 + (2 - 0.5 * 0) = 6.
  albino(x, w, 3, 1, phi, 10);
  EXPECT_NEAR(x[0], 2.5f, tol);
  EXPECT_NEAR(x[1], 5.0f, tol);
  EXPECT_NEAR(x[2], 6.0f, tol);
  x = {2, 4, 6};
  // Reddening adds 0.5 times the previous filtered deviation, starting from the backcast: v1 = -2
  // - 0.5 = -2.5, v2 = 0 - 1.25 = -1.25, v3 = 2 - 0.625 = 1.375, each returned with the mean 4
  // added back.
  commie(x, w, 3, phi, 1, 10);
  EXPECT_NEAR(x[0], 1.5f, tol);
  EXPECT_NEAR(x[1], 2.75f, tol);
  EXPECT_NEAR(x[2], 5.375f, tol);
}

TEST(Filters, BackcastsRunTheModelBackwards) {
  // w = 1, 2, 3 with phi 0.5, 0.25 and two backcasts:
  // w(2) = 0.5*1 + 0.25*2 = 1, w(1) = 0.5*1 + 0.25*1 = 0.75
  const std::vector<float> phi{0.5f, 0.25f};
  std::vector<float> w{1, 2, 3, 0, 0};
  bckcst(w, 3, 2, phi, 2, 5);
  // The series moves up by two slots and the backcasts fill the front, so w must hold n + p = 5
  // values.
  const std::vector<float> want{0.75f, 1.0f, 1.0f, 2.0f, 3.0f};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(w[i], want[i], tol) << i;
}

TEST(Filters, OrderZeroLeavesTheSeriesAndMarksTheEmptyYears) {
  const std::vector<float> phi{};
  std::vector<float> w(8);
  const std::vector<float> in{2.385f, 1.25f, 0.75f, 3.5f};
  const std::vector<int> mask{0, 3, 7, 0};
  struct Case {
    int which;
    float empty;
  };
  // The second field is the value an empty year is expected to take; it is unused for albino and
  // commie, which take no mask.
  for (Case c : {Case{0, 0}, Case{1, 1.0f}, Case{2, 0}, Case{3, 1.0f}, Case{4, 0.0f}}) {
    std::vector<float> x = in;
    switch (c.which) {
      case 0: albino(x, w, 4, 0, phi, 8); break;
      case 1: albino1(x, mask, w, 4, 0, phi, 8); break;
      case 2: commie(x, w, 4, phi, 0, 8); break;
      case 3: commie1(x, mask, w, 4, phi, 0, 8); break;
      case 4: commie3(x, mask, w, 4, phi, 0, 8); break;
    }
    for (std::size_t t = 0; t < 4; ++t) {
      // A year takes part where its count is above 0, or above 5 for commie3, so under the mask 0,
      // 3, 7, 0 commie3 keeps only the third year.
      const bool part = c.which == 0 || c.which == 2 || (c.which == 4 ? mask[t] > 5 : mask[t] > 0);
      EXPECT_NEAR(x[t], part ? in[t] : c.empty, tol) << c.which << " " << t;
    }
  }
  std::vector<float> y(4);
  // commie2 writes into a separate output; with order 0 that output is a copy of the input.
  commie2(in, y, 4, phi, 0, 8);
  for (std::size_t t = 0; t < 4; ++t) EXPECT_NEAR(y[t], in[t], tol);
}

TEST(Filters, MaskedFiltersMatchTheirSchemeInDouble) {
  const std::vector<float> phi{0.42f, -0.17f, 0.08f};
  const std::vector<float> in{1.12f, 0.93f, 1.31f, 0.77f, 1.05f, 0.88f, 1.21f, 0.99f, 1.4f, 0.61f, 1.02f};
  const std::vector<int> mask{0, 2, 5, 6, 0, 4, 9, 12, 3, 1, 0};
  const int n = static_cast<int>(in.size());
  std::vector<float> w(20);
  for (int threshold : {0, 5}) {
    for (bool whiten : {true, false}) {
      if (threshold == 5 && whiten) continue;  // commie3 is the only filter on counts above 5
      std::vector<float> x = in;
      if (whiten) albino1(x, mask, w, n, 3, phi, 20);
      else if (threshold == 0) commie1(x, mask, w, n, phi, 3, 20);
      else commie3(x, mask, w, n, phi, 3, 20);
      // The last argument is the value expected for an empty year: 0 under the count threshold of
      // 5 used by commie3, 1.0 for the other two filters.
      const std::vector<double> want = oracle::filter(in, mask, threshold, phi, whiten, threshold == 5 ? 0.0 : 1.0);
      for (int t = 0; t < n; ++t) EXPECT_NEAR(x[t], want[t], 2e-6) << whiten << threshold << " " << t;
    }
  }
  // commie2: response to pulses about 1.0
  const std::vector<float> pulses{1, 1, 1, 1.6f, 1, 1, 0.7f, 1};
  std::vector<float> y(11);
  // y has room for 11 = 8 + 3 values, the years and the three backcasts.
  commie2(pulses, y, 8, phi, 3, 11);
  std::vector<double> v(8, 0.0);
  for (int t = 0; t < 8; ++t) {
    double s = pulses[t] - 1.0;
    for (int j = 1; j <= 3 && t - j >= 0; ++j) s += phi[j - 1] * v[t - j];
    v[t] = s;  // three quiet years first: the backcasts are all 0
  }
  for (int t = 0; t < 8; ++t) EXPECT_NEAR(y[t], 1.0 + v[t], 2e-6) << t;
}

TEST(Filters, NoYearTakingPartGivesTheValueOfAnEmptyYear) {
  const std::vector<float> phi{0.5f};
  std::vector<float> w(6);
  std::vector<float> x{2, 3, 4};
  const std::vector<int> none{0, 0, 0};
  // With no year taking part, every year takes the empty value, 1.0 for albino1 and commie1.
  albino1(x, none, w, 3, 1, phi, 6);
  for (float v : x) EXPECT_EQ(v, 1.0f);
  x = {2, 3, 4};
  commie1(x, none, w, 3, phi, 1, 6);
  for (float v : x) EXPECT_EQ(v, 1.0f);
  x = {2, 3, 4};
  const std::vector<int> few{5, 5, 2};
  // Counts of exactly 5 do not pass the threshold, so commie3 gives 0 in all three years.
  commie3(x, few, w, 3, phi, 1, 6);
  for (float v : x) EXPECT_EQ(v, 0.0f);
}

TEST(Filters, RoomForTheBackcasts) {
  // n + p = nmax is accepted
  const std::vector<float> phi{0.3f, 0.2f};
  std::vector<float> w(5);
  std::vector<float> x{1, 2, 3};
  albino(x, w, 3, 2, phi, 5);
  for (float v : x) EXPECT_TRUE(std::isfinite(v));
  // the room of the program's working arrays holds a full-length series of order 10
  EXPECT_GE(filter_room, 5000 + 10);
}

TEST(FiltersDeathTest, NoRoomForTheBackcastsStopsTheRun) {
  testing_support::TempDir dir;
  const std::string out = dir.file("console");
  const std::vector<float> phi{0.3f, 0.2f};
  std::vector<float> w(6), x{1, 2, 3, 4};
  // Runs in a child process; the std::exit(0) is reached only if albino returns, which would give
  // exit code 0 and fail the check on code 1.
  EXPECT_EXIT(
      {
        kernel::set_console(std::fopen("/dev/null", "r"), std::fopen(out.c_str(), "w"));
        albino(x, w, 4, 2, phi, 5);  // n + p = 6 exceeds the declared room of 5
        std::exit(0);
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EQ(testing_support::read_file(out), "\n *** no room in array for backcasts ***\n hit return to stop\n");
}

}  // namespace
