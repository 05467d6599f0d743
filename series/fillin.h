// fillin: gap filling of the series of the series store, in steps that the
// raw data stage runs (it draws each series between them).
//
// Every missing value of series 1..nser (store, row 1 = first year of all
// series) is replaced by its series' 20-year weighted spline times an index
// made from the site's robust mean chronology; gaps of more than 20 years are
// first bridged by a straight line through up to 10 years on each side.  A
// value is missing when it is below 0 (option transform 0) or not above 0
// (transform > 0).  Present values are left exactly as they were.
//
// The steps: gap_begin; the curve of every series (gap_curve, with refits
// gap_refit, then gap_save_curve) into the scratch file "curves.dat" on luaux
// (open_curves / close_curves); gap_site_chronology; the fill of every series
// (gap_fill) with its curve read back; the scratch file deleted.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kernel/consts.h"
#include "kernel/matview.h"
#include "state/store.h"

namespace series {

constexpr int gap_cutoff = 20;  // cutoff of each series' curve, years

// The work rows the steps share (maxlen each) and the scratch of the site
// chronology; the stage makes one for the gap filling of a data file.
struct GapWork {
  std::vector<int> iw = std::vector<int>(kernel::maxlen);
  std::vector<float> w1 = std::vector<float>(kernel::maxlen), w2 = w1, w3 = w1;
  std::vector<int> missyr = std::vector<int>(kernel::maxlen);  // missing years of the series in work
  std::vector<float> rowvals = std::vector<float>(kernel::maxser), rowwork = rowvals, rowwts = rowvals;
};

// The store and the work of one gap filling.
struct GapFill {
  kernel::MatView<float> X;  // the store, row 1 = the first year of all series
  kernel::MatView<int> IYR;  // the detail table
  kernel::VecView<std::string> ids;  // identifiers of series 1..nser
  GapWork& w;
  int nser;
  int fy, N;                 // first year and span of all series
  int trans;                 // the option transform
};

// One series of a step: its years first..first+n-1 (n 0 or less: no years,
// nothing to do) and its nmiss missing years, w.missyr(1..nmiss).
struct GapSeries {
  int first = 0, n = 0, nmiss = 0;
};

// gap_begin: the gap filling of the store's series with the option transform;
//   stops when the series or their years do not fit the store.
GapFill gap_begin(Tsi1& st, GapWork& w, int transform);

// open_curves: the scratch file of the curves on luaux, made afresh (fresh)
//   or opened to be read back; close_curves closes it, deleting it (remove).
void open_curves(bool fresh);
void close_curves(bool remove);

// gap_curve: series k: its values in w1 (long gaps bridged), the spline
//   standard deviations in w3, its curve with the default cutoff in w2.
GapSeries gap_curve(GapFill& f, int k);
// gap_refit: the curve of the series in work again with `cutoff`.
void gap_refit(GapFill& f, const GapSeries& g, int cutoff);
// gap_save_curve: the curve w2 of series k to the scratch file.
void gap_save_curve(GapFill& f, int k, const GapSeries& g);

// gap_site_chronology: the provisional site chronology, a biweight mean of
//   every row, as indices of its own curve, stabilized into w1(1..N).
void gap_site_chronology(GapFill& f);

// gap_fill: series k filled from its curve read back (w2) and the site
//   chronology (w1); ncall counts the records read.  Returns its missing
//   years (nmiss 0: nothing was filled).
GapSeries gap_fill(GapFill& f, int k, int& ncall);

// ask_cutoff: the refit question; false when the current curve is accepted,
//   else true with the new cutoff.  An answer that is no whole number above 0
//   asks again (a cutoff of 0 or less gives no spline).
bool ask_cutoff(int& cutoff);

// The identifier with its blanks removed, as the plot shows it (8 characters).
std::string plot_ident(const std::string& id);

}  // namespace series
