// robsum: the mean chronology by year of the series in the store, with its
// sample depth, mean segment length and age, scale and standard error, and
// its section of the report.
#include "chronology/robsum.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "chronology/crnreport.h"
#include "chronology/steps.h"
#include "state/commands.h"
#include "kernel/biwgt.h"
#include "kernel/capacity.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/random.h"
#include "kernel/units.h"
#include "state/icommands.h"
#include "state/store.h"

namespace chronology {

using kernel::Layout;

namespace {

constexpr float tuning = 7.5f;  // biweight tuning constant of every mean

// Efficiencies of the years of one call, above 1 and of at most 1; one entry
// per year at most.
std::array<float, kernel::maxlen> gains, losses;
// Biweight weights of one year's values, in sorted order; one per series.
std::array<float, kernel::maxser> weights;
// The chronology before variance stabilization; one per year.
std::array<float, kernel::maxlen> unstabilized;

// Values of the years awaiting their bootstrap limits, worked in batches of
// about this many values (the years of a batch go to the workers together).
constexpr std::size_t bootbatch = std::size_t{1} << 20;

const char* method_word(int meanchron) {
  if (meanchron == 1) return "gaussian";
  if (meanchron == 2) return "robust";
  if (meanchron < 0) return "quantile";
  return nullptr;
}

const char* console_name(char kind) {
  switch (kind) {
    case 's': return "standard tree-ring chronology";
    case 'r': return "residual tree-ring chronology";
    case 'b': return "age-aligned rcs chronology";
    default: return "raw data chronology";
  }
}

// Progress step of the console: the years that are multiples of it are shown.
int progress_step(int nyrs) {
  if (nyrs <= 100) return 10;
  if (nyrs <= 1000) return 100;
  if (nyrs <= 2000) return 200;
  return 500;
}

}  // namespace

void robsum(std::span<int> depth, std::span<float> segmean, std::span<float> agemean, std::span<float> chron,
            std::span<float> w5, std::span<float> w6, std::span<float> sd, std::span<float> w8,
            std::span<float> w9, float maxmean, float rbar, char kind, std::span<float> se,
            std::span<float> lo, std::span<float> hi) {
  static const Layout calc("(/1x,'calculate the ',a,1x,a)");
  static const Layout progress("(4x,'year: ',i6)");
  const auto& t = options::table();
  auto& st = series::store();
  const int meanchron = t[options::meanchron];
  const bool boot = t[options::bootstrap] == 1;
  const bool listing = t[options::printout] > 2;
  const char letter = driver::commands().rdcode[0];

  // 1. the same random numbers in every call
  kernel::rand_state().seeds = robsum_seeds;

  // 2. console line
  if (const char* word = method_word(meanchron))
    kernel::uwrite(kernel::console_out, calc, {word, console_name(kind)});

  // 3. the span
  const int spanrow = kind == 'b' ? st.nseries + 2 : st.nseries + 1;
  const int first = st.detail(spanrow, series::ify);
  const int last = st.detail(spanrow, series::ily);
  const int nyrs = last - first + 1;
  if (nyrs < 1 || st.nseries < 1) return;
  const long room = std::max(nyrs, st.nseries);
  kernel::need_capacity(static_cast<std::size_t>(kernel::maxlen), nyrs, "robsum", "years");
  for (auto a : {segmean, agemean, chron, w5, w6, sd, w8, w9, se})
    kernel::need_capacity(a.size(), room, "robsum", "values");
  kernel::need_capacity(depth.size(), nyrs, "robsum", "depths");
  if (boot) {
    kernel::need_capacity(lo.size(), nyrs, "robsum", "lower limits");
    kernel::need_capacity(hi.size(), nyrs, "robsum", "upper limits");
  }

  // 4. long listing
  const BarScale scale = barscale(letter, maxmean);
  if (listing) crnhead(meanchron, kind, scale);

  // 5. weights scratch file
  wgtstart(first, nyrs);

  // 6. the years
  const int step = progress_step(nyrs);
  int ngain = 0, nloss = 0;
  float eff = 0;  // kept from year to year where biwgt leaves it unset
  int iter = 0;
  // the years awaiting their limits and their values
  std::vector<Bootyear> bootyears;
  std::vector<float> pools;
  auto limits = [&] {
    bootlimits(pools, bootyears, meanchron, lo, hi);
    bootyears.clear();
    pools.clear();
  };
  for (int i = 1; i <= nyrs; ++i) {
    const auto r = static_cast<std::size_t>(i - 1);
    const int year = first + i - 1;
    if (i == 1 || i == nyrs || year % step == 0) kernel::uwrite(kernel::console_out, progress, {year});
    float seg = 0, age = 0;
    int n = 0;
    for (int j = 1; j <= st.nseries; ++j) {
      const float v = st.xser(i, j);
      if (v == kernel::missing) continue;
      seg += static_cast<float>(st.detail(j, series::ily) - st.detail(j, series::ify) + 1);
      age += static_cast<float>(year - st.detail(j, series::ify) + 1);
      w8[static_cast<std::size_t>(n)] = v;
      w5[static_cast<std::size_t>(n)] = v;
      ++n;
    }
    depth[r] = n;
    float mean = 0, s = 0, err = 0;
    if (n == 0) {
      // a year without series: 0 for measurements, the neutral index 1 otherwise
      mean = letter == 'n' ? 0.0f : 1.0f;
      // no limits for a year without series: 0, as the limit files expect
      if (boot) lo[r] = hi[r] = 0;
      wgtyear(i, 0, iter, w8, weights);
    } else {
      const float fn = static_cast<float>(n);
      seg /= fn;
      age /= fn;
      std::fill_n(weights.begin(), n, 1.0f);
      kernel::biwgt(options::table()[options::meanchron], w8, w9, tuning, n, mean, s, err, eff, iter, weights);
      // the weights of the year's own mean, taken before the bootstrap reuses w8
      wgtyear(i, n, iter, w8, weights);
      if (boot) {
        bootyears.push_back({r, n, mean});
        pools.insert(pools.end(), w5.begin(), w5.begin() + n);
        if (pools.size() >= bootbatch) limits();
      }
      if (mean < 0) mean = 0;
    }
    if (listing) crnline(scale, year, n, mean, s, err, eff, iter);
    // a year without series has no efficiency of its own and enters neither list
    if (n > 0) {
      if (eff > 1) gains[static_cast<std::size_t>(ngain++)] = eff;
      else losses[static_cast<std::size_t>(nloss++)] = eff;
    }
    segmean[r] = seg;
    agemean[r] = age;
    chron[r] = mean;
    sd[r] = s;
    se[r] = err;
    unstabilized[r] = mean;
  }
  if (!bootyears.empty()) limits();

  // 7. variance stabilization of an index chronology (never of the
  // age-aligned mean, whatever stage code it meets)
  if (letter != 'n' && kind != 'b' && t[options::stabilize] != 0)
    stabilize_chron(chron, depth, w8, w9, first, nyrs, rbar);

  // 8. weights files and plot
  wgtend(kind, nyrs);

  // 9. bootstrap limits follow the stabilized chronology
  if (boot) {
    for (int i = 0; i < nyrs; ++i) {
      const auto r = static_cast<std::size_t>(i);
      const float shift = chron[r] - unstabilized[r];
      if (shift != 0) {
        lo[r] += shift;
        hi[r] += shift;
      }
    }
  }

  // 10. statistics tables
  CrnStats c;
  c.meanchron = meanchron;
  c.kind = kind;
  c.letter = letter;
  c.first = first;
  c.nyrs = nyrs;
  c.depth = depth;
  c.chron = chron;
  c.sd = sd;
  c.gain = gains;
  c.ngain = ngain;
  c.loss = losses;
  c.nloss = nloss;
  c.w1 = w9;
  c.w2 = w5;
  c.w3 = w6;
  crnstats(c);
}

}  // namespace chronology
