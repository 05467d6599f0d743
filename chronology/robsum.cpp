// robsum: the mean chronology by year of the series in the store, with its
// sample depth, mean segment length and age, scale and standard error, and
// its section of the report.
#include "chronology/robsum.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "chronology/crnreport.h"
#include "chronology/steps.h"
#include "kernel/biwgt.h"
#include "kernel/capacity.h"
#include "kernel/consts.h"
#include "kernel/random.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/store.h"

namespace chronology {

namespace {

constexpr float tuning = 7.5f;  // biweight tuning constant of every mean

// The most values of the years one bootstrap run holds: the later years go
// to a new run once the earlier ones are done.
constexpr std::size_t bootbatch = std::size_t{1} << 20;

// Progress step of the console: the years that are multiples of it are shown.
int progress_step(int nyrs) {
  if (nyrs <= 100) return 10;
  if (nyrs <= 1000) return 100;
  if (nyrs <= 2000) return 200;
  return 500;
}

template <class T>
std::span<T> span_of(kernel::VecView<T> v) {
  return {v.data(), static_cast<std::size_t>(v.size())};
}

// The span of the chronology: row nseries+1 of detail (nseries+2 for kind 'b').
struct Span {
  int first = 0, nyrs = 0;
};

Span chron_span(series::Tsi1& st, char kind) {
  const int row = kind == 'b' ? st.nseries + 2 : st.nseries + 1;
  const int first = st.detail(row, series::ify);
  return {first, st.detail(row, series::ily) - first + 1};
}

// Stops unless every array holds the years (and the series) robsum touches.
void check_room(const ChronYears& out, const SumScratch& w, int nyrs, int nseries, bool boot) {
  const long room = std::max(nyrs, nseries);
  kernel::need_capacity(static_cast<std::size_t>(kernel::maxlen), nyrs, "robsum", "years");
  for (auto a : {out.segmean, out.agemean, out.chron, w.w5, w.w6, out.sd, w.w8, w.w9, out.se})
    kernel::need_capacity(static_cast<std::size_t>(a.size()), room, "robsum", "values");
  kernel::need_capacity(static_cast<std::size_t>(out.depth.size()), nyrs, "robsum", "depths");
  if (boot) {
    kernel::need_capacity(static_cast<std::size_t>(out.lo.size()), nyrs, "robsum", "lower limits");
    kernel::need_capacity(static_cast<std::size_t>(out.hi.size()), nyrs, "robsum", "upper limits");
  }
}

// One year: the series present, their mean full length and age.
struct YearValues {
  int n = 0;
  float seg = 0, age = 0;
};

// The values of the series present in row i (year `year`) into w8 and w5.
YearValues gather(series::Tsi1& st, int i, int year, kernel::VecView<float> w8, kernel::VecView<float> w5) {
  YearValues y;
  for (int j = 1; j <= st.nseries; ++j) {
    const float v = st.xser(i, j);
    if (v == kernel::missing) continue;
    y.seg += static_cast<float>(st.detail(j, series::ily) - st.detail(j, series::ify) + 1);
    y.age += static_cast<float>(year - st.detail(j, series::ify) + 1);
    ++y.n;
    w8(y.n) = v;
    w5(y.n) = v;
  }
  return y;
}

// What the year loop hands on: the counts of the efficiency lists.
struct Efficiencies {
  int ngain = 0, nloss = 0;
};

// The years of the span in turn: their means into out, the weights step,
// the bootstrap limits (in batches), the listing and the console progress.
Efficiencies sum_years(series::Tsi1& st, int meanchron, bool listing, SumWork& work, const ChronYears& out,
                       const SumScratch& w, const SumCall& call, Span span, std::optional<BootRun>& limits) {
  const bool boot = limits.has_value();
  const BarScale scale = barscale(call.stage, call.maxmean);
  if (listing) crnhead(meanchron, call.kind, scale);
  const int step = progress_step(span.nyrs);
  const auto gains = kernel::vec(work.gains), losses = kernel::vec(work.losses);
  const auto unstabilized = kernel::vec(work.unstabilized);
  Efficiencies e;
  float eff = 0;  // kept from year to year where biwgt leaves it unset
  int iter = 0;
  for (int i = 1; i <= span.nyrs; ++i) {
    const int year = span.first + i - 1;
    if (i == 1 || i == span.nyrs || year % step == 0) robsum_progress(year);
    YearValues y = gather(st, i, year, w.w8, w.w5);
    const int n = y.n;
    out.depth(i) = n;
    float mean = 0, s = 0, err = 0;
    if (n == 0) {
      // a year without series: 0 for measurements, the neutral index 1 otherwise
      mean = call.stage == 'n' ? 0.0f : 1.0f;
      // no limits for a year without series: 0, as the limit files expect
      if (boot) out.lo(i) = out.hi(i) = 0;
      wgtyear(work.wgt, st, i, 0, iter, span_of(w.w8), work.weights);
    } else {
      const float fn = static_cast<float>(n);
      y.seg /= fn;
      y.age /= fn;
      std::fill_n(work.weights.begin(), n, 1.0f);
      kernel::biwgt(meanchron, span_of(w.w8), span_of(w.w9), tuning, n, mean, s, err, eff, iter, work.weights);
      // the weights of the year's own mean, taken before the bootstrap reuses w8
      wgtyear(work.wgt, st, i, n, iter, span_of(w.w8), work.weights);
      if (boot) {
        // the limits' rows count from 0; a run holding many values is
        // finished before the next takes the later years
        if (limits->values() >= bootbatch) {
          limits->finish();
          limits.emplace(meanchron, span_of(out.lo), span_of(out.hi), st.nseries, span.nyrs);
        }
        limits->add({static_cast<std::size_t>(i - 1), n, mean}, w.w5.data());
      }
      if (mean < 0) mean = 0;
    }
    if (listing) crnline(scale, year, n, mean, s, err, eff, iter);
    // a year without series has no efficiency of its own and enters neither list
    if (n > 0) {
      if (eff > 1) gains(++e.ngain) = eff;
      else losses(++e.nloss) = eff;
    }
    out.segmean(i) = y.seg;
    out.agemean(i) = y.age;
    out.chron(i) = mean;
    out.sd(i) = s;
    out.se(i) = err;
    unstabilized(i) = mean;
  }
  return e;
}

// Variance stabilization of an index chronology, with its report lines.
void stabilize_step(int code, int printout, const ChronYears& out, const SumScratch& w, float rbar, Span span) {
  const int n = span.nyrs;
  std::copy_n(out.chron.begin(), n, w.w8.begin());
  std::fill_n(w.w9.begin(), n, 1.0f);
  stabilization_before(code, rbar, printout, span_of(w.w8), span_of(w.w9), span_of(out.chron), span.first, n);
  bool singular = false;
  const int stiff = stabilize_chron(code, span_of(out.chron), span_of(out.depth), span_of(w.w8), span_of(w.w9),
                                    span.first, n, rbar, singular);
  if (singular) spline_singular();
  stabilization_after(code, stiff, printout, span_of(w.w8), span_of(w.w9), span_of(out.chron), span.first, n);
}

// The bootstrap limits follow the stabilized chronology.
void shift_limits(const ChronYears& out, SumWork& work, int nyrs) {
  const auto unstabilized = kernel::vec(work.unstabilized);
  for (int i = 1; i <= nyrs; ++i) {
    const float shift = out.chron(i) - unstabilized(i);
    if (shift != 0) {
      out.lo(i) += shift;
      out.hi(i) += shift;
    }
  }
}

// The statistics tables after the years.
void statistics(series::Tsi1& st, int meanchron, SumWork& work, const ChronYears& out, const SumScratch& w,
                const SumCall& call, Span span, Efficiencies e) {
  const CrnStats c{meanchron, call.kind, call.stage, span.first, span.nyrs,
                   span_of(out.depth), span_of(out.chron), span_of(out.sd),
                   work.gains, e.ngain, work.losses, e.nloss,
                   span_of(w.w9), span_of(w.w5), span_of(w.w6)};
  crnreport(c, crnstats(c, st));
}

}  // namespace

void robsum(series::Tsi1& st, const options::Icommands& opt, driver::Commands& cmd, SumWork& work,
            const ChronYears& out, const SumScratch& scratch, const SumCall& call) {
  const int meanchron = opt[options::meanchron];
  const bool boot = opt[options::bootstrap] == 1;
  // 1. the same random numbers in every call
  kernel::rand_state().seeds = robsum_seeds;
  // 2. console line
  robsum_start(meanchron, call.kind);
  // 3. the span
  const Span span = chron_span(st, call.kind);
  if (span.nyrs < 1 || st.nseries < 1) return;
  check_room(out, scratch, span.nyrs, st.nseries, boot);
  // 4.-6. weights scratch file, the years (and the long listing)
  if (!wgtstart(work.wgt, st, opt, span.first, span.nyrs)) weights_refused();
  // the bootstrap limits are worked on the other workers while the years
  // are summed, the chronology stabilized and the weights written
  std::optional<BootRun> limits;
  if (boot) limits.emplace(meanchron, span_of(out.lo), span_of(out.hi), st.nseries, span.nyrs);
  const Efficiencies e = sum_years(st, meanchron, opt[options::printout] > 2, work, out, scratch, call, span, limits);
  // 7. variance stabilization of an index chronology (never of the
  // age-aligned mean, whatever stage letter it meets)
  const int code = opt[options::stabilize];
  if (call.stage != 'n' && call.kind != 'b' && code != 0 && stabilizes(code))
    stabilize_step(code, opt[options::printout], out, scratch, call.rbar, span);
  // 8. weights files and plot
  wgtend(work.wgt, st, opt, cmd, call.kind, span.nyrs);
  // 9. bootstrap limits follow the stabilized chronology
  if (boot) {
    limits->finish();
    shift_limits(out, work, span.nyrs);
  }
  // 10. statistics tables
  statistics(st, meanchron, work, out, scratch, call, span, e);
}

}  // namespace chronology
