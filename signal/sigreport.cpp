// cortab, treetabs, runr_report, comper_report, pca_report: the report
// writer of the signal stage.
#include "signal/sigreport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "kernel/consts.h"
#include "kernel/crout.h"
#include "kernel/htdql.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/logunits.h"

namespace signals {

using kernel::Layout;
using kernel::MatView;

namespace {

// blocks cuts the sss and eps rows into pieces of this size, to fit their 12i6 and 12f6.3 formats.
constexpr int ssscols = 12;     // values to a line of the sss and eps tables
// The report shows at most ten components or factors. loadfile and scorefile write every column.
constexpr int reportcols = 10;  // components shown in the report

// No NaN or infinity reaches a report or file: the undefined mark instead.
float fin(float v) { return std::isfinite(v) ? v : kernel::undefined; }

// Returns a copy, so the result being reported stays unchanged.
std::vector<float> finite(std::span<const float> v) {
  std::vector<float> out(v.begin(), v.end());
  for (float& x : out) x = fin(x);
  return out;
}

// Column numbers 1..count for the table headings. A negative count gives an empty vector.
std::vector<int> numbers(int count) {
  std::vector<int> k(static_cast<std::size_t>(std::max(count, 0)));
  for (int j = 1; j <= count; ++j) kernel::vec(k)(j) = j;
  return k;
}

// Row i of columns 1..cols of a.
std::vector<float> rowof(const MatView<const float>& a, int i, int cols) {
  std::vector<float> v(static_cast<std::size_t>(cols));
  const auto vv = kernel::vec(v);
  for (int j = 1; j <= cols; ++j) vv(j) = fin(a(i, j));
  return v;
}

// Series ids are looked up 1-based: i = 1 is the first id.
const std::string& id_of(const std::vector<std::string>& ids, int i) { return kernel::vec(ids)(i); }

// One class: its title, then its table or its "no ... found" line.
void classtab(int unit, const Corsum& c, const Layout& title, const Layout& none) {
  kernel::uwrite(unit, title);
  // A class with no pairs has no statistics to show, so only its "none" line is written.
  if (c.n == 0) {
    kernel::uwrite(unit, none);
    return;
  }
  // Its statistics are computed here with treestats, not taken from the caller.
  cortab(unit, c, treestats(c));
}

// ---------------------------------------------------------------- pca files

void openfile(const std::string& name) {
  // Every pca file goes through the single unit series::luaux. Each writer therefore closes it
  // before the next file opens. A file that cannot be created stops the run after a pause, with
  // exit_file.
  if (!kernel::uopen(series::luaux, name, kernel::Open::fresh))
    kernel::stop_after_pause(" *** cannot create file " + name + " on unit " + std::to_string(series::luaux), kernel::exit_file);
}

// A loadings file: the eigenvalue line (principal components only), the
// variance fractions and their running sums, then one line per series.
void loadfile(const std::string& name, const float* eig, std::span<const float> frac, std::span<const float> cum,
              const std::vector<std::string>& ids, const MatView<const float>& a) {
  // Repeat counts of 999 and 1000 keep each row of a wide file on one line. The eigenvalue line
  // starts with f7.3 and continues with f8.3.
  static const Layout leig("(t2,'eigenvalue',f7.3,999f8.3)");
  static const Layout lvar("(t2,'% variance',f7.3,999f8.3)");
  static const Layout lcum("(t2,'cumulative',f7.3,999f8.3)");
  static const Layout head("(' series_id   #',i3,999(5x,i3))");
  static const Layout row("(2x,a8,1000f8.3)");
  // frac sets the column count. The eigenvalue line reads that many values from eig, and each
  // series row takes that many loadings.
  const int cols = static_cast<int>(frac.size());
  openfile(name);
  // A null eig, which is the varimax case, leaves out the eigenvalue line.
  if (eig != nullptr) kernel::uwrite(series::luaux, leig, {std::span<const float>(finite({eig, frac.size()}))});
  kernel::uwrite(series::luaux, lvar, {std::span<const float>(finite(frac))});
  kernel::uwrite(series::luaux, lcum, {std::span<const float>(finite(cum))});
  const std::vector<int> k = numbers(cols);
  kernel::uwrite(series::luaux, head, {std::span<const int>(k)});
  for (int i = 1; i <= a.ld; ++i) {
    const std::vector<float> v = rowof(a, i, cols);
    kernel::uwrite(series::luaux, row, {id_of(ids, i), std::span<const float>(v)});
  }
  kernel::uclose(series::luaux);
}

// A scores file: one line per year of the period, columns 1..s.cols.
void scorefile(const std::string& name, const MatView<const float>& s, int first) {
  // The year of score row i is first + i - 1. For example, first = 1901 makes row 3 the year 1903.
  static const Layout head("('  year  #',i4,999(5x,i3))");
  static const Layout row("(i6,1000f8.3)");
  openfile(name);
  const std::vector<int> k = numbers(s.cols);
  kernel::uwrite(series::luaux, head, {std::span<const int>(k)});
  for (int i = 1; i <= s.ld; ++i) {
    const std::vector<float> v = rowof(s, i, s.cols);
    kernel::uwrite(series::luaux, row, {first + i - 1, std::span<const float>(v)});
  }
  kernel::uclose(series::luaux);
}

// These formats are shared by pc_part and vf_part, so both parts keep the same columns. lrow takes
// an 8-character id and up to ten f7.3 values.
const Layout& lvar() {
  static const Layout l("(t2,'% variance:',f6.3,9f7.3)");
  return l;
}
const Layout& lcum() {
  static const Layout l("(t2,'cumulative:',f6.3,9f7.3)");
  return l;
}
const Layout& lrow() {
  static const Layout l("(t3,a8,1x,10f7.3)");
  return l;
}

// The principal-component part of pca's report and its two files.
void pc_part(int unit, const Pcaresult& res, const std::vector<std::string>& ids, const std::string& datafile,
             int level, int first) {
  static const Layout pchead(
      "(/t2,'|----------- all series common period principal components analysis -----------|'"
      "/t2,'|--------- refer to saved output files for complete tabulated results ---------|'"
      "//t14,'ev #1  ev #2  ev #3  ev #4  ev #5  ev #6  ev #7  ','ev #8  ev #9  ev#10')");
  static const Layout leig("(t2,'eigenvalue:',f6.3,9f7.3)");
  static const Layout eghead(
      "(/t14,'|---------------------- eigenvector loadings ','----------------------|'"
      "/t2,'series id   eg_#1  eg_#2  eg_#3  eg_#4  eg_#5  ','eg_#6  eg_#7  eg_#8  eg_#9  eg#10')");
  // shown = min(10, c). For example, c = 14 puts 10 components in the report and 14 in the files.
  const int c = res.info.c;
  const std::size_t shown = static_cast<std::size_t>(std::min(reportcols, c));
  // eigs is kept as a named copy because its data pointer is passed to loadfile below.
  const std::vector<float> eigs = finite(res.eig);
  kernel::uwrite(unit, pchead);
  kernel::uwrite(unit, leig, {std::span<const float>(eigs.data(), shown)});
  // The vector that finite returns lives only until the end of this statement. The span built on
  // it must not be kept beyond the uwrite call.
  kernel::uwrite(unit, lvar(), {std::span<const float>(finite(res.frac).data(), shown)});
  kernel::uwrite(unit, lcum(), {std::span<const float>(finite(res.cum).data(), shown)});
  kernel::uwrite(unit, eghead);
  const MatView<const float> rm = res.loads.view();
  for (int i = 1; i <= rm.ld; ++i) {
    const std::vector<float> v = rowof(rm, i, static_cast<int>(shown));
    kernel::uwrite(unit, lrow(), {id_of(ids, i), std::span<const float>(v)});
  }
  // pcfile kinds 0 and 1 are the component loadings and scores. vf_part uses kinds 2 and 3 for the
  // varimax files.
  loadfile(pcfile(datafile, 0, level), eigs.data(), res.frac, res.cum, ids, rm);
  scorefile(pcfile(datafile, 1, level), res.pcscores.view(), first);
}

// The varimax part of pca's report and its two files.
void vf_part(int unit, const Pcaresult& res, const std::vector<std::string>& ids, const std::string& datafile,
             int level, int first) {
  static const Layout novf("(/t16,'only 1 eigenvalue >1, no varimax ','rotation performed')");
  static const Layout vfhead(
      "(/t2,'|--------- all series common period varimax factor rotation - ev>1.0) ---------|'"
      "/t2,'|--------- refer to saved output files for complete tabulated results ---------|'"
      "//t14,'vf #1  vf #2  vf #3  vf #4  vf #5  vf #6  vf #7  ','vf #8  vf #9  vf#10')");
  static const Layout vlhead("(/t14,'|--------------------- varimax factor loadings ','--------------------|')");
  static const Layout vlcols(
      "(t2,'series id   vl_#1  vl_#2  vl_#3  vl_#4  vl_#5  ','vl_#6  vl_#7  vl_#8  vl_#9  vl#10')");
  const int m = res.info.m;
  // With fewer than two factors, only the novf line is written, and no varimax file is made.
  if (m < 2) {
    kernel::uwrite(unit, novf);
    return;
  }
  kernel::uwrite(unit, vfhead);
  // The varimax fractions are written whole. Their length, not reportcols, sets how many values go
  // on the line.
  kernel::uwrite(unit, lvar(), {std::span<const float>(res.vfrac)});
  kernel::uwrite(unit, lcum(), {std::span<const float>(res.vcum)});
  kernel::uwrite(unit, vlhead);
  const MatView<const float> a = res.vloads.view();
  for (int i = 1; i <= a.ld; ++i) {
    // The column heading is repeated at row 1 and at every 20th row: 20, 40 and so on.
    if (i == 1 || i % 20 == 0) kernel::uwrite(unit, vlcols);
    const std::vector<float> v = rowof(a, i, std::min(reportcols, m));
    kernel::uwrite(unit, lrow(), {id_of(ids, i), std::span<const float>(v)});
  }
  loadfile(pcfile(datafile, 2, level), nullptr, res.vfrac, res.vcum, ids, a);
  // A Crout failure pauses with its message only after the loadings file is written. The scores
  // file is written only when res.info.scores is set.
  if (res.info.crout_ierr != 0) kernel::pause(kernel::crout_failure(res.info.crout_ierr));
  if (res.info.scores) scorefile(pcfile(datafile, 3, level), res.vscores.view(), first);
}

// ---------------------------------------------------------------- comper

// The series rows of the period (printout 2 or more) and the lines of the
// series left out.
void series_rows(int unit, const Comperinfo& info, const std::vector<std::string>& ids, Period per, int printout) {
  static const Layout sthead("(/t2,'|----------------------- statistics of ', 'the common period ----------------------|')");
  static const Layout stcols("(/t2,'series   ident   frst   last   ', 'year    mean   stdev   skew   kurt   sens   ac(1)')");
  static const Layout strow("(t2,i5,1x,a,a8,i6,2i7,2f8.3,3f7.3,f8.3)");
  static const Layout flat("(t2,'*** series ',a8,' is constant over the common period: left out ***')");
  // Constant series are reported at every printout level. k numbers only the non-flat series, 1,
  // 2, and so on.
  if (printout >= 2) kernel::uwrite(unit, sthead);
  int k = 0;
  for (const Cprow& row : info.rows) {
    if (row.flat) {
      kernel::uwrite(unit, flat, {id_of(ids, row.series)});
      continue;
    }
    ++k;
    if (printout < 2) continue;
    // As in vf_part, the column heading is repeated at the first row and at every 20th row.
    if (k == 1 || k % 20 == 0) kernel::uwrite(unit, stcols);
    const auto& v = row.stats;
    // The three year columns come from per and are the same for every row. v[1..6] are the row's
    // six statistics.
    kernel::uwrite(unit, strow,
                   {k, " ", id_of(ids, row.series), per.first, per.last, per.years(), v[1], v[2], v[3], v[4], v[5], v[6]});
  }
}

// The eight summary rows of the series statistics.
void summary(int unit, const Comperinfo& info) {
  static const Layout head("(/t2,'|------------ summary of common period ', 'tree-ring series statistics ------------|'/)");
  static const Layout cols("(t33,'year    mean   stdev   skew   kurt   sens   ', 'ac(1)')");
  static const std::array<Layout, 8> rows = {
      Layout("(t2,'arithmetic mean',t33,i4,2f8.3,3f7.3,f8.3)"),
      Layout("(t2,'standard deviation',t33,i4,2f8.3,3f7.3,f8.3)"),
      Layout("(t2,'median (50th quantile)',t33,i4,2f8.3,3f7.3, f8.3)"),
      Layout("(t2,'interquartile range',t33,i4,2f8.3,3f7.3,f8.3)"),
      Layout("(t2,'minimum value',t33,i4,2f8.3,3f7.3,f8.3)"),
      Layout("(t2,'lower hinge (25th quantile)',t33,i4,2f8.3, 3f7.3,f8.3)"),
      Layout("(t2,'upper hinge (75th quantile)',t33,i4,2f8.3, 3f7.3,f8.3)"),
      Layout("(t2,'maximum value',t33,i4,2f8.3,3f7.3,f8.3)")};
  kernel::uwrite(unit, head);
  kernel::uwrite(unit, cols);
  for (std::size_t k = 0; k < 8; ++k) {
    // s[0] holds the row's year statistic and s[1..6] its six value statistics. The rows follow
    // the order of the eight layouts.
    const auto& s = info.summary[k];
    // the years: the mean rounded half up, every other statistic truncated
    const int years = k == 0 ? static_cast<int>(std::floor(s[0] + 0.5f)) : static_cast<int>(s[0]);
    kernel::uwrite(unit, rows[k], {years, s[1], s[2], s[3], s[4], s[5], s[6]});
  }
}

// The all-series table with its extreme pairs.
void alltab(int unit, const Comperinfo& info, const std::vector<std::string>& ids) {
  static const Layout rtitle("(/t2, '|------------------ all series common period rbar ', 'statistics ------------------|')");
  static const Layout lmin("(/t4,'minimum correlation: ',f6.3,'   series  ', a8,'   and  ',a8,i7,' years')");
  static const Layout lmax("(t4,'maximum correlation: ',f6.3,'   series  ', a8,'   and  ',a8,i7,' years')");
  const Corsum& all = info.all;
  kernel::uwrite(unit, rtitle);
  cortab(unit, all, info.allstats);
  // The extreme pairs are written only when at least one correlation exists. Their indices would
  // mean nothing otherwise.
  if (all.n > 0) {
    kernel::uwrite(unit, lmin, {all.rmin, id_of(ids, all.mini), id_of(ids, all.minj), all.minyrs});
    kernel::uwrite(unit, lmax, {all.rmax, id_of(ids, all.maxi), id_of(ids, all.maxj), all.maxyrs});
  }
}

// A table of values 1..n in blocks of 12: the numbers, then the values.
void blocks(int unit, const Layout& label, std::span<const float> vals) {
  // For example, 30 values give three blocks of 12, 12 and 6. Each block has a line of numbers
  // (1..12, 13..24, 25..30), then its values.
  static const Layout nums("(t8,12i6)");
  const int n = static_cast<int>(vals.size());
  const std::vector<int> k = numbers(n);
  for (int b = 0; b < n; b += ssscols) {
    const std::size_t at = static_cast<std::size_t>(b);
    const std::size_t count = static_cast<std::size_t>(std::min(ssscols, n - b));
    kernel::uwrite(unit, nums, {std::span<const int>(k).subspan(at, count)});
    kernel::uwrite(unit, label, {vals.subspan(at, count)});
  }
}

// The final rbar, eps and sss statistics.
void finaltab(int unit, const Comperinfo& info) {
  static const Layout fhead("(/t2, '|--------------------- final rbar, eps, and sss statistics ', '--------------------|'"
                            "//t40,'number     rbar     sdev')");
  static const Layout fall("(t15,'      all series rbar: ',i7,f10.3,f9.3)");
  static const Layout fwt("(t15,'    within-trees rbar: ',i7,f10.3,f9.3)");
  static const Layout fbt("(t15,'   between-trees rbar: ',i7,f10.3,f9.3)");
  static const Layout lceff("(/t20,'effective number of cores  -  ceff: ', t56,f8.3)");
  static const Layout lreff("(/t18,'effective chronology signal  -  reff: ', t56,f8.3)");
  static const Layout lsnr("(t24,'signal-to-noise ratio  -   snr: ', t56,f8.3)");
  static const Layout leps("(t18,'expressed population signal  -   eps: ', t56,f8.3)");
  static const Layout ssshead("(/ t4,'fractional common variance between the reduced ', 'sample-size chronology and the'/"
                              " t13,'fully replicated chronology (', 'subsample signal strength - sss)'"
                              "//t20,'sss as function of the number of trees ', 'in sample')");
  static const Layout sssrow("(t2,' sss:',t9,12f6.3)");
  static const Layout epshead("(/ t6,'fractional common variance between the reduced ', 'sample-size chronology and'/"
                              " t19,'the expressed population signal or eps chronology'"
                              "//t20,'eps as function of the number of trees ', 'in sample')");
  static const Layout epsrow("(t2,' eps:',t9,12f6.3)");
  kernel::uwrite(unit, fhead);
  // The all-series row takes info.rbar with allstats.sd. The within and between rows take rbar and
  // sd from their own class.
  kernel::uwrite(unit, fall, {info.all.n, info.rbar, info.allstats.sd});
  kernel::uwrite(unit, fwt, {info.within.n, info.within.rbar, info.within.sd});
  kernel::uwrite(unit, fbt, {info.between.n, info.between.rbar, info.between.sd});
  // The ceff line appears only when within-tree pairs exist.
  if (info.nwithin > 0) kernel::uwrite(unit, lceff, {info.trees.ceff});
  kernel::uwrite(unit, lreff, {info.reff});
  kernel::uwrite(unit, lsnr, {info.snr});
  kernel::uwrite(unit, leps, {info.eps});
  kernel::uwrite(unit, ssshead);
  blocks(unit, sssrow, info.sss);
  kernel::uwrite(unit, epshead);
  blocks(unit, epsrow, info.epsi);
}

}  // namespace

// Both row layouts are 16 characters wide before the rbar, so the columns stay aligned. Below 1000
// the layout is i7 + f9; from 1000 it is i8 + f8.
void cortab(int unit, const Corsum& c, const Corstats& s) {
  static const Layout head(
      "(/t4, 'total    mean   standard   standard  skewess   kurtosis   ', 'minimum   maximum'"
      "/t4,'corrs    rbar   deviation    ', 'error    coeff      coeff      corr      corr')");
  static const Layout row3("(i7,f9.3,f10.3,f11.3,f9.3,f11.3,2f10.3)");
  static const Layout row4("(i8,f8.3,f10.3,f11.3,f9.3,f11.3,2f10.3)");
  // with no correlation there is no lowest or highest one either
  const float lo = c.n > 0 ? c.rmin : kernel::undefined;
  const float hi = c.n > 0 ? c.rmax : kernel::undefined;
  kernel::uwrite(unit, head);
  kernel::uwrite(unit, c.n < 1000 ? row3 : row4, {c.n, s.mean, s.sd, s.se, s.skew, s.kurt, lo, hi});
}

void treetabs(int unit, const Treecors& t) {
  static const Layout wtitle("(/t2, '|------------------ within-tree common period rbar ', 'statistics -----------------|')");
  static const Layout wnone("(/t30,'no within-tree series found')");
  static const Layout btitle("(/t2, '|----------------- between-tree common period rbar ', 'statistics -----------------|')");
  static const Layout bnone("(/t29,'no between-tree series found')");
  classtab(unit, t.within, wtitle, wnone);
  classtab(unit, t.between, btitle, bnone);
}

// The console gets the window width and overlap, an optional notice and the segment count. The
// report gets the table. A step that is not positive writes a notice and no table. More than
// segprint segments write only their count.
void runr_report(int con, int rep, Window win, bool stepok, const MatView<const float>& seg, int nseg) {
  static const Layout lwin("(1x,'window length: ',t22,i5, /1x,'window overlap: ',t22,i5)");
  static const Layout nostep("(/1x,'*** window overlap not smaller than the window length: ',"
                             "'no running rbar ***')");
  static const Layout done("(1x,'segments calculated: ',t22,i5)");
  static const Layout head("(/t2,'|--------------------------- running rbar ', 'statistics --------------------------|')");
  static const Layout many("(/10x,i6,' running rbar segments calculated and ', 'stored in file')");
  static const Layout rnostep("(/10x,'window overlap',i5,' not smaller than the window length',i5,"
                              "': no segments')");
  static const Layout rows[segcols] = {
      Layout("(/t5,'year',1x,10f7.0)"), Layout("(t5,'corr',1x,10f7.0)"), Layout("(t5,'rbar',10f7.3)"),
      Layout("(t5,'sdev',10f7.3)"),     Layout("(t5,'serr',10f7.3)"),     Layout("(t5,'eps ',10f7.3)"),
      Layout("(t5,'nss ',10f7.1)")};
  kernel::uwrite(con, lwin, {win.width, win.overlap});
  if (!stepok) kernel::uwrite(con, nostep);
  kernel::uwrite(con, done, {nseg});
  kernel::uwrite(rep, head);
  if (!stepok) {
    kernel::uwrite(rep, rnostep, {win.overlap, win.width});
    return;
  }
  if (nseg > segprint) {
    kernel::uwrite(rep, many, {nseg});
    return;
  }
  // The table is written in blocks of ten segments. Each block has seven rows, one per column of
  // seg, each taking count consecutive values from seg(b, c). For example, nseg = 23 gives blocks
  // from 1, 11 and 21 of 10, 10 and 3 values.
  for (int b = 1; b <= nseg; b += 10) {
    const std::size_t count = static_cast<std::size_t>(std::min(10, nseg - b + 1));
    for (int c = 1; c <= segcols; ++c) kernel::uwrite(rep, rows[c - 1], {std::span<const float>(&seg(b, c), count)});
  }
}

void pca_report(int unit, const Pcaresult& res, const std::vector<std::string>& ids, const std::string& datafile,
                int level, int first) {
  static const Layout failed("(/t10,'*** principal components could not be computed: ',"
                             "'the eigenvector computation did not converge ***')");
  // When the eigenvector computation did not converge, a console line and a report notice replace
  // both the component and varimax parts. No pca file is written.
  if (!res.info.ok) {
    kernel::say(kernel::htdql_failure_line);
    kernel::uwrite(unit, failed);
    return;
  }
  pc_part(unit, res, ids, datafile, level, first);
  vf_part(unit, res, ids, datafile, level, first);
}

void comper_report(int unit, const Comperinfo& info, const std::vector<std::string>& ids, Period per, int printout,
                   const std::string& datafile, int level) {
  static const Layout fewer("(/t10,'*** number of series < 2, no common ', 'period analysis performed ***')");
  static const Layout shortp("(/t10,'*** common period shorter than 2 years, no common ',"
                             "'period analysis performed ***')");
  static const Layout none("(/t18,'*** no series found in common ', 'analysis period ***')");
  static const Layout one("(/t15,'*** only one series found in common ', 'analysis period ***')");
  // Too few series or too short a period write one line only. With none or one series left, the
  // series rows and flat-series lines still come before the notice.
  switch (info.status) {
    case Cpstatus::fewer: kernel::uwrite(unit, fewer); return;
    case Cpstatus::tooshort: kernel::uwrite(unit, shortp); return;
    default: break;
  }
  series_rows(unit, info, ids, per, printout);
  if (info.status == Cpstatus::none || info.status == Cpstatus::one) {
    kernel::uwrite(unit, info.status == Cpstatus::none ? none : one);
    return;
  }
  summary(unit, info);
  // The pca tables label their rows with info.used, the series that entered the analysis.
  // per.first dates the score rows.
  pca_report(unit, info.pcares, info.used, datafile, level, per.first);
  alltab(unit, info, ids);
  treetabs(unit, info.trees);
  finaltab(unit, info);
}

// ---------------------------------------------------------------- rbar

void rbar_report(int unit, const Rbarsum& s, const std::vector<std::string>& ids) {
  static const Layout con("(/1x,'all possible series rbar: ',f7.4,2x,'+/-', f9.4,' 1sd')");
  static const Layout con0("(/1x,'all possible series rbar: none, no pair of series shares more than 20 years')");
  static const Layout title(
      "(/t2, '|-------------------- all possible series rbar statistics ', '---------------------|')");
  static const Layout conpc("(1x,'percent of all possible cross-correlations:', t49,f6.2)");
  static const Layout conpy("(1x,'percent of all possible tree-ring years used:', t49,f6.2)");
  static const Layout lmin("(/t4,'minimum correlation: ',f6.3,'   series  ', a8,'   and  ',a8,i7,' years')");
  static const Layout lmax("(t4,'maximum correlation: ',f6.3,'   series  ', a8,'   and  ',a8,i7,' years')");
  static const Layout none("(/t4,'no pair of series shares more than 20 years: no minimum or maximum correlation')");
  static const Layout flat("(t4,i7,' pairs left out: a series is constant over their common years')");
  static const Layout rpc("(/t8,'percent of all possible correlations used ', '(n>20 years): ',t68,f6.2)");
  static const Layout rpy("(t8,'percent of all possible tree-ring years ', 'used in rbar: ',t68,f6.2)");
  const Corsum& c = s.sum;
  const int con_out = kernel::console_out;
  // The rbar line goes to the console and the tables to unit. With no correlation, the console
  // gets con0 and the report gets the none line in place of the extremes.
  if (c.n > 0)
    kernel::uwrite(con_out, con, {s.stats.mean, s.stats.sd});
  else
    kernel::uwrite(con_out, con0);
  kernel::uwrite(unit, title);
  cortab(unit, c, s.stats);
  kernel::uwrite(con_out, conpc, {s.pc});
  kernel::uwrite(con_out, conpy, {s.py});
  if (c.n > 0) {
    kernel::uwrite(unit, lmin, {c.rmin, kernel::vec(ids)(c.mini), kernel::vec(ids)(c.minj), c.minyrs});
    kernel::uwrite(unit, lmax, {c.rmax, kernel::vec(ids)(c.maxi), kernel::vec(ids)(c.maxj), c.maxyrs});
  } else {
    kernel::uwrite(unit, none);
  }
  // The count of left-out constant pairs appears only when there is at least one.
  if (s.skipped > 0) kernel::uwrite(unit, flat, {s.skipped});
  kernel::uwrite(unit, rpc, {s.pc});
  kernel::uwrite(unit, rpy, {s.py});
}


}  // namespace signals
