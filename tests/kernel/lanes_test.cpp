// The side-by-side routines against their plain twins: location_lanes
// against biwgt (a full sort of each list), rows_of_counts against each
// resample sorted in full, draws and advance against
// random drawn one number at a time, parallel against a plain loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <random>
#include <thread>
#include <vector>


#include "kernel/biwgt.h"
#include "kernel/random.h"
#include "kernel/workers.h"

namespace {

constexpr float tuning = 7.5f;

// The mean biwgt gives for x by the method.
float plain_location(int method, std::vector<float> x) {
  std::vector<float> work(x.size()), w(x.size());
  float mean, s, se, eff = 0;
  int iter;
  kernel::biwgt(method, x, work, tuning, static_cast<int>(x.size()), mean, s, se, eff, iter, w);
  return mean;
}

// Lists of n values: ring widths in hundredths (many ties), indices with
// hardly any tie, a list with one far value, a list mostly of one value
// (no spread), a list of two values, a list with values on and just inside
// the edge of the biweight's weights.
std::vector<float> make_list(std::mt19937& gen, int kind, int n) {
  std::vector<float> x(static_cast<std::size_t>(n));
  std::uniform_int_distribution<int> widths(35, 260);
  std::normal_distribution<float> index(1.0f, 0.23f);
  for (int i = 0; i < n; ++i) {
    float& v = x[static_cast<std::size_t>(i)];
    switch (kind) {
      case 0: v = static_cast<float>(widths(gen)) / 100.0f; break;
      case 1: v = index(gen); break;
      case 2: v = i == n / 3 ? 38.5f : index(gen); break;
      case 3: v = i % 7 == 3 ? index(gen) : 1.385f; break;
      case 4: v = i % 2 ? 0.75f : 1.25f; break;
      default:
        // median 1 and MAD 0.25 for most n: the first pass's weights end
        // at 1 + 7.5 x 0.25 = 2.875, one value there, one just inside
        v = i == 0 ? 2.875f : i == 4 ? std::nextafter(2.875f, 0.0f) : i % 2 ? 1.0f : i % 4 ? 1.25f : 0.75f;
        break;
    }
  }
  return x;
}

TEST(LocationLanes, AgreesBitForBitWithBiwgtOnEachListSorted) {
  std::mt19937 gen(2385);
  for (int method : {2, 0, -50, -25, -75, -33, -1, -100, -90}) {
    for (int n : {1, 2, 3, 5, 6, 7, 8, 13, 40, 217}) {
      for (int k : {1, 3, kernel::lanes}) {
        SCOPED_TRACE(testing::Message() << "method " << method << " n " << n << " lists " << k);
        // lanes from k on hold values of their own, which must not matter
        std::vector<float> x(static_cast<std::size_t>(n * kernel::lanes), 99.5f);
        std::vector<float> want(static_cast<std::size_t>(k));
        for (int l = 0; l < k; ++l) {
          std::vector<float> list = make_list(gen, (l + n) % 6, n);
          std::sort(list.begin(), list.end());
          for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i * kernel::lanes + l)] = list[static_cast<std::size_t>(i)];
          std::shuffle(list.begin(), list.end(), gen);
          want[static_cast<std::size_t>(l)] = plain_location(method, list);
        }
        std::array<float, kernel::lanes> got;
        got.fill(-7.25f);
        const std::vector<double> wide(x.begin(), x.end());
        kernel::location_lanes(method, x.data(), n, k, tuning, got.data(), wide.data());
        for (int l = 0; l < k; ++l) EXPECT_EQ(got[static_cast<std::size_t>(l)], want[static_cast<std::size_t>(l)]) << "list " << l;
        for (int l = k; l < kernel::lanes; ++l) EXPECT_EQ(got[static_cast<std::size_t>(l)], -7.25f) << "unused lane " << l;
      }
    }
  }
}

TEST(RowsOfCounts, EachResampleAsItsValuesSortedInFull) {
  // pools: one value; ties; odd and even sizes; a negative and a large
  // value; counts from random draws and made by hand (one position drawn
  // every time, two positions sharing the draws, positions never drawn)
  struct Case {
    std::vector<float> pool;
    int draws;  // 0: the counts by hand below
  };
  const std::vector<Case> cases = {
      {{1.25f}, 1},
      {{0.5f, 0.5f, 0.5f}, 1},
      {{1.1f, 0.7f, 1.1f, 2.3f, 0.7f, 0.7f}, 1},
      {{0.82f, 1.31f, 0.45f, 2.07f, 1.12f, 0.96f, 1.58f}, 1},
      {{3.0f, -1.5f, 0.0f, 41.25f, 0.25f, 0.25f, 1.0f, 2.0f, 0.125f, 7.0f}, 1},
      {{0.9f, 1.4f, 0.2f, 1.4f, 0.6f, 1.0f, 1.7f, 0.3f, 1.2f, 0.8f, 1.5f}, 0},
  };
  std::mt19937 gen(217);
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.pool.size());
    SCOPED_TRACE(testing::Message() << "n " << n);
    std::vector<int> order(c.pool.size());
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return c.pool[static_cast<std::size_t>(a)] < c.pool[static_cast<std::size_t>(b)];
    });
    std::vector<float> sorted;
    for (int p : order) sorted.push_back(c.pool[static_cast<std::size_t>(p)]);
    for (int round = 0; round < 20; ++round) {
      // the positions of each resample, and its values sorted in full
      std::vector<int> count(static_cast<std::size_t>(n * kernel::lanes), 0);
      std::vector<std::vector<float>> want(kernel::lanes);
      std::uniform_int_distribution<int> place(0, n - 1);
      for (int l = 0; l < kernel::lanes; ++l) {
        for (int m = 0; m < n; ++m) {
          int p = place(gen);
          if (c.draws == 0) p = l == 0 ? n / 2 : l == 1 ? (m % 2 ? 0 : n - 1) : l == 2 ? m : p;
          ++count[static_cast<std::size_t>(p * kernel::lanes + l)];
          want[static_cast<std::size_t>(l)].push_back(c.pool[static_cast<std::size_t>(p)]);
        }
        std::sort(want[static_cast<std::size_t>(l)].begin(), want[static_cast<std::size_t>(l)].end());
      }
      std::vector<float> rows(static_cast<std::size_t>((n + 1) * kernel::lanes), 99.0f);
      std::vector<double> wide(static_cast<std::size_t>(n * kernel::lanes), 99.0);
      kernel::rows_of_counts(sorted.data(), order.data(), count.data(), n, rows.data(), wide.data());
      for (int l = 0; l < kernel::lanes; ++l)
        for (int i = 0; i < n; ++i) {
          const auto at = static_cast<std::size_t>(i * kernel::lanes + l);
          const float v = want[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)];
          ASSERT_EQ(rows[at], v) << "resample " << l << " value " << i + 1;
          ASSERT_EQ(wide[at], static_cast<double>(v)) << "resample " << l << " value " << i + 1;
        }
      EXPECT_TRUE(std::all_of(count.begin(), count.end(), [](int v) { return v == 0; }));
    }
  }
}

TEST(RowsWithout, EachListThePoolLessItsEntry) {
  // lists leaving out the first, a middle and the last entry, one of two
  // equal entries, and fewer lists than lanes (the rest keep every entry but
  // the last)
  const std::vector<float> sorted = {0.25f, 0.5f, 0.5f, 0.75f, 1.125f, 2.0f, 3.5f};
  const int n = static_cast<int>(sorted.size());
  for (const std::vector<int>& at : std::vector<std::vector<int>>{{0, 1, 3, 6}, {0, 1, 2, 3, 4, 5, 6, 6}, {6}}) {
    const int k = static_cast<int>(at.size());
    std::vector<float> rows(static_cast<std::size_t>(n * kernel::lanes), -1.0f);
    std::vector<double> wide(rows.size(), -1.0);
    kernel::rows_without(sorted.data(), n, at.data(), k, rows.data(), wide.data());
    for (int l = 0; l < kernel::lanes; ++l) {
      std::vector<float> want = sorted;
      want.erase(want.begin() + (l < k ? at[static_cast<std::size_t>(l)] : n - 1));
      for (int i = 0; i < n - 1; ++i) {
        const auto p = static_cast<std::size_t>(i * kernel::lanes + l);
        EXPECT_EQ(rows[p], want[static_cast<std::size_t>(i)]) << "list " << l << " value " << i;
        EXPECT_EQ(wide[p], static_cast<double>(want[static_cast<std::size_t>(i)])) << "list " << l << " value " << i;
      }
    }
  }
}

TEST(Draws, TheSameNumbersAsRandomAndTheSameSeedsAfter) {
  // the last seeds of each cycle, a seed 0 (which stays 0) in one generator
  // or all three, and a seed outside its cycle (as a user may give it)
  const std::array<std::array<int, 3>, 6> starts = {{{12848, 13079, 22085},
                                                     {1, 1, 1},
                                                     {30268, 30306, 30322},
                                                     {0, 13079, 22085},
                                                     {0, 0, 0},
                                                     {-5, 40000, 22085}}};
  for (const auto& start : starts) {
    // 30400 numbers take each generator through every seed of its cycle,
    // 70001 more than twice round
    for (int count : {0, 1, 7, 8, 9, 16, 61, 1000, 30400, 70001}) {
      SCOPED_TRACE(testing::Message() << "seeds " << start[0] << " count " << count);
      std::vector<float> got(static_cast<std::size_t>(count) + 1, -1.0f);
      std::array<int, 3> s = start;
      kernel::draws(s, got.data(), count);
      kernel::rand_state().seeds = start;
      for (int i = 0; i < count; ++i) ASSERT_EQ(got[static_cast<std::size_t>(i)], kernel::random()) << "number " << i;
      EXPECT_EQ(got[static_cast<std::size_t>(count)], -1.0f);  // nothing written past the count
      EXPECT_EQ(s, kernel::rand_state().seeds);
    }
  }
}

TEST(Draws, PlacesOfAPoolAsTheResampleIndexOfRandom) {
  const std::array<int, 3> start = {12848, 13079, 22085};
  for (int n : {1, 6, 53, 217, 1500}) {
    for (int count : {0, 5, 8, 40, 1000}) {
      SCOPED_TRACE(testing::Message() << "n " << n << " count " << count);
      std::vector<int> got(static_cast<std::size_t>(count) + 1, -1);
      std::array<int, 3> s = start;
      kernel::draw_places(s, got.data(), count, n);
      kernel::rand_state().seeds = start;
      for (int i = 0; i < count; ++i) {
        // index int(n u) + 1 of the pool, 1..n
        const int want = std::min(static_cast<int>(static_cast<float>(n) * kernel::random()) + 1, n);
        ASSERT_EQ(got[static_cast<std::size_t>(i)] + 1, want) << "number " << i;
      }
      EXPECT_EQ(got[static_cast<std::size_t>(count)], -1);
      EXPECT_EQ(s, kernel::rand_state().seeds);
    }
  }
}

TEST(Draws, PlacesFromACursorInStepsAsFromTheSeeds) {
  // the cursor of a seed 0 keeps it at 0; a seed at the top of its cycle
  // wraps round
  const std::array<std::array<int, 3>, 4> starts = {
      {{12848, 13079, 22085}, {0, 13079, 22085}, {30268, 30306, 30322}, {1, 0, 0}}};
  for (const auto& start : starts) {
    SCOPED_TRACE(testing::Message() << "seeds " << start[0] << " " << start[1] << " " << start[2]);
    EXPECT_TRUE(kernel::in_cycle(start));
    EXPECT_EQ(kernel::seeds_of(kernel::cursor(start)), start);
    const int n = 53;
    std::vector<int> want(40000), got(40000);
    std::array<int, 3> s = start;
    kernel::draw_places(s, want.data(), static_cast<int>(want.size()), n);
    // in steps of several lengths, one of them longer than a cycle
    kernel::Cursor cur = kernel::cursor(start);
    int done = 0;
    for (int step : {8, 1, 424, 31000, 7}) {
      kernel::draw_places(cur, got.data() + done, step, n);
      done += step;
    }
    kernel::draw_places(cur, got.data() + done, static_cast<int>(got.size()) - done, n);
    EXPECT_EQ(got, want);
    EXPECT_EQ(kernel::seeds_of(cur), s);
  }
  EXPECT_FALSE(kernel::in_cycle({-5, 13079, 22085}));
  EXPECT_FALSE(kernel::in_cycle({12848, 30307, 22085}));
}

TEST(Advance, SkipsTheDrawsWithoutTakingThem) {
  for (long long skip : {0LL, 1LL, 2LL, 7LL, 700LL * 6, 1000LL * 217 + 3, 123457LL}) {
    kernel::rand_state().seeds = {12848, 13079, 22085};
    for (long long k = 0; k < skip; ++k) kernel::random();
    EXPECT_EQ(kernel::advance({12848, 13079, 22085}, skip), kernel::rand_state().seeds) << skip;
  }
  // a whole cycle of each generator brings its seed back
  const auto s = kernel::advance({5, 6, 7}, 30268LL * 30306 * 30322);
  EXPECT_EQ(s, (std::array<int, 3>{5, 6, 7}));
}

TEST(Workers, EveryJobOnceWhateverTheNumberOfWorkers) {
  for (int nw : {1, 2, 3, 8}) {
    for (int jobs : {0, 1, 5, 100}) {
      std::vector<std::atomic<int>> done(static_cast<std::size_t>(jobs));
      std::vector<int> worker_of(static_cast<std::size_t>(jobs), -1);
      kernel::parallel(jobs, nw, [&](int job, int worker) {
        ++done[static_cast<std::size_t>(job)];
        worker_of[static_cast<std::size_t>(job)] = worker;
      });
      for (int j = 0; j < jobs; ++j) {
        EXPECT_EQ(done[static_cast<std::size_t>(j)], 1) << nw << " workers, job " << j;
        EXPECT_GE(worker_of[static_cast<std::size_t>(j)], 0);
        EXPECT_LT(worker_of[static_cast<std::size_t>(j)], std::max(1, std::min(nw, jobs)));
      }
    }
  }
}

TEST(Stream, EveryPublishedJobOnceAndOneWorkerInOrderAtTheEnd) {
  for (int nw : {1, 2, 5}) {
    for (int jobs : {0, 1, 7, 300}) {
      SCOPED_TRACE(testing::Message() << nw << " workers, " << jobs << " jobs");
      std::vector<std::atomic<int>> done(static_cast<std::size_t>(jobs));
      std::vector<int> worker_of(static_cast<std::size_t>(jobs), -1), order;
      std::vector<int> made(static_cast<std::size_t>(jobs), 0);  // a job's data, made before it is published
      std::atomic<int> published{0};
      std::atomic<bool> late{false};  // a job worked before it was published
      {
        kernel::Stream stream(nw, [&](int job, int worker) {
          const auto j = static_cast<std::size_t>(job);
          if (job >= published.load() || made[j] != job + 1) late = true;
          ++done[j];
          worker_of[j] = worker;
          if (worker == 0) order.push_back(job);
        });
        // published a few at a time, the workers finding none now and then
        for (int j = 0; j < jobs; ++j) {
          made[static_cast<std::size_t>(j)] = j + 1;
          published = j + 1;
          if (j % 3 == 2 || j + 1 == jobs) stream.publish(j + 1);
          if (j % 50 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        stream.finish();
        stream.finish();  // a second finish does nothing
      }
      EXPECT_FALSE(late);
      for (int j = 0; j < jobs; ++j) {
        EXPECT_EQ(done[static_cast<std::size_t>(j)], 1) << "job " << j;
        EXPECT_GE(worker_of[static_cast<std::size_t>(j)], 0);
        EXPECT_LT(worker_of[static_cast<std::size_t>(j)], nw);
      }
      if (nw == 1) {
        std::vector<int> all(static_cast<std::size_t>(jobs));
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(order, all);  // every job at finish, in order, on the calling thread
      }
    }
  }
}

TEST(StreamDeathTest, AnErrorStopWhileWorkersRunEndsWithItsStatus) {
  // the jobs read a table the program takes down at exit; a stop with jobs
  // still published must end with the stop's status, not a crash
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static std::vector<double> table(1 << 16, 1.0);
        std::atomic<double> sink{0};
        kernel::Stream stream(4, [&](int, int) {
          double s = 0;
          for (double v : table) s += v;
          sink = sink + s;
        });
        stream.publish(5000);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::exit(3);
      },
      testing::ExitedWithCode(3), "");
}

TEST(Workers, TheEnvironmentOverridesTheProcessorCount) {
  const char* old = std::getenv("KORVEL_THREADS");
  const std::string keep = old ? old : "";
  setenv("KORVEL_THREADS", "3", 1);
  EXPECT_EQ(kernel::workers(), 3);
  for (const char* bad : {"0", "-2", "x", "4x", ""}) {
    setenv("KORVEL_THREADS", bad, 1);
    EXPECT_GE(kernel::workers(), 1) << bad;
  }
  unsetenv("KORVEL_THREADS");
  const int machine = kernel::workers();
  EXPECT_GE(machine, 1);
  setenv("KORVEL_THREADS", "x", 1);
  EXPECT_EQ(kernel::workers(), machine);
  if (old) setenv("KORVEL_THREADS", keep.c_str(), 1);
  else unsetenv("KORVEL_THREADS");
}

}  // namespace
