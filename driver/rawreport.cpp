/*
 * Writes the raw-stage report on luout. RawReport supplies the ReadSections hooks that
 * series::trread calls while reading: header lines, gap heading, per-series gap lists and series
 * left out. read_heading runs before trread and read_closing after it. read_closing takes the span
 * of all series from row nser+1 of detail and the per-series statistics from columns 2-7 of stat.
 */
#include "driver/rawreport.h"

#include "kernel/matview.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "series/mia.h"
#include "state/logunits.h"
#include "state/store.h"

namespace driver {

namespace {

using kernel::Layout;
using kernel::uwrite;
using series::luout;

// A string shorter than six characters is checked as far as it goes, so an empty line counts as
// blank.
bool blank6(const std::string& s) { return s.substr(0, 6).find_first_not_of(' ') == std::string::npos; }

// stats_table: the statistics of each series read, 20 to a heading.
void stats_table(const std::vector<std::string>& ids, const kernel::MatView<const int>& det,
                 const kernel::MatView<const float>& stat, int nser) {
  static const Layout stathead("(/t2,'|------------------ statistics of ','raw tree-ring measurements ------------------|')");
  static const Layout statcols("(/t2,'series   ident   frst   last   ','year    mean   stdev   skew   kurt   sens   ac(1)')");
  static const Layout statrow("(t2,i5,3x,a7,i6,2i7,2f8.3,3f7.3,f8.3)");
  using series::ify;
  using series::ily;
  uwrite(luout, stathead);
  for (int i = 1; i <= nser; ++i) {
    // The column heading appears before row 1 and again before rows 20, 40 and so on. The first
    // block therefore holds 19 rows and each later block 20.
    if (i == 1 || i % 20 == 0) uwrite(luout, statcols);
    // The identifier is cut to seven characters for the a7 field. The year count is last - first +
    // 1.
    uwrite(luout, statrow,
           {i, std::string_view(kernel::vec(ids)(i)).substr(0, 7), det(i, ify), det(i, ily),
            det(i, ily) - det(i, ify) + 1, stat(i, 2), stat(i, 3), stat(i, 4), stat(i, 5), stat(i, 6), stat(i, 7)});
  }
}

}  // namespace

void RawReport::header_lines(const std::array<std::string, 3>& hdr) {
  static const Layout hdrhead("(/2x,'data header lines:')");
  static const Layout hdrline("(2x,a)");
  uwrite(luout, hdrhead);
  for (const auto& h : hdr)
    if (!blank6(h)) uwrite(luout, hdrline, {h});
}

void RawReport::gap_heading(int transform) {
  static const Layout gaphead("(/t2,'|------------ series gaps found ','based on any negative number found ------------|')");
  static const Layout zeroline("(t2,'      *** when data are transformed, ','zeros are also treated as missing ***')");
  static const Layout gapcols("(/t2,'       series      ident      ','results of scans for gaps or missing values')");
  uwrite(luout, gaphead);
  // The zeros note is written only when the data are transformed.
  if (transform > 0) uwrite(luout, zeroline);
  uwrite(luout, gapcols);
}

void RawReport::series_gaps(kernel::VecView<const int> mask, int first, std::string_view id, int iser) {
  series::mia_list(mask.data(), mask.size(), first, id, iser, luout);
}

void RawReport::left_out(const std::string& id, std::string_view why) { series::left_out(id, why); }

void read_heading() {
  static const Layout readhead("(/t2,'|------------------- tree-ring series read ','in for processing ------------------|')");
  uwrite(luout, readhead);
}

void read_closing(const std::vector<std::string>& ids, const kernel::MatView<const int>& det,
                  const kernel::MatView<const float>& stat, int nser, int ngaps, int printout) {
  static const Layout nogaps("(/28x,'--- no gaps in data found ---')");
  static const Layout conspan("(/1x,i6,' series from',i7,' to',i7,i8,' years')");
  static const Layout outspan("(/t8,'number of series read in: ',i4,'   from',i7,'  to',i7,i8,' years')");
  static const Layout sumhead("(/t2,'|---------------- summary of raw tree-ring ','series statistics ------------------|'/)");
  // The no-gaps line is written only when no series had gaps.
  if (ngaps == 0) uwrite(luout, nogaps);
  const int fy = det(nser + 1, series::ify), ly = det(nser + 1, series::ily);
  const int span = ly - fy + 1;
  // The per-series table comes before the span lines.
  if (printout >= 2) stats_table(ids, det, stat, nser);
  uwrite(kernel::console_out, conspan, {nser, fy, ly, span});
  uwrite(luout, outspan, {nser, fy, ly, span});
  // Only the heading is written here; read_data writes the summary itself after this for two or
  // more series.
  if (nser > 1) uwrite(luout, sumhead);
}

}  // namespace driver
