#include "series/trread.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

#include "state/commands.h"
#include "kernel/matview.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/moment.h"
#include "kernel/strings.h"
#include "kernel/units.h"
#include "state/icommands.h"
#include "series/compact.h"
#include "state/logunits.h"
#include "series/mia.h"
#include "series/readfail.h"
#include "series/rinfrn.h"
#include "series/sersum.h"
#include "state/store.h"
#include "series/trrw.h"

namespace series {

namespace {

using kernel::uwrite;
using kernel::Layout;
constexpr int con = kernel::console_out;

bool blank6(const std::string& s) { return s.substr(0, 6).find_first_not_of(' ') == std::string::npos; }

// A series can be detrended and averaged only with a valid value above zero.
bool usable(const float* x, const int* mask, int n) {
  for (int i = 0; i < n; ++i)
    if (mask[i] == 1 && x[i] > 0.0f) return true;
  return false;
}

// stats_table: the statistics of each series read, 20 to a heading.
void stats_table(const std::vector<std::string>& ids, const kernel::MatView<int>& det,
                 const kernel::MatView<float>& stat, int nser) {
  static const Layout stathead("(/t2,'|------------------ statistics of ','raw tree-ring measurements ------------------|')");
  static const Layout statcols("(/t2,'series   ident   frst   last   ','year    mean   stdev   skew   kurt   sens   ac(1)')");
  static const Layout statrow("(t2,i5,3x,a7,i6,2i7,2f8.3,3f7.3,f8.3)");
  uwrite(luout, stathead);
  for (int i = 1; i <= nser; ++i) {
    if (i == 1 || i % 20 == 0) uwrite(luout, statcols);
    uwrite(luout, statrow,
           {i, std::string_view(ids[i - 1]).substr(0, 7), det(i, ify), det(i, ily), det(i, ily) - det(i, ify) + 1,
            stat(i, 2), stat(i, 3), stat(i, 4), stat(i, 5), stat(i, 6), stat(i, 7)});
  }
}

}  // namespace

void left_out(const std::string& id, std::string_view why) {
  static const Layout leftout("(1x,'*** series ',a8,' left out: ',a,' ***')");
  uwrite(con, leftout, {id, why});
  uwrite(luout, leftout, {id, why});
}

int trread(Tsi1& st, float* work, int* mask, std::string& datatitle, float& maxmean,
           const kernel::MatView<float>& stat, int& ngaps, std::vector<Unusable>* unusable) {
  static const Layout readhead("(/t2,'|------------------- tree-ring series read ','in for processing ------------------|')");
  static const Layout hdrhead("(/2x,'data header lines:')");
  static const Layout hdrline("(2x,a)");
  static const Layout toolong("(/t2,'*** series read in exceeds maximum allowable ','length: ',a8,2x,i5,' > ',i5,' max ***')");
  static const Layout toomany("(/t2,'*** number of series exceeds maximum allowed: ',i5,' max ***')");
  static const Layout yearsdiffer(
      "(1x,'*** batch detail years of series ',a8,' (',i5,' to',i5,') differ from the data file (',i5,' to',i5,"
      "'): the data file years are kept')");
  static const Layout gaphead("(/t2,'|------------ series gaps found ','based on any negative number found ------------|')");
  static const Layout zeroline("(t2,'      *** when data are transformed, ','zeros are also treated as missing ***')");
  static const Layout gapcols("(/t2,'       series      ident      ','results of scans for gaps or missing values')");
  static const Layout nogaps("(/28x,'--- no gaps in data found ---')");
  static const Layout conspan("(/1x,i6,' series from',i7,' to',i7,i8,' years')");
  static const Layout outspan("(/t8,'number of series read in: ',i4,'   from',i7,'  to',i7,i8,' years')");
  static const Layout sumhead("(/t2,'|---------------- summary of raw tree-ring ','series statistics ------------------|'/)");
  static const Layout spanlong("(/t2,'*** total series length exceeds maximum ','allowable length: ',i6,' > ',i6,' max ***')");

  auto& cmd = driver::commands();
  const auto& opt = options::table();
  const int trflag = opt[options::transform];
  const kernel::MatView<int> det = st.detail();
  int& nser = st.nseries;
  std::vector<std::string>& ids = st.idents;
  std::string id(8, ' ');
  std::string code = cmd.rdcode.substr(0, 2);
  for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool batch = cmd.batchmode[0] == 'y' || cmd.batchmode[0] == 'Y';

  st.clear_xser();
  nser = 0;
  ngaps = 0;
  int fy = 9999, ly = -9999, ncall = 0, nread = 0;
  uwrite(luout, readhead);

  std::string title(80, ' ');
  for (;;) {
    int first = 0, n = 0;
    kernel::blank(id);
    if (code == "mr" || code == "ir") {
      if (code == "ir") kernel::setstr(id, "********");
      trrw(id, first, n, work, mask, ncall, ludata, 0, code, title, "   ", maxlen, cmd.hdrlines);
      if (code == "mr" && ncall == 1) {
        uwrite(luout, hdrhead);
        for (const auto& h : cmd.hdrlines)
          if (!blank6(h)) uwrite(luout, hdrline, {h});
      }
    } else if (code == "cr") {
      rinfrn(id, first, n, work, mask, ncall, ludata, title, maxlen);
    } else if (code == "cd") {
      cdf(id, work, first, n, ncall, ludata, maxlen, title);
    } else {
      // the driver sets one of the four codes from the data type
      static const Layout badcode("(1x,'*** unknown data type read code: ',a)");
      uwrite(con, badcode, {code});
      kernel::stop();
    }
    if (code == "cd" ? n < 0 : n < 1) break;

    if (n > maxlen) {
      uwrite(con, toolong, {id, n, maxlen});
      halt("");
    }
    if (ncall > maxser) {
      uwrite(con, toomany, {maxser});
      halt("");
    }
    nread = ncall;
    if (batch && det(ncall, icu) != 1) continue;

    const int last = first + n - 1;
    const int nmiss = mia_mark(work, mask, n, trflag);
    if (n > 0 && !usable(work, mask, n)) {
      // nothing to detrend or average: the series is passed over as a
      // switched-off one is, and its record keeps its place (an empty
      // compact block stays an empty series: it has nothing to fit)
      const char* why = nmiss == n ? "every value is missing" : "no value is above zero";
      left_out(id, why);
      if (unusable) {
        Unusable u{ncall, id, {}};
        for (int c = ify; c <= cpa; ++c) u.cells[static_cast<std::size_t>(c - 1)] = det(ncall, c);
        u.cells[ify - 1] = first;
        u.cells[ily - 1] = last;
        unusable->push_back(u);
      }
      continue;
    }
    ++nser;
    if (batch) {
      // The years come from the data file: batch detail years that differ
      // would shift the series against the others, so they are reported and
      // replaced; the settings of columns 3-10 follow the series.  A series
      // beyond the records of the detail file has nothing to differ from.
      if (ncall <= st.records && (det(ncall, ify) != first || det(ncall, ily) != last))
        uwrite(con, yearsdiffer, {id, det(ncall, ify), det(ncall, ily), first, last});
      for (int c = yfp; c <= cpa; ++c) det(nser, c) = det(ncall, c);
    }
    kernel::setstr(ids[nser - 1], id);
    det(nser, ify) = first;
    det(nser, ily) = last;
    if (nser == 1) {
      kernel::blank(datatitle);
      kernel::setstr(datatitle, title);
      uwrite(luout, gaphead);
      if (trflag > 0) uwrite(luout, zeroline);
      uwrite(luout, gapcols);
    }
    fy = std::min(fy, first);
    ly = std::max(ly, last);

    mia_list(mask, n, first, ids[nser - 1], nser, luout);
    if (nmiss > 0) ++ngaps;
    std::copy(work, work + n, st.column(nser));

    float ave, adev, sdev, var, skew, kurt, sens, ac1;
    kernel::moment1(std::span<const float>(work, n), std::span<const int>(mask, n), n, ave, adev, sdev, var, skew,
                    kurt, sens, ac1);
    stat(nser, 1) = static_cast<float>(n - nmiss);
    stat(nser, 2) = ave;
    stat(nser, 3) = sdev;
    stat(nser, 4) = skew;
    stat(nser, 5) = kurt;
    stat(nser, 6) = sens;
    stat(nser, 7) = ac1;
  }

  if (nser < 1) halt(" *** nc .le. 0 after reading tree-ring data");
  if (ngaps == 0) uwrite(luout, nogaps);
  det(nser + 1, ify) = fy;
  det(nser + 1, ily) = ly;
  const int span = ly - fy + 1;

  if (opt[options::printout] >= 2) stats_table(ids, det, stat, nser);
  uwrite(con, conspan, {nser, fy, ly, span});
  uwrite(luout, outspan, {nser, fy, ly, span});
  if (nser == 1) {
    maxmean = stat(1, 2);
    return nread;
  }

  uwrite(luout, sumhead);
  if (span > maxlen) {
    uwrite(con, spanlong, {span, maxlen});
    halt("");
  }
  sersum(std::span<float>(stat.p, static_cast<std::size_t>(stat.ld) * 12), nser, stat.ld,
         std::span<float>(work, static_cast<std::size_t>(nser)), luout);
  maxmean = stat(8, 2);
  return nread;
}

}  // namespace series
