#include <cmath>
#include <span>
#include <string>

#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "series/compact.h"
#include "kernel/strings.h"
#include "series/readfail.h"

namespace series {

namespace {

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

void cdf(std::string& id, float* x, int& first, int& n, int& ncall, int unit, int maxlen, std::string& title) {
  static const kernel::Layout header("(1x,i7,2x,i8,3x,a8)");
  static const kernel::Layout i3("(i3)");
  static const kernel::Layout a8("(a8)");
  static const kernel::Layout titlemsg("(/1x,'title of data:'/1x,a)");
  static const kernel::Layout textmsg("(1x,a)");
  static const kernel::Layout hdrerr("(/t2,'*** header line read error in sbr cdf: '/1x,a,1x,2i6,2x,a/1x,a)");
  static const kernel::Layout toolong(
      "(/t2,'*** series length exceeds maximum allowable ','length: ',a8,2x,i4,' > ',i4)");
  static const kernel::Layout dataerr("(/t2,'*** error reading data in sbr cdf: '/1x,a,1x,2i6,2x,a/1x,a)");

  kernel::blank(title);
  int nbad = 0;
  std::string line(80, ' ');
  std::string fmt(8, ' ');
  for (;;) {
    kernel::blank(id);
    kernel::blank(fmt);
    if (kernel::uread_line(unit, line, 80) != kernel::ReadStatus::ok) {
      n = ncall = -999;
      kernel::blank(id);
      kernel::blank(title);
      return;
    }
    // A blank line is no header (it would read as an empty series of year 0).
    if (is_blank(line)) continue;
    n = 0;
    first = 0;
    // A negative count is no header either: it would end the file's reading.
    if (kernel::read_text(line, header, {n, first, id}) == kernel::ReadStatus::ok && n >= 0) break;
    ++nbad;
    if (nbad == 1) {
      kernel::uwrite(kernel::console_out, titlemsg, {line});
      kernel::setstr(title, line);
    } else if (nbad <= 3) {
      kernel::uwrite(kernel::console_out, textmsg, {line});
    } else {
      kernel::uwrite(kernel::console_out, hdrerr, {id, first, n, fmt, line});
      halt();
    }
  }

  if (n > maxlen) {
    kernel::uwrite(kernel::console_out, toolong, {id, n, maxlen});
    halt();
  }
  int e = 0;
  if (kernel::read_text(std::string_view(line).substr(68, 3), i3, {e}) != kernel::ReadStatus::ok)
    read_failure(unit, kernel::ReadStatus::error);
  kernel::read_text(std::string_view(line).substr(71, 8), a8, {fmt});

  if (n > 0) {
    const auto layout = kernel::Layout::runtime(fmt);
    const kernel::ReadStatus st = layout && layout->has_data()
                                      ? kernel::uread(unit, *layout, {std::span<float>(x, n)})
                                      : kernel::ReadStatus::error;
    if (st == kernel::ReadStatus::end) read_failure(unit, st);
    if (st == kernel::ReadStatus::error) {
      // Show the line that could not be read (a faulty layout fails on the first values line).
      if (layout && layout->has_data()) kernel::ubackspace(unit);
      std::string bad(80, ' ');
      kernel::uread_line(unit, bad, 80);
      kernel::uwrite(kernel::console_out, dataerr, {id, first, n, fmt, bad});
      halt();
    }
    const float scale = pow10i(e);
    bool finite = true;
    for (int i = 0; i < n; ++i) {
      x[i] *= scale;
      finite = finite && std::isfinite(x[i]);
    }
    // An exponent or a value beyond single precision would put an infinity into the store.
    if (!finite) {
      kernel::uwrite(kernel::console_out, hdrerr, {id, first, n, fmt, line});
      halt();
    }
  }
  ++ncall;
}

}  // namespace series
