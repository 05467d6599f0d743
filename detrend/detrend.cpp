// detrend: one detrending pass: the growth curve of every series, its
// listing, the indices, the curve and index scratch files, the mean and save
// file of the curves, and the statistics of the indices.
#include "detrend/detrend.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "detrend/calind.h"
#include "detrend/curveopts.h"
#include "detrend/curvedlg.h"
#include "detrend/negend.h"
#include "detrend/sstat.h"
#include "detrend/windows.h"
#include "kernel/biwgt.h"
#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "kernel/xmean.h"
#include "kernel/strings.h"
#include "plots/hooks.h"
#include "series/outname.h"
#include "series/scratchrec.h"
#include "series/trread.h"
#include "series/sis.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/logunits.h"
#include "state/store.h"

namespace detrend {

using kernel::Layout;

namespace {

constexpr float tuning = 7.5f;       // biweight tuning constant of the mean of the curves
constexpr int listing_every = 20;    // the listing header repeats before every 20th series
constexpr int no_start_curve = -999; // first value of w4 when there is no start curve

// The option copies of one pass.
struct PassOptions {
  int option = 0, par = 0, plot = 0;  // curve option, parameter, plot flag of the pass
  int det2 = 0, robdet = 0, interact = 0, indexcalc = 0, meanchron = 0, printout = 0, savefmt = 0, sumplots = 0;
  bool curves = false;  // the curves are kept (save file or plot)
};

PassOptions copy_options(int pass) {
  const auto& t = options::table();
  PassOptions o;
  o.option = t[pass == 1 ? options::det1 : options::det2];
  o.par = t[pass == 1 ? options::det1par : options::det2par];
  o.plot = t[pass == 1 ? options::det1plot : options::det2plot];
  o.det2 = t[options::det2];
  o.robdet = t[options::robdet];
  o.interact = t[options::interact];
  o.indexcalc = t[options::indexcalc];
  o.meanchron = t[options::meanchron];
  o.printout = t[options::printout];
  o.savefmt = t[options::savefmt];
  o.sumplots = t[options::sumplots];
  o.curves = o.savefmt > 0 || o.sumplots == 1 || o.sumplots == 3;
  return o;
}

using kernel::trimmed;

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
Scratch& scratch() {
  static Scratch s;
  return s;
}

// The files of the data file that an end of the run inside the pass must not
// leave behind: the scratch files, and the year table, chronology and error
// files while nothing is written in them yet.
void remove_debris() {
  scratch().remove();
  for (int unit : {series::lutabs, series::lucrns, series::luerrs}) {
    if (!kernel::uisopen(unit)) continue;
    kernel::uflush(unit);
    std::error_code ec;
    const bool empty = std::filesystem::file_size(kernel::uname(unit), ec) == 0 && !ec;
    kernel::uclose(unit, empty);
  }
}

// A fit that cannot be used: a value of 0 or below (or not a number).
int first_bad(std::span<const float> f, int n) {
  for (int k = 1; k <= n; ++k)
    if (!(f[static_cast<std::size_t>(k - 1)] > 0)) return k;
  return 0;
}

// Window width in values of the smoothers and per-cent splines.
bool takes_width(int opt) { return opt == medianflt || opt == lowessflt || opt <= splinepct; }

void listing_head(const PassOptions& o) {
  static const Layout plain("(/1x,'|--------------- growth curve used for detrending tree-ring data --------------|')");
  // the robust heading in the 80 characters of every heading
  static const Layout robust("(/1x,'|----------- robust growth curve used for detrending tree-ring data -----------|')");
  static const Layout optline("(1x,'  option')");
  static const Layout line("(2x,a)");
  static const Layout note("(/3x,'(a, b, c are coefficients, d is intercept or asymptote, p is pith offset)')");
  kernel::uwrite(series::luout, o.robdet == 1 ? plain : robust);
  kernel::uwrite(series::luout, optline);
  for (const CurveOption& c : curve_options)
    if (!c.line.empty()) kernel::uwrite(series::luout, line, {c.line});
  kernel::uwrite(series::luout, note);
}

// The listing line(s) of one fit.
void listing_line(int i, const std::string& id, int opt, int asked, int width, int n, std::span<float, ncoef> coef) {
  static const Layout window("(1x,i5,3x,a8,i4,i5,t38,a)");
  static const Layout spline("(1x,i5,3x,a8,i5,i5,t37,'smoothing spline curve and window width')");
  static const Layout failed("(1x,i5,3x,a8,i7,t28,'--> curve fit option failed and changed to: ',i5)");
  static const Layout coefs("(1x,i5,3x,a8,i7,1x,4f12.6,i8)");
  if (opt == medianflt || opt == lowessflt || opt == supersmooth) {
    const char* text = opt == medianflt ? "median filter curve and window width"
                       : opt == lowessflt ? "lowess robust curve and window width"
                                          : "friedman super smoother curve and alpha";
    kernel::uwrite(series::luout, window, {i, id, opt, width, text});
    return;
  }
  if (is_spline(opt)) {
    kernel::uwrite(series::luout, spline, {i, id, opt, spline_cutoff(opt, n)});
    return;
  }
  if (opt != asked) kernel::uwrite(series::luout, failed, {i, id, asked, opt});
  const bool offset = opt == negexpany || opt == hugershoff || opt == genexp;
  kernel::uwrite(series::luout, coefs,
                 {i, id, opt, coef[0], coef[1], coef[2], coef[4], offset ? static_cast<int>(coef[5]) : 0});
}

// Reads the scratch records of every series back into the store; a record
// that cannot be read ends the run (the scratch files go first).  Curves and
// indices are parked with nine significant digits: parking the store must not
// change the chronologies (four decimals made the standard chronology depend
// on whether the series or their plots were asked for).
void get_series(int unit) {
  if (series::get_series(series::store(), unit, series::Digits::exact)) return;
  const std::string name = kernel::uname(unit);
  scratch().remove();
  kernel::stop_after_pause(" *** detrend: cannot read back the scratch file " + name);
}

}  // namespace

void detrend(std::span<float> curve, std::span<float> w1, std::span<float> w2, std::span<float> w3,
             std::span<float> w4, std::span<float, ncoef> coef, std::span<float> serstats) {
  static const Layout conline("(/1x,a/)");
  static const Layout negative1("(/1x,'*** series: ',a8,t24,'growth curve goes negative! ***')");
  static const Layout negative2("(1x,'year: ',i6,t16,f7.3)");
  static const Layout refit("(1x,'*** curve refitted with option 6: horizontal line through the mean ***')");
  static const Layout listhead(
      "(/1x,'series   ident     option       a           b           c           d         p')");
  static const Layout line85("(a85)");
  static const Layout stopmsg("(/1x,'*** negative growth curve value ***')");
  auto& t = options::table();
  auto& s = series::store();
  const int pass = t.ipass;
  PassOptions o = copy_options(pass);  // the dialogue may switch off its interact and plot copies

  // 1.-2. the scratch files when the curves are needed
  Scratch& sc = scratch();
  kernel::at_stop(remove_debris);
  if (o.curves) {
    // the whole name: cut to 40 characters it could be the data file's own
    sc.curvefile = trimmed(driver::commands().datafile) + (pass == 1 ? "_crv1" : "_crv2");
    series::check_output(sc.curvefile);
    if (!kernel::uopen(series::luaux, sc.curvefile, kernel::Open::fresh) ||
        !kernel::uopen(series::lutmp, "index.tmp", kernel::Open::fresh)) {
      kernel::uclose(series::luaux, true);
      kernel::stop_after_pause(" *** cannot create the scratch files " + sc.curvefile + " and index.tmp");
    }
    sc.open = true;
  }

  // 4. console, 5. report
  const char* passname = pass == 1 ? "first detrending of individual tree-ring series"
                                   : "second detrending of individual tree-ring series";
  kernel::uwrite(kernel::console_out, conline, {passname});
  if (o.printout > 1) listing_head(o);

  const auto& cmd = driver::commands();
  const bool batch = cmd.batchmode[0] == 'y' || cmd.batchmode[0] == 'Y';
  bool after_negative = false;  // the previous series ran into a negative curve
  for (int i = 1; i <= s.nseries; ++i) {
    const int nser = s.nseries;
    const std::string id = s.idents[static_cast<std::size_t>(i - 1)].substr(0, 8);
    if (after_negative) kernel::uwrite(kernel::console_out, conline, {std::string(passname) + " continued"});
    after_negative = false;
    // 2. the series as it stands before its first fit
    SeriesFit fit;
    fit.opt = o.option;
    fit.width = o.par;
    const int first0 = s.detail(i, series::ify);
    const int n0 = s.detail(i, series::ily) - first0 + 1;
    const int row0 = first0 - s.detail(nser + 1, series::ify) + 1;
    float* col = s.column(i);
    std::copy_n(col + (row0 - 1), n0, w1.begin());
    bool listed = false;
    bool changed = false;  // the option of this fit was chosen in the dialogue
    int negcode = 0;       // the option whose curve went negative (coef slot 7)
    int n = n0, row = row0;
    bool dropped = false;  // the series is left out
    for (;;) {
      int& opt = fit.opt;
      int& width = fit.width;
      // 3. the window in values
      if (takes_width(opt)) {
        if (n < width) width = n;
        if (width < 0) width = static_cast<int>(static_cast<float>(-width) / 100.0f * static_cast<float>(n));
        if (opt == medianflt && width % 2 == 0) width -= 1;
      }
      // 4. the fit
      const int requested = opt;
      std::span<float> y(col + (row - 1), static_cast<std::size_t>(kernel::maxlen - row + 1));
      detrend1(y, curve, w2, w3, n, coef, opt, kernel::maxlen, kernel::maxser, width);
      // 5. alpha and start curve
      if (opt == supersmooth) coef[4] = static_cast<float>(width);
      if (opt == hugershoff || opt == genexp) std::copy_n(w3.begin(), n, w4.begin());
      else w4[0] = static_cast<float>(no_start_curve);
      fit.negative = false;
      if (opt == firstdiff) {
        // 6. the differences start one year later
        s.detail(i, series::ify) += 1;
        row += 1;
      } else if (const int k = first_bad(curve, n)) {
        // 7. a curve that reaches 0 never becomes indices
        kernel::uwrite(kernel::console_out, negative1, {id});
        kernel::uwrite(kernel::console_out, negative2,
                       {s.detail(i, series::ify) + k - 1, curve[static_cast<std::size_t>(k - 1)]});
        after_negative = true;
        if (batch) {
          // nothing waits in batch mode: the mean line takes the curve's place
          if (opt == hmean) {
            // the mean itself is not positive: nothing can replace it; the
            // series is left out, unless it is the last one
            if (nser == 1) {
              kernel::uwrite(kernel::console_out, stopmsg);
              sc.remove();
              kernel::stop({}, kernel::exit_error);
            }
            series::left_out(id, "its growth curve is not positive, not even the mean line");
            if (left_out_hook) left_out_hook(i);
            s.remove(i);
            dropped = true;
            break;
          }
          kernel::uwrite(kernel::console_out, refit);
          negcode = opt;
          opt = hmean;
          width = 0;
          changed = false;
          std::copy_n(w1.begin(), n0, col + (row0 - 1));
          n = n0;
          continue;
        }
        fit.negative = fit.mustchange = fit.forced = true;
        coef[6] = static_cast<float>(opt);
        negative_pause();
      }
      if (!fit.negative) {
        if (negcode != 0) coef[6] = static_cast<float>(negcode);
        // 8. the listing
        if (o.printout >= 2) {
          if (o.printout == 4 || (!listed && (i == 1 || i % listing_every == 0)))
            kernel::uwrite(series::luout, listhead);
          listed = true;
          if (takes_width(opt) || is_spline(opt))
            coef[6] = static_cast<float>(is_spline(opt) ? spline_cutoff(opt, n) : width);
          listing_line(i, id, opt, changed ? requested : o.option, width, n, coef);
        }
        // 9. indices in place
        std::span<float> x(col + (row - 1), static_cast<std::size_t>(n));
        if (opt == firstdiff) {
          float mean = 0;
          kernel::xmean(x, n, mean);
          for (float& v : x) v = v - mean + 1.0f;
        } else {
          calind(x, curve, n, o.indexcalc);
        }
        // 10. block means of measurements, curve and indices
        if (o.printout == 4)
          plots::pltdec1_hook(w1.data(), curve.data(), x.data(), n, s.detail(i, series::ify), block_length(n),
                              series::luout, 4, o.interact);
      }
      // 11. the curve dialogue: accept, or refit with the option chosen
      const CurvePlot plot{w1.data(), curve.data(), w3.data(), col + (row - 1), w4.data(), n,
                           s.detail(i, series::ify), id};
      if (!curvedlg(o.interact, o.plot, fit, plot, w2, coef, pass, o.det2, o.option, sc.open)) break;
      // the series as it was before its first fit in this pass
      std::copy_n(w1.begin(), n0, col + (row0 - 1));
      s.detail(i, series::ify) = first0;
      n = n0;
      row = row0;
      negcode = 0;
      changed = true;
    }
    if (dropped) {
      --i;  // the next series now stands in this column
      continue;
    }
    const int opt = fit.opt;
    // 12. curve and indices to the scratch files
    if (o.curves) {
      series::put_series(series::luaux, id, s.detail(i, series::ify), n, curve, series::Digits::exact);
      series::put_series(series::lutmp, id, s.detail(i, series::ify), n,
                         std::span<const float>(col + (row - 1), static_cast<std::size_t>(n)), series::Digits::exact);
    }
    // 13. the option fitted
    s.detail(i, series::idt) = opt;
  }

  // End 1. the span of the series left: first differences (and a series
  // left out) may leave the data set's first years without a value; the span
  // row and every column then move up to the new first year
  const int nser = s.nseries;
  const int spanfirst = s.detail(nser + 1, series::ify);
  int newfirst = s.detail(nser + 1, series::ily), newlast = spanfirst;
  for (int i = 1; i <= nser; ++i) {
    newfirst = std::min(newfirst, s.detail(i, series::ify));
    newlast = std::max(newlast, s.detail(i, series::ily));
  }
  if (nser > 0) s.detail(nser + 1, series::ily) = newlast;
  if (const int up = newfirst - spanfirst; up > 0 && nser > 0) {
    s.detail(nser + 1, series::ify) = newfirst;
    const int nyrs = s.detail(nser + 1, series::ily) - newfirst + 1;  // the new number of years
    for (int i = 1; i <= nser; ++i) {
      float* c = s.column(i);
      std::copy(c + up, c + up + nyrs, c);
      std::fill_n(c + nyrs, up, kernel::missing);
    }
  }

  // End 2. the curves: mean, plot and save file; the indices back
  if (o.curves) {
    get_series(series::luaux);
    if (o.sumplots == 1 || o.sumplots == 3) {
      const int first = s.detail(nser + 1, series::ify);
      const int nyrs = s.detail(nser + 1, series::ily) - first + 1;
      float* xwork = s.xwork();
      for (int r = 1; r <= nyrs; ++r) {
        int m = 0;
        for (int i = 1; i <= nser; ++i)
          if (const float v = s.xser(r, i); v != kernel::missing) w1[static_cast<std::size_t>(m++)] = v;
        if (m == 0) {
          xwork[r - 1] = kernel::missing;
          continue;
        }
        float mean = 0, sd = 0, se = 0, eff = 0;
        int iter = 0;
        kernel::biwgt(1, w1, w2, tuning, m, mean, sd, se, eff, iter, w3);  // the plain mean of the curves
        xwork[r - 1] = mean;
      }
      if (pass == 1) plots::crnplt3_hook("1st-detrending curves with mean", "years", "measurements", 6);
      else plots::crnplt3_hook("2nd-detrending curves with mean", "years", "indices", 7);
    }
    kernel::uclose(series::luaux, true);
    if (o.savefmt > 0) {
      if (!kernel::uopen(series::luaux, sc.curvefile, kernel::Open::fresh)) {
        kernel::uclose(series::lutmp, true);
        kernel::stop_after_pause(" *** cannot create " + sc.curvefile);
      }
      if (o.savefmt <= 3) {
        for (auto& h : driver::commands().hdrlines) {
          h.resize(85, ' ');
          h.replace(79, 6, pass == 1 ? " crv1 " : " crv2 ");
          kernel::uwrite(series::luaux, line85, {h});
        }
      }
      static std::vector<float> work(kernel::maxlen);
      static std::vector<int> iw1(kernel::maxlen), iw2(kernel::maxser);
      series::sis(s.xser(), work.data(), nser, s.detail(), s.idents, iw1.data(), iw2.data(), "crv", o.savefmt);
      kernel::uclose(series::luaux);
    }
    get_series(series::lutmp);
    kernel::uclose(series::lutmp, true);
    sc.open = false;
  }

  kernel::at_stop({});

  // 3. statistics of the indices
  sstat(std::span<const float>(s.xser_data(), static_cast<std::size_t>(kernel::maxlen) * kernel::maxser), serstats,
        std::span<const int>(s.detail_data(), static_cast<std::size_t>(series::detail_rows) * 10), s.idents, nser,
        kernel::maxlen, kernel::maxser, series::luout, o.printout);
}

}  // namespace detrend
