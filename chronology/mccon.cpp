// yearlimits, mccon, monte, biasad, update: bias-corrected and accelerated
// (BCa) bootstrap confidence limits of one year's mean.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "chronology/steps.h"
#include "kernel/biwgt.h"
#include "kernel/capacity.h"
#include "kernel/consts.h"
#include "kernel/matview.h"
#include "kernel/normal.h"
#include "kernel/random.h"
#include "kernel/workers.h"
#include "kernel/xmean.h"

namespace chronology {

namespace {

constexpr float tuning = 7.5f;       // biweight tuning constant, as for the year's own mean
constexpr float level = 95.0f;       // confidence level in percent
constexpr float deleted = -32368.0f; // the mark of the value left out of a jackknife list
constexpr int min_values = 6;        // fewer values get no resampling
constexpr int replicates = 1000;     // B, or 700 for exactly six values
constexpr int replicates6 = 700;

// Location of x(1..n) by the chronology's method through biwgt, which
// sorts x; the scale and the rest are not kept.  work and weights hold n
// values.
float location(int method, std::span<float> x, std::span<float> work, std::span<float> weights, int n) {
  float mean, s, se, eff = 0;
  int iter;
  kernel::biwgt(method, x, work, tuning, n, mean, s, se, eff, iter, weights);
  return mean;
}

// update: copies every entry of x(1..n) that is not the deletion mark into y,
// in order; m is their count.
void update(int n, std::span<const float> x, int& m, std::span<float> y) {
  m = 0;
  for (int i = 0; i < n; ++i)
    if (x[static_cast<std::size_t>(i)] != deleted) y[static_cast<std::size_t>(m++)] = x[static_cast<std::size_t>(i)];
}

// Whether a replicate keeps the replicates from sorting into one order of
// their bits: a NaN, or a negative zero (which compares equal to a positive
// one).  Without such a replicate any way of finding the value at a place of
// the sorted replicates finds the same bits.
bool unplain(float v) { return v != v || (v == 0 && std::signbit(v)); }

// The values at places k (1-based) of the b replicates sorted ascending, as
// kernel::sort leaves them, into out.  The few sets of replicates that do not
// sort into one order of their bits (unplain) are sorted by it.  The others
// are spread over buckets of equal width between the
// smallest and the largest replicate (a bucket's number never falls as the
// value rises, so each bucket holds one stretch of the sorted replicates),
// and each place is found among the few replicates of its bucket.
template <std::size_t m>
void select_places(int b, kernel::VecView<float> reps, const std::array<int, m>& places, std::array<float, m>& out,
                   std::vector<float>& stretch, std::vector<unsigned char>& bucket_of) {
  constexpr int buckets = 64;
  float* const v = reps.data();
  bool plain = true;
  float lo = v[0], hi = v[0];
  for (int i = 0; i < b; ++i) {
    const float x = v[i];
    plain = plain && !unplain(x);
    lo = x < lo ? x : lo;
    hi = x > hi ? x : hi;
  }
  const float scale = static_cast<float>(buckets) / (hi - lo);
  if (!plain || !(hi - lo > 0) || !std::isfinite(hi - lo) || !std::isfinite(scale)) {
    // one value, a spread without a finite width, or a NaN: sorted in full
    kernel::sort(b, std::span<float>(v, static_cast<std::size_t>(b)));
    for (std::size_t l = 0; l < m; ++l) out[l] = reps(places[l]);
    return;
  }
  // each replicate's bucket, and the count of each bucket in four
  // interleaved tallies (a run of replicates in one bucket then does not
  // wait on its own count)
  bucket_of.resize(static_cast<std::size_t>(b));
  std::array<std::array<int, buckets>, 4> tally{};
  for (int i = 0; i < b; ++i) {
    const int k = std::min(static_cast<int>((v[i] - lo) * scale), buckets - 1);
    bucket_of[static_cast<std::size_t>(i)] = static_cast<unsigned char>(k);
    ++tally[static_cast<std::size_t>(i & 3)][static_cast<std::size_t>(k)];
  }
  stretch.resize(static_cast<std::size_t>(b));
  for (std::size_t l = 0; l < m; ++l) {
    // the bucket of place k, and the place within it
    int k = places[l], at = 0;
    for (;; ++at) {
      const auto u = static_cast<std::size_t>(at);
      const int c = tally[0][u] + tally[1][u] + tally[2][u] + tally[3][u];
      if (k <= c || at == buckets - 1) break;
      k -= c;
    }
    std::size_t count = 0;
    for (int i = 0; i < b; ++i) {
      stretch[count] = v[i];
      count += bucket_of[static_cast<std::size_t>(i)] == at ? 1 : 0;
    }
    const auto kth = stretch.begin() + (k - 1);
    std::nth_element(stretch.begin(), kth, stretch.begin() + static_cast<std::ptrdiff_t>(count));
    out[l] = *kth;
  }
}

// The smallest and largest replicate into first and last.
void order_extremes(int b, kernel::VecView<float> reps, float& first, float& last) {
  if (std::any_of(reps.begin(), reps.begin() + b, unplain)) {
    kernel::sort(b, std::span<float>(reps.data(), static_cast<std::size_t>(b)));
    first = reps(1);
    last = reps(b);
    return;
  }
  const auto [lo, hi] = std::minmax_element(reps.begin(), reps.begin() + b);
  first = *lo;
  last = *hi;
}

// biasad: bias correction z0 and the indices of the bias-corrected (k1, k2)
// and BCa (k3, k4) limits among the B replicates.  fault 3: no replicate at or
// below theta; fault 4: the bias count equals B.
void biasad(float theta, int b, float a, kernel::VecView<const float> reps, float z, int& k1, int& k2, int& k3, int& k4,
            int& fault) {
  int below = 0, atorbelow = 0;
  for (int k = 1; k <= b; ++k) {
    const float r = reps(k);
    below += r < theta;
    atorbelow += r <= theta;
  }
  const int c = (below + atorbelow + 1) / 2;
  if (c == 0) {
    fault = 3;
    return;
  }
  if (c == b) {
    fault = 4;
    return;
  }
  int pf = 0;
  const float z0 = kernel::ppnd(static_cast<float>(c) / static_cast<float>(b), pf);
  const float b1 = static_cast<float>(b + 1);
  auto index = [&](float zz) { return static_cast<int>(kernel::alnorm(zz, false) * b1 + 0.5f); };
  k1 = index(2 * z0 - z);
  k2 = index(2 * z0 + z);
  k3 = index(z0 + (z0 - z) / (1 - a * (z0 - z)));
  k4 = index(z0 + (z0 + z) / (1 - a * (z0 + z)));
}

// monte: the BCa lower and upper limits, the last two of the limits record
// and the only ones robsum keeps, into lim[6] and lim[7]; the normal,
// percentile and bias-corrected limits before them are not formed (their
// faults, 5 and 7, are still raised from their indices).  Both bounds are
// free at every caller, so faults 1 and 2 cannot occur.
void monte(float theta, float conf, int b, float a, kernel::VecView<float> reps, std::array<float, 8>& lim, int& fault,
           std::vector<float>& stretch, std::vector<unsigned char>& bucket_of) {
  fault = 0;
  if (conf >= 100) fault = 6;
  if (conf <= 0) fault = 7;
  if (fault != 0) return;
  const float p = (100 - conf) * 0.5f / 100;
  int pf = 0;
  const float z = -kernel::ppnd(p, pf);
  if (pf != 0) {
    fault = 6;
    return;
  }
  int k1 = 0, k2 = 0, k3 = 0, k4 = 0;
  biasad(theta, b, a, reps, z, k1, k2, k3, k4, fault);
  const float b1 = static_cast<float>(b + 1);
  const int kl = static_cast<int>(p * b1 + 0.5f), ku = static_cast<int>((1 - p) * b1 + 0.5f);
  if (fault == 0 && kl < 5) fault = 5;
  if (fault == 0 && kl == ku) fault = 7;
  if (fault != 0) return;
  // a BCa index outside 1..b takes the smallest or the largest replicate
  const std::array<int, 2> places{k3 < 1 || k3 > b ? 1 : k3, k4 < 1 || k4 > b ? b : k4};
  std::array<float, 2> bca;
  select_places(b, reps, places, bca, stretch, bucket_of);
  lim[6] = bca[0];
  lim[7] = bca[1];
}

// The acceleration from the jackknife values u(1..n), then the limits
// record from the replicates (the steps of mccon after the jackknife).
void accelerated(std::span<const float> jack, int n, float conf, float theta, std::array<float, 8>& lim, int b,
                 kernel::VecView<float> reps, int& fault, std::vector<float>& stretch,
                 std::vector<unsigned char>& bucket_of) {
  float s2 = 0, s3 = 0;
  for (int i = 0; i < n; ++i) {
    const float u = jack[static_cast<std::size_t>(i)];
    s2 += u * u;
    s3 += u * u * u;
  }
  if (!(s2 > 0)) {
    // every jackknife value 0: no acceleration; the limits are the extremes
    fault = 0;
    lim.fill(0);
    order_extremes(b, reps, lim[6], lim[7]);
    return;
  }
  const float a = s3 / (6 * std::pow(s2, 1.5f));
  monte(theta, conf, b, a, reps, lim, fault, stretch, bucket_of);
  if (fault == 3 || fault == 4) {
    // Every replicate on one side of the estimate leaves no bias correction;
    // the year takes the range of its replicates rather than a stale limit.
    order_extremes(b, reps, lim[6], lim[7]);
  }
}

int replicates_of(int n) { return n == min_values ? replicates6 : replicates; }


// The work of one worker's years.  A year's values that sort into one order
// of their bits (no NaN, no negative zero, no value equal to the deletion
// mark) and are finite (so that their differences never make a NaN) are
// sorted once: each resample is then put in order by counting how
// often each value was drawn, and each leave-one-out list is the sorted pool
// less one entry, so the order statistics need no sort, every list of equal
// values is worked once, and eight lists at a time run side by side in
// kernel::location_lanes.  The arithmetic mean, whose sum follows the draws,
// and any other year take each resample and list through biwgt.
class Resampler {
 public:
  // The BCa limits of a year: pool(1..n) in series order, theta its mean,
  // the draws from seeds on.
  void limits(std::span<const float> pool, int n, float theta, int method, std::array<int, 3> seeds, float& lo,
              float& hi);
  // Room for years of up to n values, taken by the thread that calls it: a
  // worker thread then allocates nothing, so the C library gives it no heap
  // of its own (whose pages it would keep), and the memory of a run does not
  // grow with the number of cores.
  void reserve(int n);

 private:
  static constexpr int lanes = kernel::lanes;
  static constexpr int spare = 1;  // the row of sample_ past the last value
  bool sortable(std::span<const float> pool, int n);
  void replicates_sorted(int n, int b, int method, const std::array<int, 3>& seeds);
  void replicates_plain(std::span<const float> pool, int n, int b, int method, std::array<int, 3>& seeds);
  void jackknife_sorted(int n, int method);
  float jackknife_plain(std::span<const float> pool, int n, int i, int method);
  std::vector<float> sample_, reps_, jack_, work_, weights_;
  std::vector<double> wide_;    // the values of sample_ in double precision
  std::vector<float> value_;    // the distinct values, ascending
  std::vector<int> group_;      // the distinct value of each entry of the pool
  std::vector<int> count_;      // draws of each position of the pool in eight resamples
  std::vector<int> first_;      // position of each distinct value in the sorted pool
  std::vector<float> sorted_;   // the pool sorted
  std::vector<float> theta_;    // the leave-one-out estimate of each distinct value
  std::vector<int> order_;
  std::vector<int> at_;         // the positions drawn, resample after resample
  std::vector<float> stretch_;  // the replicates of one bucket (monte)
  std::vector<unsigned char> bucket_;  // the bucket of each replicate (monte)
  // count_ from the positions drawn for k resamples of n values (k = w when
  // w > 1)
  template <int w>
  void count_lanes(std::size_t n, int k = w) {
    int* __restrict cnt = count_.data();
    const int* __restrict at = at_.data();
    for (std::size_t m = 0; m < n; ++m)
#pragma GCC unroll 8
      for (int l = 0; l < k; ++l)
        ++cnt[static_cast<std::size_t>(at[static_cast<std::size_t>(l) * n + m]) * lanes + static_cast<std::size_t>(l)];
  }
};

void Resampler::reserve(int n) {
  const auto un = static_cast<std::size_t>(std::max(n, 0));
  sample_.reserve((un + spare) * lanes);
  wide_.reserve(un * lanes);
  for (auto* v : {&at_, &count_}) v->reserve(un * lanes);
  for (auto* v : {&work_, &weights_, &jack_, &value_, &sorted_, &theta_}) v->reserve(un);
  for (auto* v : {&group_, &first_, &order_}) v->reserve(un);
  reps_.reserve(static_cast<std::size_t>(replicates));
  stretch_.reserve(static_cast<std::size_t>(replicates));
  bucket_.reserve(static_cast<std::size_t>(replicates));
}

bool Resampler::sortable(std::span<const float> pool, int n) {
  for (int i = 0; i < n; ++i) {
    const float v = pool[static_cast<std::size_t>(i)];
    if (!std::isfinite(v) || (v == 0 && std::signbit(v)) || v == deleted) return false;
  }
  const auto un = static_cast<std::size_t>(n);
  order_.resize(un);
  for (std::size_t i = 0; i < un; ++i) order_[i] = static_cast<int>(i);
  std::sort(order_.begin(), order_.end(),
            [&](int a, int b) { return pool[static_cast<std::size_t>(a)] < pool[static_cast<std::size_t>(b)]; });
  sorted_.resize(un);
  group_.resize(un);
  value_.clear();
  first_.clear();
  for (std::size_t r = 0; r < un; ++r) {
    const float v = pool[static_cast<std::size_t>(order_[r])];
    sorted_[r] = v;
    if (value_.empty() || value_.back() != v) {
      value_.push_back(v);
      first_.push_back(static_cast<int>(r));
    }
    group_[static_cast<std::size_t>(order_[r])] = static_cast<int>(value_.size() - 1);
  }
  return true;
}

// The replicates of a sortable year, eight resamples side by side.
void Resampler::replicates_sorted(int n, int b, int method, const std::array<int, 3>& seeds) {
  const auto un = static_cast<std::size_t>(n);
  // the counts of the eight resamples side by side, count_[p lanes + l]
  // for position p of the pool in resample l: the lanes' increments do not
  // wait on each other
  count_.assign(un * lanes, 0);
  kernel::Cursor cur = kernel::cursor(seeds);
  for (int k0 = 0; k0 < b; k0 += lanes) {
    const int k = std::min(lanes, b - k0);
    // the positions drawn for the k resamples, one after the other
    kernel::draw_places(cur, at_.data(), k * n, n);
    if (k == lanes) count_lanes<lanes>(un);
    else count_lanes<1>(un, k);
    kernel::rows_of_counts(sorted_.data(), order_.data(), count_.data(), n, sample_.data(), wide_.data());
    kernel::location_lanes(method, sample_.data(), n, k, tuning, reps_.data() + k0, wide_.data());
  }
}

// The replicates of any other year, one resample at a time through biwgt.
void Resampler::replicates_plain(std::span<const float> pool, int n, int b, int method, std::array<int, 3>& seeds) {
  for (int k = 0; k < b; ++k) {
    kernel::draw_places(seeds, at_.data(), n, n);
    for (int m = 0; m < n; ++m)
      sample_[static_cast<std::size_t>(m)] = pool[static_cast<std::size_t>(at_[static_cast<std::size_t>(m)])];
    reps_[static_cast<std::size_t>(k)] = location(method, sample_, work_, weights_, n);
  }
}

// The leave-one-out estimate of every distinct value of a sortable year:
// the sorted pool less one entry of the value, the same list whichever of
// its equal entries is left out; eight lists side by side.
void Resampler::jackknife_sorted(int n, int method) {
  const int ng = static_cast<int>(value_.size());
  theta_.resize(static_cast<std::size_t>(ng));
  for (int g0 = 0; g0 < ng; g0 += lanes) {
    const int k = std::min(lanes, ng - g0);
    kernel::rows_without(sorted_.data(), n, first_.data() + g0, k, sample_.data(), wide_.data());
    kernel::location_lanes(method, sample_.data(), n - 1, k, tuning, theta_.data() + g0, wide_.data());
  }
}

// The estimate without entry i of the pool, through biwgt: the entry is
// marked deleted, update copies the rest.
float Resampler::jackknife_plain(std::span<const float> pool, int n, int i, int method) {
  std::copy_n(pool.begin(), n, work_.begin());
  work_[static_cast<std::size_t>(i)] = deleted;
  int m = 0;
  update(n, work_, m, sample_);
  return location(method, sample_, work_, weights_, m);
}

void Resampler::limits(std::span<const float> pool, int n, float theta, int method, std::array<int, 3> seeds,
                       float& lo, float& hi) {
  const int b = replicates_of(n);
  const auto un = static_cast<std::size_t>(n);
  // sample_ holds eight lists side by side; every entry set, as the unused
  // lanes of a last group are read
  if (sample_.size() < (un + spare) * lanes) sample_.resize((un + spare) * lanes);
  wide_.resize(un * lanes);
  for (auto* v : {&work_, &weights_, &jack_}) v->resize(un);
  at_.resize(un * lanes);
  reps_.resize(static_cast<std::size_t>(b));
  // (seeds outside their cycles, only as given by hand, draw one by one)
  const bool ordered = method != 1 && kernel::in_cycle(seeds) && sortable(pool, n);
  if (ordered) {
    replicates_sorted(n, b, method, seeds);
    jackknife_sorted(n, method);
  } else {
    replicates_plain(pool, n, b, method, seeds);
  }
  // mccon: the jackknife values u(i) = (n - 1)(theta - theta(i)), then the
  // acceleration and the limits
  for (int i = 0; i < n; ++i) {
    const float without = ordered ? theta_[static_cast<std::size_t>(group_[static_cast<std::size_t>(i)])]
                                  : jackknife_plain(pool, n, i, method);
    jack_[static_cast<std::size_t>(i)] = static_cast<float>(n - 1) * (theta - without);
  }
  std::array<float, 8> lim{};
  int fault = 0;
  accelerated(jack_, n, level, theta, lim, b, kernel::vec(reps_), fault, stretch_, bucket_);
  lo = lim[6];
  hi = lim[7];
}

}  // namespace

void yearlimits(std::span<const float> pool, int n, float theta, int method, float& lo, float& hi) {
  if (n < min_values) {
    lo = hi = theta;
    return;
  }
  static Resampler one;
  auto& seeds = kernel::rand_state().seeds;
  one.limits(pool, n, theta, method, seeds, lo, hi);
  seeds = kernel::advance(seeds, static_cast<long long>(n) * replicates_of(n));
}

struct BootRun::State {
  // a year added: its row of lo and hi, its values and the seeds it draws from
  struct Job {
    std::size_t row = 0;
    int n = 0;
    float theta = 0;
    const float* values = nullptr;
    std::array<int, 3> seeds{};
  };
  static constexpr std::size_t chunk = std::size_t{1} << 16;  // values kept per block

  int method;
  std::span<float> lo, hi;
  std::array<int, 3> start, running;  // the seeds at the start, and after the years added
  bool in_cycle;
  long long draws = 0;
  std::size_t held = 0;
  int added = 0, most_years;
  std::unique_ptr<Job[]> jobs;
  std::vector<std::unique_ptr<float[]>> blocks;  // the values, in blocks that never move
  float* free = nullptr;                         // the first free value of the last block
  std::size_t room = 0;                          // and the free values from it
  std::vector<Resampler> work;
  bool finished = false;
  kernel::Stream stream;  // last: its workers stop before the rest goes

  State(int meth, std::span<float> l, std::span<float> h, int most_values, int years, int nw)
      : method(meth),
        lo(l),
        hi(h),
        start(kernel::rand_state().seeds),
        running(start),
        // the generator's tables are made here, at their first use, rather
        // than on a worker (see Resampler::reserve)
        in_cycle(kernel::in_cycle(start)),
        most_years(years),
        jobs(std::make_unique<Job[]>(static_cast<std::size_t>(std::max(years, 1)))),
        work(static_cast<std::size_t>(nw)),
        stream(nw, [this](int job, int worker) { limits(job, worker); }) {
    for (Resampler& r : work) r.reserve(most_values);
  }
  void limits(int job, int worker) {
    const Job& e = jobs[static_cast<std::size_t>(job)];
    float& l = lo[e.row];
    float& h = hi[e.row];
    if (e.n < min_values) {
      l = h = e.theta;
      return;
    }
    work[static_cast<std::size_t>(worker)].limits({e.values, static_cast<std::size_t>(e.n)}, e.n, e.theta, method,
                                                  e.seeds, l, h);
  }
};

BootRun::BootRun(int method, std::span<float> lo, std::span<float> hi, int most_values, int most_years)
    : state_(std::make_unique<State>(method, lo, hi, most_values, most_years, std::max(1, kernel::workers()))) {}

BootRun::~BootRun() { finish(); }

void BootRun::add(const Bootyear& year, const float* values) {
  State& s = *state_;
  kernel::need_capacity(static_cast<std::size_t>(s.most_years), s.added + 1, "robsum", "years of the limits");
  const auto un = static_cast<std::size_t>(std::max(year.n, 0));
  if (s.room < un) {
    const std::size_t size = std::max(un, State::chunk);
    s.blocks.push_back(std::make_unique<float[]>(size));
    s.free = s.blocks.back().get();
    s.room = size;
  }
  std::copy_n(values, un, s.free);
  State::Job& e = s.jobs[static_cast<std::size_t>(s.added)];
  e = {year.row, year.n, year.theta, s.free, s.in_cycle ? s.running : kernel::advance(s.start, s.draws)};
  s.free += un;
  s.room -= un;
  s.held += un;
  if (year.n >= min_values) {
    const long long d = static_cast<long long>(year.n) * replicates_of(year.n);
    s.draws += d;
    if (s.in_cycle) s.running = kernel::advance(s.running, d);
  }
  s.stream.publish(++s.added);
}

std::size_t BootRun::values() const { return state_->held; }

void BootRun::finish() {
  State& s = *state_;
  if (s.finished) return;
  s.finished = true;
  s.stream.finish();
  kernel::rand_state().seeds = kernel::advance(s.start, s.draws);
}

void bootlimits(std::span<const float> pools, std::span<const Bootyear> years, int method, std::span<float> lo,
                std::span<float> hi) {
  std::size_t pos = 0;
  int most = 0;
  for (const Bootyear& e : years) {
    pos += static_cast<std::size_t>(e.n);
    most = std::max(most, e.n);
  }
  kernel::need_capacity(pools.size(), static_cast<long>(pos), "robsum", "values of the years");
  BootRun run(method, lo, hi, most, static_cast<int>(years.size()));
  pos = 0;
  for (const Bootyear& e : years) {
    run.add(e, pools.data() + pos);
    pos += static_cast<std::size_t>(e.n);
  }
  run.finish();
}

}  // namespace chronology
