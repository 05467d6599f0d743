// detrend: one detrending pass: the growth curve of every series, its
// listing, the indices, the curve and index scratch files, the mean and save
// file of the curves, and the statistics of the indices.
#include "detrend/detrend.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "detrend/calind.h"
#include "detrend/curveopts.h"
#include "detrend/curvedlg.h"
#include "detrend/detreport.h"
#include "detrend/negend.h"
#include "detrend/sstat.h"
#include "detrend/windows.h"
#include "kernel/biwgt.h"
#include "kernel/console.h"
#include "kernel/matview.h"
#include "kernel/strings.h"
#include "kernel/units.h"
#include "kernel/xmean.h"
#include "plots/crnplt3.h"
#include "plots/pltdec1.h"
#include "series/outname.h"
#include "series/scratchrec.h"
#include "series/sis.h"
#include "series/trread.h"
#include "state/logunits.h"

namespace detrend {

namespace {

constexpr float tuning = 7.5f;       // biweight tuning constant of the mean of the curves
constexpr int listing_every = 20;    // the listing header repeats before every 20th series
constexpr int no_start_curve = -999; // first value of w4 when there is no start curve

// The option copies of one pass.
struct PassOptions {
  int option = 0, par = 0, plot = 0;  // curve option, parameter, plot flag of the pass
  int det1 = 0, det2 = 0, robdet = 0, interact = 0, indexcalc = 0, printout = 0, savefmt = 0, sumplots = 0;
  bool curves = false;  // the curves are kept (save file or plot)
  bool curveplot = false;  // the curves are drawn with their mean
};

// The curves with a window width in values: the median and lowess curves.
bool takes_width(int opt) { return opt == medianflt || opt == lowessflt; }
// The curves that read the pass parameter: those and the super smoother (its
// bass alpha).
bool takes_par(int opt) { return takes_width(opt) || opt == supersmooth; }

PassOptions copy_options(const options::Icommands& t, int pass) {
  PassOptions o;
  o.option = t[pass == 1 ? options::det1 : options::det2];
  // only the smoothers have a parameter: no other curve reads the cell
  o.par = takes_par(o.option) ? t[pass == 1 ? options::det1par : options::det2par] : 0;
  o.plot = t[pass == 1 ? options::det1plot : options::det2plot];
  o.det1 = t[options::det1];
  o.det2 = t[options::det2];
  o.robdet = t[options::robdet];
  o.interact = t[options::interact];
  o.indexcalc = t[options::indexcalc];
  o.printout = t[options::printout];
  o.savefmt = t[options::savefmt];
  o.sumplots = t[options::sumplots];
  o.curveplot = o.sumplots == 1 || o.sumplots == 3;
  o.curves = o.savefmt > 0 || o.curveplot;
  return o;
}

// The scratch files of the pass; both go at every end of the pass (the
// normal end and an error end of the run).
struct Scratch {
  std::string curvefile;
  bool open = false;
  void remove() {
    if (!open) return;
    kernel::uclose(series::luaux, true);
    kernel::uclose(series::lutmp, true);
    open = false;
  }
};

// The files of the data file that an end of the run inside the pass must not
// leave behind: the scratch files, and the year table, chronology and error
// files while nothing is written in them yet.
void remove_debris(Scratch& sc) {
  sc.remove();
  for (int unit : {series::lutabs, series::lucrns, series::luerrs}) {
    if (!kernel::uisopen(unit)) continue;
    kernel::uflush(unit);
    std::error_code ec;
    const bool empty = std::filesystem::file_size(kernel::uname(unit), ec) == 0 && !ec;
    kernel::uclose(unit, empty);
  }
}

// 1.-2. The scratch files of the curves and indices; one that cannot be made
// ends the run.
void open_scratch(Scratch& sc, const std::string& datafile, int pass) {
  // the whole name: cut to 40 characters it could be the data file's own
  sc.curvefile = kernel::trimmed(datafile) + (pass == 1 ? "_crv1" : "_crv2");
  series::check_output(sc.curvefile);
  if (!kernel::uopen(series::luaux, sc.curvefile, kernel::Open::fresh) ||
      !kernel::uopen(series::lutmp, "index.tmp", kernel::Open::fresh)) {
    kernel::uclose(series::luaux, true);
    kernel::stop_after_pause(" *** cannot create the scratch files " + sc.curvefile + " and index.tmp");
  }
  sc.open = true;
}

// Reads the scratch records of every series back into the store; a record
// that cannot be read ends the run (the scratch files go first).  Curves and
// indices are parked with nine significant digits: parking the store must not
// change the chronologies (four decimals made the standard chronology depend
// on whether the series or their plots were asked for).
void get_series(series::Tsi1& s, Scratch& sc, int unit) {
  if (series::get_series(s, unit, series::Digits::exact)) return;
  const std::string name = kernel::uname(unit);
  sc.remove();
  kernel::stop_after_pause(" *** detrend: cannot read back the scratch file " + name);
}

// A fit that cannot be used: the first value of 0 or below (or not a number).
int first_bad(kernel::VecView<const float> f) {
  for (int k = 1; k <= f.size(); ++k)
    if (!(f(k) > 0)) return k;
  return 0;
}

// 3. The window of the median and lowess curves in values for n values (a
// spline's cutoff comes from its code alone, spline_cutoff).
void window_in_values(SeriesFit& fit, int n) {
  if (!takes_width(fit.opt)) return;
  if (n < fit.width) fit.width = n;
  if (fit.width < 0) fit.width = static_cast<int>(static_cast<float>(-fit.width) / 100.0f * static_cast<float>(n));
  if (fit.opt == medianflt && fit.width % 2 == 0) fit.width -= 1;
}

// What one pass carries from series to series.
struct PassState {
  PassOptions o;  // the dialogue may switch off its interact and plot copies
  const PassRun& run;
  Scratch& scratch;
  bool after_negative = false;  // the previous series ran into a negative curve
};

// The series in work: store number, column and its span before its first
// fit in this pass and as it stands.
struct InWork {
  int i = 0;
  std::string id;
  kernel::VecView<float> col;  // its column of the store
  int first0 = 0, n0 = 0, row0 = 0;
  int n = 0, row = 0;
  int requested = 0;     // the option of the fit before the fit changed it
  int negcode = 0;       // the option whose curve went negative (coef slot 7)
  bool changed = false;  // the option of this fit was chosen in the dialogue
  bool listed = false;
  kernel::VecView<float> values() const { return col.from(row).first(n); }

  // the series as it was before its first fit in this pass
  void restore(series::Tsi1& s, const std::vector<float>& w1) {
    std::copy_n(w1.begin(), n0, col.from(row0).begin());
    s.detail(i, series::ify) = first0;
    n = n0;
    row = row0;
  }
};

InWork take_series(series::Tsi1& s, int i, std::vector<float>& w1) {
  InWork sw;
  sw.i = i;
  sw.id = s.idents[static_cast<std::size_t>(i - 1)].substr(0, 8);
  sw.col = {s.column(i), kernel::maxlen};
  sw.first0 = s.detail(i, series::ify);
  sw.n0 = s.detail(i, series::ily) - sw.first0 + 1;
  sw.row0 = sw.first0 - s.detail(s.nseries + 1, series::ify) + 1;
  sw.n = sw.n0;
  sw.row = sw.row0;
  std::copy_n(sw.col.from(sw.row0).begin(), sw.n0, w1.begin());
  return sw;
}

// 4.-6. The fit of the series as it stands, with its alpha and start curve.
void fit_curve(series::Tsi1& s, InWork& sw, SeriesFit& fit, PassWork& w) {
  window_in_values(fit, sw.n);
  sw.requested = fit.opt;
  std::span<float> y(sw.col.from(sw.row).begin(), static_cast<std::size_t>(kernel::maxlen - sw.row + 1));
  const FitNote note = detrend1(y, w.curve, w.w2, w.w3, sw.n, w.coef, fit.opt, kernel::maxlen, kernel::maxser, fit.width);
  report::fit_note(note);
  if (fit.opt == supersmooth) w.coef[4] = static_cast<float>(fit.width);
  if (fit.opt == hugershoff || fit.opt == genexp) std::copy_n(w.w3.begin(), sw.n, w.w4.begin());
  else w.w4[0] = static_cast<float>(no_start_curve);
  fit.negative = false;
  if (fit.opt == firstdiff) {
    // the differences start one year later
    s.detail(sw.i, series::ify) += 1;
    sw.row += 1;
  }
}

enum class Negative { proceed, refit, left_out };

// 7. A curve that reaches 0 at value k never becomes indices: the dialogue
// must replace it; in batch mode nothing waits: the mean line takes the
// curve's place, and a series whose mean is not positive is left out (the
// run ends when it is the last one).
Negative negative_curve(series::Tsi1& s, PassState& ps, InWork& sw, SeriesFit& fit, PassWork& w, int k) {
  report::negative_curve(sw.id, s.detail(sw.i, series::ify) + k - 1, w.curve[static_cast<std::size_t>(k - 1)]);
  ps.after_negative = true;
  if (!ps.run.batch) {
    fit.negative = fit.mustchange = fit.forced = true;
    w.coef[6] = static_cast<float>(fit.opt);
    negative_pause();
    return Negative::proceed;
  }
  if (fit.opt != hmean) {
    report::refitted();
    sw.negcode = fit.opt;
    fit.opt = hmean;
    fit.width = 0;
    sw.changed = false;
    sw.restore(s, w.w1);
    return Negative::refit;
  }
  if (s.nseries == 1) {
    report::negative_stop();
    ps.scratch.remove();
    kernel::stop({}, kernel::exit_error);
  }
  series::left_out(sw.id, "its growth curve is not positive, not even the mean line");
  if (ps.run.left_out) ps.run.left_out(sw.i);
  s.remove(sw.i);
  return Negative::left_out;
}

// 8.-10. The listing line, the indices in place and their block plot.
void indices(series::Tsi1& s, const PassOptions& o, InWork& sw, const SeriesFit& fit, PassWork& w) {
  if (sw.negcode != 0) w.coef[6] = static_cast<float>(sw.negcode);
  const int opt = fit.opt;
  if (o.printout >= 2) {
    if (o.printout == 4 || (!sw.listed && (sw.i == 1 || sw.i % listing_every == 0))) report::listing_columns();
    sw.listed = true;
    if (takes_width(opt) || is_spline(opt))
      w.coef[6] = static_cast<float>(is_spline(opt) ? spline_cutoff(opt, sw.n) : fit.width);
    report::listing_line(sw.i, sw.id, opt, sw.changed ? sw.requested : o.option, fit.width, sw.n, w.coef);
  }
  const kernel::VecView<float> x = sw.values();
  std::span<float> xs(x.begin(), static_cast<std::size_t>(sw.n));
  if (opt == firstdiff) {
    float mean = 0;
    kernel::xmean(xs, sw.n, mean);
    for (float& v : x) v = v - mean + 1.0f;
  } else {
    calind(xs, w.curve, sw.n, o.indexcalc);
  }
  if (o.printout == 4)
    plots::pltdec1(w.w1.data(), w.curve.data(), x.data(), sw.n, s.detail(sw.i, series::ify), block_length(sw.n),
                   series::luout, 4, o.interact);
}

// The fits of series i until the curve is accepted; false when the series
// was left out.  Its curve and indices go to the scratch files, the option
// fitted to idt.
bool fit_series(series::Tsi1& s, PassState& ps, PassWork& w, int i) {
  PassOptions& o = ps.o;
  InWork sw = take_series(s, i, w.w1);
  SeriesFit fit;
  fit.opt = o.option;
  fit.width = o.par;
  for (;;) {
    fit_curve(s, sw, fit, w);
    const int k = fit.opt == firstdiff ? 0 : first_bad(kernel::vec(w.curve).first(sw.n));
    const Negative neg = k == 0 ? Negative::proceed : negative_curve(s, ps, sw, fit, w, k);
    if (neg == Negative::left_out) return false;
    if (neg == Negative::refit) continue;
    if (!fit.negative) indices(s, o, sw, fit, w);
    // 11. the curve dialogue: accept, or refit with the option chosen
    const CurvePlot plot{w.w1.data(), w.curve.data(), w.w3.data(), sw.values().data(), w.w4.data(), sw.n,
                         s.detail(i, series::ify), sw.id, ps.run.pltflag, ps.run.datafile, ps.run.batch};
    if (!curvedlg(o.interact, o.plot, fit, plot, w.w2, w.coef, ps.run.ipass, o.det2, o.option, ps.scratch.open))
      break;
    sw.restore(s, w.w1);
    sw.negcode = 0;
    sw.changed = true;
  }
  // 12. curve and indices to the scratch files
  if (o.curves) {
    const int first = s.detail(i, series::ify);
    series::put_series(series::luaux, sw.id, first, sw.n, w.curve, series::Digits::exact);
    series::put_series(series::lutmp, sw.id, first, sw.n, std::span<const float>(sw.values().data(), static_cast<std::size_t>(sw.n)),
                       series::Digits::exact);
  }
  // 13. the option fitted
  s.detail(i, series::idt) = fit.opt;
  return true;
}

// End 1. The span of the series left: first differences (and a series left
// out) may leave the data set's first years without a value; the span row
// and every column then move up to the new first year.
void rebase_span(series::Tsi1& s) {
  const int nser = s.nseries;
  if (nser == 0) return;
  const int spanfirst = s.detail(nser + 1, series::ify);
  int newfirst = s.detail(nser + 1, series::ily), newlast = spanfirst;
  for (int i = 1; i <= nser; ++i) {
    newfirst = std::min(newfirst, s.detail(i, series::ify));
    newlast = std::max(newlast, s.detail(i, series::ily));
  }
  s.detail(nser + 1, series::ily) = newlast;
  const int up = newfirst - spanfirst;
  if (up <= 0) return;
  s.detail(nser + 1, series::ify) = newfirst;
  const int nyrs = newlast - newfirst + 1;  // the new number of years
  for (int i = 1; i <= nser; ++i) {
    float* c = s.column(i);
    std::copy(c + up, c + up + nyrs, c);
    std::fill_n(c + nyrs, up, kernel::missing);
  }
}

// The plain mean of the curves in every year into xwork, and their plot.
void curve_mean_plot(series::Tsi1& s, PassWork& w, int pass, int det1, const std::string& datafile, bool batch) {
  const int nser = s.nseries;
  const int first = s.detail(nser + 1, series::ify);
  const int nyrs = s.detail(nser + 1, series::ily) - first + 1;
  const kernel::VecView<float> xwork{s.xwork(), kernel::maxlen};
  for (int r = 1; r <= nyrs; ++r) {
    int m = 0;
    for (int i = 1; i <= nser; ++i)
      if (const float v = s.xser(r, i); v != kernel::missing) w.w1[static_cast<std::size_t>(m++)] = v;
    if (m == 0) {
      xwork(r) = kernel::missing;
      continue;
    }
    float mean = 0, sd = 0, se = 0, eff = 0;
    int iter = 0;
    kernel::biwgt(1, w.w1, w.w2, tuning, m, mean, sd, se, eff, iter, w.w3);
    xwork(r) = mean;
  }
  // crnplt3 left-justifies its caption in place
  std::string caption = pass == 1 ? "1st-detrending curves with mean" : "2nd-detrending curves with mean";
  if (pass == 1) plots::crnplt3(caption, "years", "measurements", 6, s, det1, datafile, batch);
  else plots::crnplt3(caption, "years", "indices", 7, s, det1, datafile, batch);
}

// The save file of the curves with the header lines.
void save_curves(series::Tsi1& s, const Scratch& sc, std::span<std::string> hdrlines, int savefmt, int pass) {
  if (!kernel::uopen(series::luaux, sc.curvefile, kernel::Open::fresh)) {
    kernel::uclose(series::lutmp, true);
    kernel::stop_after_pause(" *** cannot create " + sc.curvefile);
  }
  if (savefmt <= 3)
    for (auto& h : hdrlines) report::curve_header(series::luaux, h, pass);
  std::vector<float> work(kernel::maxlen);
  std::vector<int> iw1(kernel::maxlen), iw2(kernel::maxser);
  series::sis(s.xser(), work.data(), s.nseries, s.detail(), s.idents, iw1.data(), iw2.data(), "crv", savefmt);
  kernel::uclose(series::luaux);
}

// End 2. The curves back in the store: their mean, plot and save file; then
// the indices back.
void finish_curves(series::Tsi1& s, const PassState& ps, std::span<std::string> hdrlines, PassWork& w) {
  get_series(s, ps.scratch, series::luaux);
  if (ps.o.curveplot) curve_mean_plot(s, w, ps.run.ipass, ps.o.det1, ps.run.datafile, ps.run.batch);
  kernel::uclose(series::luaux, true);
  if (ps.o.savefmt > 0) save_curves(s, ps.scratch, hdrlines, ps.o.savefmt, ps.run.ipass);
  get_series(s, ps.scratch, series::lutmp);
  kernel::uclose(series::lutmp, true);
  ps.scratch.open = false;
}

}  // namespace

void detrend(series::Tsi1& s, const options::Icommands& opts, const PassRun& run,
             std::span<std::string> hdrlines, PassWork& w, std::span<float> serstats) {
  Scratch sc;
  PassState ps{copy_options(opts, run.ipass), run, sc};
  kernel::at_stop([&sc] { remove_debris(sc); });
  if (ps.o.curves) open_scratch(sc, run.datafile, run.ipass);
  report::pass_title(run.ipass, false);
  if (ps.o.printout > 1) {
    std::vector<std::string_view> legend;
    for (const CurveOption& c : curve_options)
      if (!c.line.empty()) legend.push_back(c.line);
    report::listing_head(ps.o.robdet, legend, false);
  }
  for (int i = 1; i <= s.nseries; ++i) {
    if (ps.after_negative) report::pass_title(run.ipass, true);
    ps.after_negative = false;
    if (!fit_series(s, ps, w, i)) --i;  // the next series now stands in this column
  }
  rebase_span(s);
  if (ps.o.curves) finish_curves(s, ps, hdrlines, w);
  kernel::at_stop({});
  // 3. statistics of the indices
  sstat(std::span<const float>(s.xser_data(), static_cast<std::size_t>(kernel::maxlen) * kernel::maxser), serstats,
        std::span<const int>(s.detail_data(), static_cast<std::size_t>(series::detail_rows) * series::detail_cols),
        s.idents, s.nseries, kernel::maxlen, kernel::maxser, series::luout, ps.o.printout);
}

}  // namespace detrend
