// menu: options menu.
#include "options/menu.h"

#include <vector>

#include "kernel/matview.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "options/optdefs.h"
#include "options/defaults.h"
#include "options/gmh.h"
#include "options/logrecs.h"
#include "options/query.h"
#include "state/curvecodes.h"

namespace options {

namespace {

// screen: heading, column heads and the 23 option lines.
void screen(const Icommands& t, const std::string& mask) {
  static const kernel::Layout head(
      "(/1x,'|************** korvel run time menu and ', 'current options settings **************|'/)");
  static const kernel::Layout cols("(28x,'opt          plt')");
  static const std::vector<kernel::Layout> lines = [] {
    std::vector<kernel::Layout> l;
    for (int k = 1; k <= nlines; ++k) l.emplace_back(option(k).menuline);
    return l;
  }();
  static const std::vector<kernel::Layout> rcslines = [] {
    std::vector<kernel::Layout> l;
    for (int k = 1; k <= nlines; ++k) l.emplace_back(option(k).menualt.empty() ? option(k).menuline : option(k).menualt);
    return l;
  }();
  kernel::uwrite(kernel::console_out, head);
  kernel::uwrite(kernel::console_out, cols);
  std::string label(label_len, ' ');
  for (int k = 1; k <= nlines; ++k) {
    const bool rcs = !option(k).menualt.empty() && t[det1] == curves::regional;
    // the values and the label of the log record of option k
    const std::vector<int> v = values(k, t);
    loglabel(k, v, t[det1], label);
    std::vector<kernel::Arg> args;
    const std::size_t shown = rcs ? 2 : v.size();  // the regional curve's line shows no plot switch
    for (std::size_t i = 0; i < shown; ++i) args.emplace_back(v[i]);
    if (option(k).nvals == 0) args.emplace_back(mask);  // the mask: text
    args.emplace_back(label);
    kernel::uwrite(kernel::console_out, kernel::vec(rcs ? rcslines : lines)(k), args);
  }
}

}  // namespace

void menu(Icommands& t, std::string& mask) {
  static const kernel::Layout ask("(/1x,'enter the option to change (<ret> = go)',t45, '==> ',$)");
  defaults(t, mask);
  bool redraw = true;
  for (;;) {
    if (redraw) screen(t, mask);
    redraw = false;
    kernel::uwrite(kernel::console_out, ask);
    std::string a = typed(8);
    if (a[0] == ' ') return;  // RETURN, or any answer that begins with a blank
    if (a[0] == '/') kernel::stop("", kernel::exit_normal);
    int n = 0;
    if (!readint(a, n) || n < 0) continue;  // prompt again, no redraw
    if (n == 0) return;
    query(n, t, mask);
    redraw = true;
  }
}

}  // namespace options
