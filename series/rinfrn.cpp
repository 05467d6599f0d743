/*
 * Reads one UEA CRU series from a unit. Lines that do not parse as a header are skipped, up to
 * five of them, and the first is kept as the title. Then the header's identifier and first and
 * last years are read, followed by the value/count pairs of the decade lines into buffers. Only
 * the pairs that belong to the series years are copied into x and cnt; offset counts the pairs
 * that stand before the first year. End of file before a header returns -999 in n and ncall, and a
 * failed read of the pairs stops the program.
 */
#include "series/rinfrn.h"

#include <array>
#include <vector>

#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/strings.h"
#include "kernel/units.h"
#include "series/readfail.h"
#include "series/trrw.h"

namespace series {

namespace {

// The pairs of a series start with up to 9 fillers before its first year.
constexpr int maxpairs = kernel::maxlen + 9;

}  // namespace

void rinfrn(std::string& id, int& first, int& n, float* x, int* cnt, int& ncall, int unit, std::string& title,
            int maxlen) {
  // The buffers hold maxlen+9 pairs, so a full-length series still fits after its leading filler
  // pairs.
  std::vector<float> xbuf(maxpairs);  // the pairs of one series
  std::vector<int> cbuf(maxpairs);
  static const kernel::Layout header("(a6,2i4)");
  static const kernel::Layout pairs("((10x,10(f4.2,i3)))");
  static const kernel::Layout titlemsg("(/1x,'title of data:'/1x,a)");
  static const kernel::Layout toomany("(/1x,' *** too many read errors in rinfrn')");
  static const kernel::Layout readerr(
      "(1x,/' *** error reading tree-ring data in uea ','cru data format: series ',a6)");
  static const kernel::Layout showline("(1x,'line: ',a)");

  kernel::blank(title);
  int nbad = 0;
  int last = 0;
  std::string line(80, ' ');
  for (;;) {
    if (kernel::uread_line(unit, line, 80) != kernel::ReadStatus::ok) {
      // Any read that is not ok, whether end or error, is reported to the caller as the end of the
      // file.
      n = ncall = -999;
      return;
    }
    if (kernel::read_text(line, header, {id, first, last}) == kernel::ReadStatus::ok) break;
    ++nbad;
    // Only the first unreadable line is shown and kept as the title; the sixth stops the run.
    if (nbad == 1) {
      kernel::uwrite(kernel::console_out, titlemsg, {line});
      kernel::setstr(title, line);
    } else if (nbad >= 6) {
      kernel::uwrite(kernel::console_out, toomany);
      halt();
    }
  }
  id.resize(8, ' ');
  // Positions 7 and 8 are blanked, so the identifier keeps only the header's six characters.
  id[6] = id[7] = ' ';
  const int nyears = last - first + 1;
  const int offset = decade_place(first);
  n = nyears;
  // A span beyond the store is returned unread: the caller stops on its length.
  if (nyears > maxlen || nyears > kernel::maxlen) return;
  if (nyears > 0) {
    // Example: an offset of 3 with 10 years reads 13 pairs and copies the 0-based pairs 3..12.
    const int m = offset + nyears;
    std::vector<kernel::Ref> refs;
    refs.reserve(2 * static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) {
      refs.emplace_back(xbuf[i]);
      refs.emplace_back(cbuf[i]);
    }
    const kernel::ReadStatus st = kernel::uread(unit, pairs, refs);
    if (st == kernel::ReadStatus::end) read_failure(unit, st);
    if (st == kernel::ReadStatus::error) {
      kernel::uwrite(kernel::console_out, readerr, {std::string_view(id).substr(0, 6)});
      // The failed line is shown by stepping back one record and reading it again as plain text.
      kernel::ubackspace(unit);
      std::string bad(80, ' ');
      if (kernel::uread_line(unit, bad, 80) != kernel::ReadStatus::ok) read_failure(unit, kernel::ReadStatus::error);
      kernel::uwrite(kernel::console_out, showline, {bad});
      halt();
    }
    for (int i = 0; i < nyears; ++i) {
      x[i] = xbuf[offset + i];
      cnt[i] = cbuf[offset + i];
    }
  }
  // ncall rises only for a series within the length limit; an oversized span returns before this
  // line.
  ++ncall;
}

}  // namespace series
