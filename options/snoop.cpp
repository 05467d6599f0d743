// snoop, openit, header: file peek and two helpers of its family.
#include "options/snoop.h"

#include <algorithm>

#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/strings.h"
#include "kernel/units.h"
#include "options/query.h"

namespace options {

namespace {

using kernel::Layout;

// width is both the length of each read and the size of the line buffer. page sets both the prompt
// interval and the number of tail lines shown after e.
constexpr int width = 80;  // characters shown of each line
constexpr int page = 5;    // lines shown at a time

void out(const Layout& l, std::initializer_list<kernel::Arg> a = {}) {
  kernel::uwrite(kernel::console_out, l, a);
}

// The ruler starts after five blanks, and show writes one blank, a three-digit number and one
// blank before the text, so the ruler's dots line up with the text's columns.
void ruler() {
  static const Layout l(
      "(5x,'.........1.........2.........3.........4.........5.........6.........7.........8')");
  out(l);
}

// next: the next line of the unit, 80 characters; false at the end of the file.
bool next(int unit, std::string& line) {
  // A read error is not taken as end of file: it stops the program after a pause, so callers only
  // ever see true (a line) or false (the end).
  const kernel::ReadStatus st = kernel::uread_line(unit, line, width);
  if (st == kernel::ReadStatus::end) return false;
  if (st != kernel::ReadStatus::ok)
    kernel::stop_after_pause(" *** error reading a line as text on unit " + std::to_string(unit));
  return true;
}

// Takes the line by value, so turning TABs into blanks, which keeps the ruler columns true, does
// not change the caller's buffer.
void show(int number, std::string line) {
  static const Layout l("(1x,i3,1x,a)");
  std::replace(line.begin(), line.end(), '\t', ' ');
  out(l, {number, line});
}

}  // namespace

void snoop(int unit) {
  static const Layout head("(/1x,'snooping in the data file ', '(first 80 characters/line):')");
  static const Layout more("(/1x,'more <ret>, read to end <e>, ', 'return to main program <m> ',$)");
  static const Layout endm("(/1x,'end-of-snoop: ', i5,' lines read')");
  static const Layout last("(/1x,'last 5 lines in file (first 80 characters):')");
  static const Layout ende("(/1x,'end-of-snoop: ', i5,' lines read'/)");
  static const Layout again("(1x,'more <ret> or return to main program <m> ',$)");
  kernel::urewind(unit);
  out(head);
  ruler();
  std::string line(width, ' ');
  for (;;) {  // one pass through the file
    int count = 0;
    bool toend = false;
    while (next(unit, line)) {
      ++count;
      // After e, the loop still reads every remaining line, only to count them, so count ends as
      // the file's line total.
      if (toend) continue;
      show(count, line);
      if (count % page != 0) continue;
      out(more);
      // typed(1) pads to one character, so an empty answer reads as a blank and falls to the ruler
      // branch, the same as <ret>.
      const char c = typed(1)[0];
      if (c == 'e' || c == 'E') {
        toend = true;
      } else if (c == 'm' || c == 'M') {
        // m leaves mid-file, so the unit is rewound for the next reader, and the count reports
        // only the lines read so far.
        kernel::urewind(unit);
        out(endm, {count});
        return;
      } else {
        ruler();
      }
    }
    if (toend) {  // the last five lines, read again from the top
      out(last);
      ruler();
      const int first = std::max(1, count - page + 1);
      kernel::urewind(unit);
      for (int i = 1; i <= count && next(unit, line); ++i)
        if (i >= first) show(i, line);
    }
    kernel::urewind(unit);
    out(ende, {count});
    out(again);
    const char c = typed(1)[0];
    if (c == 'm' || c == 'M') return;
  }
}

void openit(std::string& name, const std::string& type, int unit) {
  static const Layout bad("(/t2,'*** incorrect file type ***'/)");
  static const Layout ask("(1x,'file name (/ to exit)',t45, '==> ',$)");
  static const Layout fail("(/t2,'*** file cannot be opened. try again or bailout', ' ***')");
  // If name is not empty after blanking, it takes the answer through setstr; an empty name takes
  // the whole answer.
  kernel::blank(name);
  kernel::Open how = kernel::Open::old;
  // Only the first character of type counts, in either case. An empty type is treated as a blank
  // and goes to the default branch, which reports and stops with the error status.
  switch (type.empty() ? ' ' : type[0]) {
    case 'o': case 'O': how = kernel::Open::old; break;
    case 'n': case 'N': how = kernel::Open::new_; break;
    case 'u': case 'U': how = kernel::Open::unknown; break;
    // a scratch file under a typed name is made new: it never replaces a file
    case 's': case 'S': how = kernel::Open::new_; break;
    default:
      out(bad);
      kernel::pause("");
      kernel::stop("", kernel::exit_error);
  }
  for (;;) {
    out(ask);
    std::string a = kernel::answer();
    // '/' is tested before name is touched, so leaving here keeps name blanked.
    if (!a.empty() && a[0] == '/') kernel::stop("", kernel::exit_normal);
    if (!name.empty()) kernel::setstr(name, a);
    else name = a;
    // Trailing blanks are cut. For an all-blank answer find_last_not_of gives npos and npos+1
    // wraps to 0, so the name is empty, no open is tried and the question is asked again.
    std::string fname = a.substr(0, a.find_last_not_of(' ') + 1);
    // The loop repeats until an open succeeds; the number of tries is not limited.
    if (!fname.empty() && kernel::uopen(unit, fname, how)) return;
    out(fail);
  }
}

void header(std::string& line) {
  // Each a-width equals its text's length ("eff  " is padded to 5), so the names and single TABs
  // go out unpadded and back to back.
  static const Layout l("(a4,a1,a6,a1,a4,a1,a5,a1,a5,a1,a5,a1,a4,a1,a6,a1,a5,a1,a6,a1,a5,a1,a6,a1,a6)");
  const std::string tab(1, '\t');
  kernel::blank(line);
  std::string text = kernel::format(l, {"year", tab, "ncores", tab, "mean", tab, "stdev", tab, "sterr", tab,
                                        "eff  ", tab, "iter", tab, "stable", tab, "25pct", tab, "median", tab,
                                        "75pct", tab, "korvl1", tab, "korvl2"});
  text.pop_back();  // the record's line end
  // Copies over the start of the blanked line, up to the line's length. line keeps its size, so a
  // short line holds only the header's first characters.
  line.replace(0, std::min(text.size(), line.size()), text.substr(0, std::min(text.size(), line.size())));
}

}  // namespace options
