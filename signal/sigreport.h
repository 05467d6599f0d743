// sigreport: the report writer of the signal stage: every report section,
// console line and table file of the rbar tables, the running rbar and the
// common-period analysis, from the results the numeric routines return.
#pragma once
#include <string>
#include <vector>
#include "kernel/matview.h"
#include "signal/comper.h"
#include "signal/corsum.h"
#include "signal/rbar.h"
#include "signal/runr.h"
namespace signals {
// cortab: the column header lines and the summary row of a correlation
//   table (the caller writes the table's title before it).
void cortab(int unit, const Corsum& c, const Corstats& s);
// treetabs: the within-tree and the between-tree tables on unit, each with
//   its title, or "no within-tree (between-tree) series found".
void treetabs(int unit, const Treecors& t);
// runr_report: the window lines and the segment count on the console con;
//   the running rbar section on rep: the table in blocks of ten segments
//   (seg, rows 1..nseg), one line when there are more than segprint, a note
//   when the window step is not positive (stepok false).
void runr_report(int con, int rep, Window win, bool stepok, const kernel::MatView<const float>& seg, int nseg);
// comper_report: the common-period section of an analysis on unit (the
//   series rows when printout is 2 or more) with, at pca's place, pca's
//   report part and its four files for datafile at level (1-4, the tag);
//   ids are the identifiers of the whole store, pca names the series used.
void comper_report(int unit, const Comperinfo& info, const std::vector<std::string>& ids, Period per, int printout,
                   const std::string& datafile, int level);
// pca_report: pca's report part on unit and its files (pcfile kinds 0-3 of
//   datafile at level, the scores over the years from first on).
void pca_report(int unit, const Pcaresult& res, const std::vector<std::string>& ids, const std::string& datafile,
                int level, int first);
// rbar_report: the three console lines of the all-series rbar and its report
//   section on unit (the mean correlation is s.stats.mean, -99 when no pair
//   shares 21 years).
void rbar_report(int unit, const Rbarsum& s, const std::vector<std::string>& ids);

}  // namespace signals
