// detreport: the report and console lines of the detrending stage: the
// heading of a pass, the listing of its curve fits, the notes on a curve
// that goes negative, and the header lines of the curve save file.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "detrend/detrend1.h"
#include "detrend/fitnote.h"
#include "kernel/matview.h"

namespace detrend::report {

// pass_title: the pass's name between empty lines on the console ("first"
//   or "second detrending of individual tree-ring series", with " continued"
//   after a negative curve).
void pass_title(int pass, bool continued);

// listing_head: the heading of the listing of the fits with the option list
//   `legend` (robust when `robdet` is not 1; an empty line after "option"
//   with `gap`).
void listing_head(int robdet, std::span<const std::string_view> legend, bool gap);

// listing_columns: the column heading of the listing.
void listing_columns();

// listing_line: the line(s) of series i's fit with option opt (asked: the
//   option asked for, when the fit changed it), its window or alpha, n
//   values and coefficients.
void listing_line(int i, const std::string& id, int opt, int asked, int width, int n,
                  std::span<const float, ncoef> coef);

// negative_curve: the console lines of a curve that goes to 0 or below in
//   `year` with `value`.
void negative_curve(const std::string& id, int year, float value);

// refitted: the console line of a curve replaced by the mean line.
void refitted();

// negative_stop: the console line before the run ends at the only series.
void negative_stop();

// rcs_rule, rcs_title: the rule in the report and the console title of the
//   regional curve estimation.
void rcs_rule();
void rcs_title();

// rcs_curve_line: the report line of the regional curve with `option`, its
//   window and coefficients.
void rcs_curve_line(int option, int width, std::span<const float, ncoef> coef);

// rcs_negative: the console lines of a regional curve that goes to 0 or
//   below at age row k with `value`.
void rcs_negative(int k, float value);

// rcs_truncated: the report line of a curve cut at age len.
void rcs_truncated(int len);

// pith_batch: the heading of the pith offsets taken from the batch detail
//   table, then "all zero" or their listing (identifiers and offsets of
//   series 1..nser in groups of eight).
void pith_batch(std::span<const std::string> idents, int nser, std::span<const int> po, bool allzero);

// pith_file: the line of the pith offset file read (name cut to 30) and the
//   listing of the offsets.
void pith_file(const std::string& name, std::span<const std::string> idents, int nser, std::span<const int> po);

// fit_note: the console lines of what a fit has to say (nothing for none);
//   after a running-median input error and a simplex search stopped at its
//   limit, the user's RETURN.
void fit_note(const FitNote& note);

// series_stats: with printout > 1 the heading and the rows of the
//   statistics of series 1..nseries (serstats columns 1-7, spans from detail)
//   on `unit`, the column header before series 1 and every 20th.
void series_stats(int unit, int printout, std::span<const std::string> idents, kernel::MatView<const int> detail,
                  kernel::MatView<const float> serstats, int nseries);

// series_summary_head: the heading of the summary of the series statistics.
void series_summary_head(int unit);

// curve_header: header line h (resized to 85) with the kind label of the
//   pass's curves (" crv1 ", " crv2 ") in columns 80-85, on `unit`.
void curve_header(int unit, std::string& h, int pass);

}  // namespace detrend::report
