// The endogenous outlier stage in the program's own process, on a store and
// residual chronology made by hand: a year far from the chronology keeps its
// deviation, series without spread (one year, equal deviations) have no
// outlier, and nothing is written without saving.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "driver/arstages.h"
#include "driver/run.h"
#include "state/icommands.h"
#include "state/store.h"
#include "state/yeartable.h"

namespace {

TEST(EndogenousStage, OutliersKeepTheirDeviationAndSeriesWithoutSpreadNone) {
  auto& st = series::store();
  st.reset();
  driver::Run& r = driver::run();
  r.first = 1901;
  r.nyrs = 40;
  options::table().reset();
  r.plotsw = 0;
  options::table()[options::armethod] = 1;
  options::table()[options::meanchron] = 1;
  options::table()[options::standdyn] = 1;
  driver::ArRoad ar;
  ar.pooled.p = 0;
  st.nseries = 3;
  float* xwork = st.xwork();
  for (int t = 1; t <= 40; ++t) xwork[t - 1] = 1.0f + 0.01f * static_cast<float>(t % 3);
  // series 1: small wiggles about the chronology, 0.8 above it in year 10
  st.detail(1, series::ify) = 1901;
  st.detail(1, series::ily) = 1940;
  for (int t = 1; t <= 40; ++t)
    st.xser(t, 1) = xwork[t - 1] + (t % 2 == 0 ? 0.02f : -0.02f) + (t == 10 ? 0.8f : 0.0f);
  // series 2: the chronology plus 0.3 (every deviation 1.3, no spread)
  st.detail(2, series::ify) = 1911;
  st.detail(2, series::ily) = 1930;
  for (int t = 11; t <= 30; ++t) st.xser(t, 2) = xwork[t - 1] + 0.3f;
  // series 3: one year
  st.detail(3, series::ify) = 1920;
  st.detail(3, series::ily) = 1920;
  st.xser(20, 3) = 2.5f;
  st.detail(4, series::ify) = 1901;
  st.detail(4, series::ily) = 1940;
  driver::endogenous_outlier_stage(ar);
  for (int t = 1; t <= 40; ++t) {
    if (t == 10) {
      EXPECT_NEAR(st.xser(t, 1), 1.0f + 0.8f + 0.02f, 1e-5f);
    } else {
      EXPECT_EQ(st.xser(t, 1), 1.0f) << t;
    }
  }
  for (int t = 11; t <= 30; ++t) EXPECT_EQ(st.xser(t, 2), 1.0f) << t;
  EXPECT_EQ(st.xser(20, 3), 1.0f);
  EXPECT_EQ(st.xser(10, 2), -9.99f);  // outside the span
  EXPECT_EQ(xwork[0], 1.01f);         // no count plots: the chronology is left
}

}  // namespace
