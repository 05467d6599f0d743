#include "series/trread.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

#include "kernel/matview.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/moment.h"
#include "kernel/strings.h"
#include "kernel/units.h"
#include "series/compact.h"
#include "state/logunits.h"
#include "series/mia.h"
#include "series/readfail.h"
#include "series/rinfrn.h"
#include "state/store.h"
#include "series/trrw.h"

namespace series {

namespace {

using kernel::uwrite;
using kernel::Layout;
constexpr int con = kernel::console_out;

// A series can be detrended and averaged only with a valid value above zero.
bool usable(kernel::VecView<const float> x, kernel::VecView<const int> mask) {
  for (int i = 1; i <= x.size(); ++i)
    if (mask(i) == 1 && x(i) > 0.0f) return true;
  return false;
}

// One record of the data file as its reader gave it.
struct Record {
  std::string id = std::string(8, ' ');
  int first = 0, n = 0;
};

// The reading of a data file: its read code, the reader's call count and the
// title of the last record.
struct Reader {
  std::string code;
  int ncall = 0;
  std::string title = std::string(80, ' ');
};

// read_record: the next series of the file by the read code; false at its end.
bool read_record(Reader& rd, Record& r, kernel::VecView<float> work, kernel::VecView<int> mask,
                 std::array<std::string, 3>& hdr, ReadSections& out) {
  kernel::blank(r.id);
  r.first = 0;
  r.n = 0;
  if (rd.code == "mr" || rd.code == "ir") {
    if (rd.code == "ir") kernel::setstr(r.id, "********");
    trrw(r.id, r.first, r.n, work.data(), mask.data(), rd.ncall, ludata, 0, rd.code, rd.title, "   ", maxlen, hdr);
    if (rd.code == "mr" && rd.ncall == 1) out.header_lines(hdr);
  } else if (rd.code == "cr") {
    rinfrn(r.id, r.first, r.n, work.data(), mask.data(), rd.ncall, ludata, rd.title, maxlen);
  } else if (rd.code == "cd") {
    cdf(r.id, work.data(), r.first, r.n, rd.ncall, ludata, maxlen, rd.title);
  } else {
    // the driver sets one of the four codes from the data type
    static const Layout badcode("(1x,'*** unknown data type read code: ',a)");
    uwrite(con, badcode, {rd.code});
    kernel::stop();
  }
  return rd.code == "cd" ? r.n >= 0 : r.n >= 1;
}

// check_capacity: stops on a series longer than the store's rows or a
// series beyond its columns.
void check_capacity(const Record& r, int ncall) {
  static const Layout toolong("(/t2,'*** series read in exceeds maximum allowable ','length: ',a8,2x,i5,' > ',i5,' max ***')");
  static const Layout toomany("(/t2,'*** number of series exceeds maximum allowed: ',i5,' max ***')");
  if (r.n > maxlen) {
    uwrite(con, toolong, {r.id, r.n, maxlen});
    halt("");
  }
  if (ncall > maxser) {
    uwrite(con, toomany, {maxser});
    halt("");
  }
}

// pass_over: the series of file place `place` has no usable value: named,
//   and its record kept for the detail file.
void pass_over(const Record& r, int place, int nmiss, const kernel::MatView<int>& det, ReadSections& out,
               std::vector<Unusable>* unusable) {
  const char* why = nmiss == r.n ? "every value is missing" : "no value is above zero";
  out.left_out(r.id, why);
  if (!unusable) return;
  Unusable u{place, r.id, {}};
  const auto cells = kernel::vec(u.cells);
  for (int c = ify; c <= cpa; ++c) cells(c) = det(place, c);
  cells(ify) = r.first;
  cells(ily) = r.first + r.n - 1;
  unusable->push_back(u);
}

// batch_record: in batch mode series nser takes the settings of its detail
//   record (file place `place`); its years come from the data file: batch
//   detail years that differ would shift the series against the others, so
//   they are named and replaced.  A series beyond the records of the detail
//   file has nothing to differ from.
void batch_record(const Tsi1& st, const kernel::MatView<int>& det, const Record& r, int place, int nser) {
  static const Layout yearsdiffer(
      "(1x,'*** batch detail years of series ',a8,' (',i5,' to',i5,') differ from the data file (',i5,' to',i5,"
      "'): the data file years are kept')");
  const int last = r.first + r.n - 1;
  if (place <= st.records && (det(place, ify) != r.first || det(place, ily) != last))
    uwrite(con, yearsdiffer, {r.id, det(place, ify), det(place, ily), r.first, last});
  for (int c = yfp; c <= cpa; ++c) det(nser, c) = det(place, c);
}

// series_moments: columns 1-7 of row nser of serstats for the series in work.
void series_moments(kernel::VecView<const float> x, kernel::VecView<const int> mask, int nmiss,
                    const kernel::MatView<float>& stat, int nser) {
  const int n = x.size();
  float ave, adev, sdev, var, skew, kurt, sens, ac1;
  kernel::moment1(std::span<const float>(x.data(), n), std::span<const int>(mask.data(), n), n, ave, adev, sdev, var,
                  skew, kurt, sens, ac1);
  stat(nser, 1) = static_cast<float>(n - nmiss);
  stat(nser, 2) = ave;
  stat(nser, 3) = sdev;
  stat(nser, 4) = skew;
  stat(nser, 5) = kurt;
  stat(nser, 6) = sens;
  stat(nser, 7) = ac1;
}

}  // namespace

void left_out(const std::string& id, std::string_view why) {
  static const Layout leftout("(1x,'*** series ',a8,' left out: ',a,' ***')");
  uwrite(con, leftout, {id, why});
  uwrite(luout, leftout, {id, why});
}

int trread(Tsi1& st, kernel::VecView<float> work, kernel::VecView<int> mask, const ReadMode& mode,
           std::array<std::string, 3>& hdr, std::string& datatitle, const kernel::MatView<float>& stat, int& ngaps,
           ReadSections& out, std::vector<Unusable>* unusable) {
  const kernel::MatView<int> det = st.detail();
  const auto ids = kernel::vec(st.idents);
  int& nser = st.nseries;
  Reader rd;
  rd.code = std::string(mode.rdcode.substr(0, 2));
  for (auto& c : rd.code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

  st.clear_xser();
  nser = 0;
  ngaps = 0;
  int fy = 9999, ly = -9999, nread = 0;
  Record r;
  while (read_record(rd, r, work, mask, hdr, out)) {
    check_capacity(r, rd.ncall);
    const int place = rd.ncall;
    nread = place;
    if (mode.batch && det(place, icu) != 1) continue;

    const auto x = work.first(std::max(r.n, 0));
    const auto m = mask.first(std::max(r.n, 0));
    const int nmiss = mia_mark(x.data(), m.data(), r.n, mode.transform);
    if (r.n > 0 && !usable(x, m)) {
      // nothing to detrend or average: the series is passed over as a
      // switched-off one is, and its record keeps its place (an empty
      // compact block stays an empty series: it has nothing to fit)
      pass_over(r, place, nmiss, det, out, unusable);
      continue;
    }
    ++nser;
    if (mode.batch) batch_record(st, det, r, place, nser);
    kernel::setstr(ids(nser), r.id);
    det(nser, ify) = r.first;
    det(nser, ily) = r.first + r.n - 1;
    if (nser == 1) {
      kernel::blank(datatitle);
      kernel::setstr(datatitle, rd.title);
      out.gap_heading(mode.transform);
    }
    fy = std::min(fy, det(nser, ify));
    ly = std::max(ly, det(nser, ily));

    out.series_gaps(m, r.first, ids(nser), nser);
    if (nmiss > 0) ++ngaps;
    std::copy(x.begin(), x.end(), st.column(nser));
    series_moments(x, m, nmiss, stat, nser);
  }

  if (nser < 1) halt(" *** nc .le. 0 after reading tree-ring data");
  det(nser + 1, ify) = fy;
  det(nser + 1, ily) = ly;
  return nread;
}

}  // namespace series
