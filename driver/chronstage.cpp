// chronology_stage and write_chronology: the one frame of the raw, standard,
// residual and kvl chronology stages, driven by the table of what differs by
// kind, and the files every chronology stage writes.
#include "driver/chronstage.h"

#include <array>
#include <span>

#include "chronology/robsum.h"
#include "driver/run.h"
#include "state/commands.h"
#include "state/yeartable.h"
#include "kernel/layout.h"
#include "kernel/matview.h"
#include "kernel/units.h"
#include "plots/crnplt3.h"
#include "state/logunits.h"
#include "state/icommands.h"
#include "state/store.h"
#include "series/trrw.h"
#include "state/curvecodes.h"

namespace driver {

using kernel::Layout;

namespace {


// A view of all Tsi2::rows rows of year-table column col, starting at row 1, for robsum to write
// into.
kernel::VecView<float> column(int col) { return {&tsi2().crntab(1, col), Tsi2::rows}; }

// The raw stage runs whenever a mean chronology is asked for (meanchron not 0); the std and ar
// gates add their own conditions to that.
bool raw_gate(const options::Icommands& s) { return s[options::meanchron] != 0; }
bool std_gate(const options::Icommands& s) { return s[options::det1] != curves::nodetrend && s[options::meanchron] != 0; }
bool ar_gate(const options::Icommands& s) { return s[options::armethod] > 0 && s[options::meanchron] != 0; }
// Unlike the other gates, regional curve standardization ignores meanchron and depends only on
// det1.
bool rcs_gate(const options::Icommands& s) { return s[options::det1] == curves::regional; }

// The run chronology files of the five kinds (raw std res kvl rcs), then
// their error twins.
constexpr int runfile(int k) { return series::lukind[static_cast<std::size_t>(k)]; }

// chronkind indexes this table by the Chron value, so the rows must keep the enum's order raw,
// std, res, kvl, rcs. The run file of kind k is runfile(k), and its error twin is runfile(k + 5).
// kvl shares ar_gate and the stage letter 'r' with res, but its letter 0 means it needs a build
// step. rcs has no heading and stage 0.
const std::array<ChronKind, 5> kinds{{
    {Chron::raw, "|======================== raw data chronology statistics ======================|", &raw_gate,
     'n', true, 'n', 4, true, false, true, "  raw", "raw", runfile(0), runfile(5),
     "tree ring measurements with mean", "measurements (y)", 1,
     " raw ring width bootstrap", " splined raw bootstrap", "measurements (y)", "measurements (z)", 1, "_raw_95%cl",
     "  year    nc     raw    2.5%   97.5%     spl    2.5%   97.5%"},
    {Chron::std, "|======================== standard chronology statistics ======================|", &std_gate,
     's', true, 's', 5, true, true, true, "  std", "std", runfile(1), runfile(6),
     "tree ring indices with mean", "indices (y)", 3,
     " std ring width bootstrap", " splined std bootstrap", "indices (y)", "indices (z)", 2, "_std_95%cl",
     "  year    nc     std    2.5%   97.5%     spl    2.5%   97.5%"},
    {Chron::res, "|======================== residual chronology statistics ======================|", &ar_gate,
     'r', true, 'r', 6, false, true, false, "  res", "res", runfile(2), runfile(7),
     "tree ring residuals with mean", "indices (y)", 4,
     " res ring width bootstrap", " splined res bootstrap", "indices (y)", "indices (z)", 2, "_res_95%cl",
     "  year    nc     res    2.5%   97.5%     spl    2.5%   97.5%"},
    {Chron::kvl, "|========================= korvel chronology statistics =======================|", &ar_gate,
     'r', false, 0, 7, false, true, false, "  kvl", "kvl", runfile(3), runfile(8),
     nullptr, nullptr, 0,
     " kvl ring width bootstrap", " splined kvl bootstrap", "indices (y)", "indices (z)", 2, "_kvl_95%cl",
     "  year    nc     kvl    2.5%   97.5%     spl    2.5%   97.5%"},
    {Chron::rcs, nullptr, &rcs_gate, 0, false, 'b', 10, false, false, false, "  rcs", "rcs", runfile(4),
     runfile(9), nullptr, nullptr, 0,
     " rcs ring width bootstrap", " splined rcs bootstrap", "ring widths (z)", "ring widths (y)", 2, "_rcs_95%cl",
     "  year    nc     rcs    2.5%   97.5%     spl    2.5%   97.5%"},
}};

}  // namespace

// A Chron value with no row in kinds would index past the five-entry array.
const ChronKind& chronkind(Chron k) { return kinds[static_cast<std::size_t>(k)]; }

void mean_chronology(ChronWork& w, int col, float maxmean, float rbar, char kind, char stage) {
  using kernel::vec;
  // The order of the eight views follows ChronYears: depth, segment lengths, ages, the target
  // column, then the sd, se, lo and hi arrays of w.
  const chronology::ChronYears out{vec(w.depth), column(segcol), column(agecol), column(col),
                                   vec(w.sd),    vec(w.se),      vec(w.lo),      vec(w.hi)};
  // w5, w6, w8 and w9 are robsum's scratch arrays. Its results land only in out and w.sum.
  chronology::robsum(series::store(), options::table(), commands(), w.sum, out, {vec(w.w5), vec(w.w6), vec(w.w8), vec(w.w9)},
                     {maxmean, rbar, kind, stage});
}

void write_chronology(ChronWork& w, const ChronKind& k, const std::string& tag) {
  static const Layout line("(a)");
  Run& r = run();
  Commands& c = commands();
  // The "cr" write code writes records without header lines.
  if (c.wrcode != "cr") {
    for (auto& h : c.hdrlines) {
      // Each header line is padded or cut to 85 characters. Then columns 81-85 take the
      // five-character kind label, so the length stays 85. The lines are changed in place, so the
      // label also reaches the records that trrw writes with c.hdrlines.
      h.resize(85, ' ');
      h.replace(80, 5, k.label);
      // Every header line goes to all four files: "_crns", "_errs", the run file and its error
      // twin.
      for (int u : {series::lucrns, series::luerrs, k.runfile, k.runerr}) kernel::uwrite(u, line, {h});
    }
  }
  std::string title(85, ' ');
  // A single counter, captured by reference, is handed to all four trrw calls below.
  int ncall = 0;
  // the age-aligned mean by age rows 1..agerows
  const bool ages = k.kind == Chron::rcs;
  auto records = [&](float* values, const std::string& kind, int unit) {
    // rcs records run over age rows 1..agerows: with agerows 250, the rows are labelled 1 to 250.
    // The other kinds run over calendar years first..first+nyrs-1.
    int first = ages ? 1 : r.first, n = ages ? w.agerows : r.nyrs;
    series::trrw(r.chronid, first, n, values, w.depth.data(), ncall, unit, 0, c.wrcode, title, kind,
                 kernel::maxlen, c.hdrlines);
  };
  // The chronology column goes to "_crns" and the kind's run file, tagged with tag.
  for (int u : {series::lucrns, k.runfile}) records(&tsi2().crntab(1, k.column), tag, u);
  // The standard errors from w.se go to "_errs" and the run error file, tagged "err".
  for (int u : {series::luerrs, k.runerr}) records(w.se.data(), "err", u);
}

void chronology_stage(ChronWork& w, Chron kind, float rbar, const StageSteps& steps) {
  static const Layout heading_line("(/1x,a)");
  const ChronKind& k = chronkind(kind);
  Run& r = run();
  // 1. gate
  if (!k.gate(options::table())) return;
  Commands& c = commands();
  // 2.-4. stage letter, header lines of the data file, heading
  const char stage = k.stage;
  // Only raw, std and res reset the header lines from hdrcopy. kvl keeps the lines as the res
  // stage left them.
  if (k.restore) c.hdrlines = r.hdrcopy;
  kernel::uwrite(series::luout, heading_line, {k.heading});
  // 5. the chronology into its column
  if (steps.build) steps.build();
  else
    mean_chronology(w, k.column, r.maxmean, rbar, k.letter, stage);
  // 6. depth, empty years, xwork
  const kernel::VecView<float> xwork{series::store().xwork(), r.nyrs};
  const auto depth = kernel::vec(w.depth);
  for (int i = 1; i <= r.nyrs; ++i) {
    const int n = depth(i);
    // Only raw and std set column num to the sample depth.
    if (k.setnum) tsi2().crntab(i, numcol) = static_cast<float>(n);
    // std, res and kvl give a year with depth 0 the chronology value 1.0. For example, a
    // zero-depth year whose mean came out as 0 becomes 1.0.
    if (k.emptyone && n == 0) tsi2().crntab(i, k.column) = 1.0f;
    // xwork is copied after the empty-year fix, so the own steps and the bootstrap block see the
    // 1.0 values.
    xwork(i) = tsi2().crntab(i, k.column);
  }
  // 7. the stage's own steps
  if (steps.own) steps.own();
  // 8. bootstrap limits
  if (options::table()[options::bootstrap] == 1 && steps.frameboot) bootstrap_block(w, k);
  // 9. the series with their mean
  if (k.frameplot && (options::table()[options::sumplots] == 1 || options::table()[options::sumplots] == 3)) {
    // Transformed raw data get their own plot title and plot variant 2.
    const bool trn = k.kind == Chron::raw && options::table()[options::transform] != 0;
    std::string title = trn ? "transformed measurements with mean" : k.plot_title;
    plots::crnplt3(title, "years", k.plot_ylabel, trn ? 2 : k.plot_variant, series::store(), options::table()[options::det1], commands().datafile, commands().batch());
  }
  // 10.-12. the chronology files; the identifier is the base name as it last stood
  r.chronid = r.chronology_id();
  // The identifier is taken just before writing, so it reflects the base name at that moment.
  const bool trn = k.kind == Chron::raw && options::table()[options::transform] != 0;
  // Raw records of transformed data are tagged "trn" instead of "raw".
  write_chronology(w, k, trn ? "trn" : k.tag);
}

// The raw stage uses no build or own steps and leaves the bootstrap block to the frame.
void raw_chronology_stage(ChronWork& w, float rbar) { chronology_stage(w, Chron::raw, rbar); }

}  // namespace driver
