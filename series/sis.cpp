/*
 * Writes the series of the store whose ics is 1 on luaux in one of seven formats. Formats 1-3
 * write one record set per series through trrw, and format 4 writes compact blocks through datw.
 * Formats 5-7 write a table with one column per series and one line per year. Values are looked up
 * by year against the common first year in row nser+1 of the detail table, so a year outside the
 * store's rows gives the missing value. Any other savefmt writes nothing.
 */
#include "series/sis.h"

#include <algorithm>
#include <array>

#include "kernel/matview.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "series/compact.h"
#include "state/logunits.h"
#include "state/store.h"
#include "series/trrw.h"

namespace series {

namespace {

constexpr int maxcols = 1000;              // series a column table holds
// A year line has 6 characters of year plus 9 per series: a separator and an f8.4 value.
constexpr int linelen = 6 + 9 * maxcols;   // characters of its longest year line
constexpr std::string_view sas_missing = "   .    ";  // the missing mark of the blank-separated table

}  // namespace

void sis(const kernel::MatView<const float>& xser, float* work, int nser, const kernel::MatView<const int>& det,
         const std::vector<std::string>& ids, int* iw1, int* iw2, std::string_view tag, int savefmt) {
  static const kernel::Layout toomany("(/1x,'*** too many series to store in ','column mode ***')");
  static const kernel::Layout head5("('  year',1000(1x,a8))");
  static const kernel::Layout head67("(' year',1000(a,a8))");
  static const kernel::Layout yearline("(i6,1000(a,f8.4))");

  const int f0 = det(nser + 1, ify);
  // the value of series i for year y, -9.99 for a year the store does not hold
  auto value = [&](int y, int i) {
    const int r = y - f0 + 1;
    return r >= 1 && r <= maxlen ? xser(r, i) : kernel::missing;
  };

  if (savefmt >= 1 && savefmt <= 4) {
    int ncall = 0;
    std::string title(85, ' ');
    std::array<std::string, 3> unread;  // the writers do not touch the header lines
    for (int i = 1; i <= nser; ++i) {
      if (det(i, ics) != 1) continue;
      int first = det(i, ify);
      // A span longer than the store is cut to maxlen years.
      int n = std::min(det(i, ily) - first + 1, maxlen);
      std::string id = kernel::vec(ids)(i);
      id.resize(8, ' ');
      for (int k = 0; k < n; ++k) work[k] = value(first + k, i);
      if (savefmt == 4) {
        datw(id, work, iw1, n, first, luaux, tag, maxlen);
        continue;
      }
      if (savefmt >= 2) {
        // indices carry a count per value: one series behind each, gaps as 0
        for (int k = 0; k < n; ++k) {
          // Example: a missing -9.99 becomes 0 with count 1, and a valid 0.85 stays 0.85 with
          // count 1.
          work[k] = std::max(work[k], 0.0f);
          iw1[k] = 1;
        }
      }
      const char* mode = savefmt == 1 ? "mw" : savefmt == 2 ? "iw" : "cr";
      trrw(id, first, n, work, iw1, ncall, luaux, 0, mode, title, tag, maxlen, unread);
    }
    return;
  }
  if (savefmt < 5 || savefmt > 7) return;

  // Example: 1000 series need 9006 characters, exactly linelen, so 1001 are refused; nser counts
  // every series, marked or not.
  if (9 * nser + 6 > linelen) {
    kernel::uwrite(kernel::console_out, toomany);
    return;
  }
  int m = 0, y1 = 0, y2 = 0;
  for (int i = 1; i <= nser; ++i) {
    if (det(i, ics) != 1) continue;
    // y1 and y2 span the earliest first year and the latest last year of the marked series, and
    // iw2 lists those series in store order.
    y1 = m == 0 ? det(i, ify) : std::min(y1, det(i, ify));
    y2 = m == 0 ? det(i, ily) : std::max(y2, det(i, ily));
    iw2[m++] = i;
  }
  if (m == 0) return;

  const std::string sep = savefmt == 5 ? " " : savefmt == 6 ? "\t" : ",";
  std::vector<kernel::Arg> args;
  args.reserve(2 * static_cast<std::size_t>(m) + 1);
  for (int k = 0; k < m; ++k) {
    // The blank-separated heading has its blank in the layout; the other formats get the separator
    // before each identifier.
    if (savefmt != 5) args.emplace_back(sep);
    args.emplace_back(ids[iw2[k] - 1]);
  }
  kernel::uwrite(luaux, savefmt == 5 ? head5 : head67, args);

  for (int y = y1; y <= y2; ++y) {
    args.clear();
    args.emplace_back(y);
    for (int k = 0; k < m; ++k) {
      args.emplace_back(sep);
      args.emplace_back(value(y, iw2[k]));
    }
    std::string line = kernel::format(yearline, args);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // The line is fixed at 6+9m characters, so output beyond the last column is cut and a short
    // line is padded.
    line.resize(6 + 9 * static_cast<std::size_t>(m), ' ');
    if (savefmt == 5)
      for (std::size_t p = 0; (p = line.find(" -9.9900", p)) != std::string::npos; p += sas_missing.size())
        line.replace(p, sas_missing.size(), sas_missing);
    kernel::uwrite_text(luaux, line + "\n");
  }
}

}  // namespace series
