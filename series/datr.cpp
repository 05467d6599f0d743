/*
 * Reads the next series block from a unit, passing over lines until one reads as a header in one
 * of three forms. A '|' header gives identifier, count and first year, and read_free collects the
 * free-format values that follow. A header ending in '~' or '@' is parsed by tilde_header, after
 * an '@' header has its eleven columns before the marker rewritten as exponent 0 and a float
 * layout. Its values are read by that layout and scaled by ten to the exponent; value faults are
 * only reported.
 */
#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>

#include "kernel/layout.h"
#include "kernel/units.h"
#include "series/compact.h"
#include "kernel/strings.h"
#include "series/readfail.h"

namespace series {

namespace {

// Reads up to n values in free format (separated by blanks or commas, over as
// many lines as needed) into x.
kernel::ReadStatus read_free(int unit, float* x, int n) {
  int k = 0;
  std::string line;
  // Values are taken token by token until n are stored; text left on the line holding the n-th
  // value is dropped, since each pass starts on a new line.
  while (k < n) {
    const kernel::ReadStatus st = kernel::uread_line(unit, line);
    if (st != kernel::ReadStatus::ok) return st;
    std::size_t p = 0;
    while (k < n) {
      p = line.find_first_not_of(" \t,", p);
      if (p == std::string::npos) break;
      const std::size_t q = std::min(line.find_first_of(" \t,", p), line.size());
      const std::string tok = line.substr(p, q - p);
      char* end = nullptr;
      errno = 0;
      const float v = std::strtof(tok.c_str(), &end);
      // The token must be consumed whole, so a token such as "1.5x" fails the whole read, as does
      // an out-of-range or infinite number.
      if (end != tok.c_str() + tok.size() || errno == ERANGE || !std::isfinite(v)) return kernel::ReadStatus::error;
      x[k++] = v;
      p = q;
    }
  }
  return kernel::ReadStatus::ok;
}

// A header ending in '~': numbers before the two '=' markers, exponent and read
// layout before the '~'.  False when the line cannot be read as such a header.
bool tilde_header(std::string line, std::size_t last, std::string& id, int& n, int& first, int& e,
                  std::string& fmt) {
  static const kernel::Layout efmt("(i3,a)");
  const std::size_t q1 = line.find('=');
  if (q1 == std::string::npos || last < 11) return false;
  // Blanking the first '=' makes the search from q1 find the second marker rather than the first
  // again.
  line[q1] = ' ';
  const std::size_t q2 = line.find('=', q1);
  if (q2 == std::string::npos) return false;
  // The year field is at most eight columns before the second '=' and starts at least two past the
  // first; with '=' at 8 and 17, the year is read from columns 10 to 16.
  const std::size_t y0 = std::max(q2 >= 8 ? q2 - 8 : 0, q1 + 2);
  if (!kernel::parse_int_field(std::string_view(line).substr(q1 >= 8 ? q1 - 8 : 0, std::min<std::size_t>(q1, 8)), n))
    return false;
  if (!kernel::parse_int_field(y0 < q2 ? std::string_view(line).substr(y0, q2 - y0) : std::string_view(), first))
    return false;
  if (kernel::read_text(std::string_view(line).substr(last - 11, 11), efmt, {e, fmt}) != kernel::ReadStatus::ok)
    return false;
  kernel::setstr(id, q2 + 3 < line.size() ? std::string_view(line).substr(q2 + 3) : std::string_view());
  return true;
}

}  // namespace

void datr(std::string& id, int& n, float* x, int& first, int unit, int maxlen) {
  static const kernel::Layout bar("(2a,2i8,$)");
  static const kernel::Layout readerr("(' >> sbr datr:  read error')");
  static const kernel::Layout eoferr("(' >> sbr datr:  eof unexpected')");
  static const kernel::Layout toolong(
      "(/t2,'*** series length exceeds maximum allowable ','length: ',a8,2x,i4,' > ',i4)");

  std::string line(80, ' ');
  for (;;) {
    // Reset on each pass, so an end of file before any header returns n = 0.
    n = 0;
    if (kernel::uread_line(unit, line, 80) != kernel::ReadStatus::ok) return;
    const std::size_t last = line.find_last_not_of(' ');
    // Blank lines and lines with one non-blank character are passed over.
    if (last == std::string::npos || last < 1) continue;

    kernel::ReadStatus st = kernel::ReadStatus::ok;
    // A '|' line ending in '~' is read as a compact header instead.
    if (line[0] == '|' && line[last] != '~') {
      std::string mark(1, ' ');
      int cnt = 0, yr = 0;
      if (kernel::read_text(line, bar, {mark, id, cnt, yr}) != kernel::ReadStatus::ok || cnt < 1) continue;
      n = cnt;
      first = yr;
      if (n > maxlen) {
        kernel::uwrite(kernel::console_out, toolong, {id, n, maxlen});
        halt();
      }
      st = read_free(unit, x, n);
    } else if (line[last] == '~' || line[last] == '@') {
      std::string hdr = line;
      if (line[last] == '@') {
        if (last < 11) continue;
        // Three columns from seven before the '@' and the one two before it make an
        // eight-character layout; with '  0' it fills the same eleven columns tilde_header reads.
        std::string f = hdr.substr(last - 7, 3) + "f" + hdr.substr(last - 2, 1) + ".0)";
        hdr.replace(last - 11, 11, "  0" + f);
      }
      int cnt = 0, yr = 0, e = 0;
      std::string fmt(8, ' ');
      if (!tilde_header(hdr, last, id, cnt, yr, e, fmt) || cnt < 0) continue;
      n = cnt;
      first = yr;
      if (n > maxlen) {
        kernel::uwrite(kernel::console_out, toolong, {id, n, maxlen});
        halt();
      }
      // An empty series returns at once, reading no value lines.
      if (n == 0) return;
      const auto layout = kernel::Layout::runtime(fmt);
      st = layout && layout->has_data() ? kernel::uread(unit, *layout, {std::span<float>(x, n)})
                                        : kernel::ReadStatus::error;
      if (st == kernel::ReadStatus::ok) {
        const float scale = pow10i(e);
        for (int i = 0; i < n; ++i) {
          x[i] *= scale;
          // an exponent beyond single precision is a fault of the block, not a value
          if (!std::isfinite(x[i])) st = kernel::ReadStatus::error;
        }
      }
    } else {
      continue;
    }
    // Read faults are not fatal: id, n and first stay as the header gave them.
    if (st == kernel::ReadStatus::error) kernel::uwrite(kernel::console_out, readerr);
    if (st == kernel::ReadStatus::end) kernel::uwrite(kernel::console_out, eoferr);
    return;
  }
}

}  // namespace series
