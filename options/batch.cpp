/*
 * Reads a command log back record by record: the header line, then one record per option, whose
 * values rdfree parses, taking further lines through `next` when a record needs them. Each
 * record's values are checked by its option's log rule, window widths are adjusted, the label is
 * repaired where it differs, and the line is echoed; only then are the values stored in the
 * options table. Any read failure or refused value returns at once, with kflag naming the failing
 * record.
 */
#include "options/batch.h"

#include <array>
#include <span>

#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/strings.h"
#include "kernel/units.h"
#include "state/icommands.h"
#include "options/logrecs.h"
#include "options/rdfree.h"
#include "state/logunits.h"
#include "state/curvecodes.h"

namespace options {

namespace {

const kernel::Layout echo("(1x,a)");

void say_eof() {
  static const kernel::Layout l(
      "(/1x,'*** end-of-file reading batch commands. re-run'/"
      " 1x,'*** the program in interactive mode to create'/"
      " 1x,'*** the correct log files for batch mode runs.')");
  kernel::uwrite(kernel::console_out, l);
}

void say_error() {
  static const kernel::Layout l(
      "(/1x,'*** error reading batch commands. re-run the'/"
      " 1x,'*** program in interactive mode to create the'/"
      " 1x,'*** correct log files for batch mode runs.')");
  kernel::uwrite(kernel::console_out, l);
}

// A value outside what its option accepts: the record is named before the
// error message.
void say_range(int k) {
  static const kernel::Layout l("(1x,'*** record',i3,' of the log file holds a value out of range')");
  kernel::uwrite(kernel::console_out, l, {k});
  say_error();
}

// Window width w of the median and lowess curves: an even median
// width is lowered to the odd one below, a percentage below -100 becomes -100,
// and 0, 1 or 2 stops the program.
int window(int curve, int w) {
  // Other curves read no window, so their parameter passes unchanged.
  if (curve != curves::medianflt && curve != curves::lowessflt) return w;
  if (w >= 0 && w <= 2) {
    static const kernel::Layout median("(1x,'*** median filter width inadmissable')");
    static const kernel::Layout lowess("(1x,'*** lowess smoother width inadmissable')");
    kernel::uwrite(kernel::console_out, curve == curves::medianflt ? median : lowess);
    kernel::stop({}, kernel::exit_error);
  }
  if (w < -100) return -100;
  // For example, a median width of 10 becomes 9, while 9 stays 9.
  if (curve == curves::medianflt && w > 2 && w % 2 == 0) return w - 1;
  return w;
}

}  // namespace

void batch(int& kflag, const std::string& name, Icommands& t, std::string& mask) {
  const int lu = series::lulog;
  auto next = [lu](std::string& s) { return kernel::uread_line(lu, s) == kernel::ReadStatus::ok; };

  // 1 names the header line until it has been read; each later record then sets kflag to its own
  // number.
  kflag = 1;
  kernel::urewind(lu);
  std::string raw;
  std::string line(logline, ' ');
  switch (kernel::uread_line(lu, raw)) {
    case kernel::ReadStatus::end: say_eof(); return;
    case kernel::ReadStatus::error: say_error(); return;
    case kernel::ReadStatus::ok: break;
  }
  kernel::setstr(line, raw);
  std::string name40(40, ' ');
  kernel::setstr(name40, name);
  // Columns 21-60 of the header hold the data file name.
  line.replace(20, 40, name40);  // the data file in work, whatever the file names
  static const kernel::Layout head("(/1x,a)");
  static const kernel::Layout heading("(1x,'batch file inputs:'/ 1x,'inputs.............!input indentification')");
  kernel::uwrite(kernel::console_out, head, {line});
  kernel::uwrite(kernel::console_out, heading);

  for (int k = 1; k <= nlines; ++k) {
    const Option& r = option(k);
    // Records past 20 all report 20, so kflag never exceeds 20.
    kflag = k <= 20 ? k : 20;
    switch (kernel::uread_line(lu, raw)) {
      case kernel::ReadStatus::end: say_eof(); return;
      case kernel::ReadStatus::error: say_error(); return;
      case kernel::ReadStatus::ok: break;
    }
    kernel::setstr(line, raw);
    std::array<int, 4> v{};
    const std::span<int> vals(v.data(), static_cast<std::size_t>(r.nvals));
    if (r.nvals > 0) {
      const kernel::ReadStatus st = rdfree(raw, next, vals);
      if (st == kernel::ReadStatus::end) { say_eof(); return; }
      if (st == kernel::ReadStatus::error) { say_error(); return; }
    }
    if (!r.logok(vals, t)) { say_range(k); return; }
    // This runs after the range check, so the check sees the width as written; v[0] is the curve
    // code of the record.
    if (k == 4 || k == 5) v[1] = window(v[0], v[1]);

    std::string label;
    loglabel(k, vals, t[det1], label);
    // The file's label stands unless it differs over the compared columns.
    std::string expect = label.substr(0, static_cast<std::size_t>(r.compare));
    // Record 12 compares 26 label characters plus a blank, 27 columns in all.
    if (k == 12) expect = label.substr(0, 26) + " ";
    if (line.compare(labelcol - 1, expect.size(), expect) != 0) line.replace(labelcol - 1, label.size(), label);
    // Column 1 of record 8 is rewritten with the digit of its first value.
    if (k == 8) line[0] = static_cast<char>('0' + v[0]);

    if (k == 15) {
      mask = line.substr(0, 8);
      t[stcflag] = 0;
      // When the mask reads none, the continue below skips echoing the full line and storing this
      // record's values.
      if (mask == " none   ") {
        // "none" and its label under the values and labels of the other lines
        line.replace(labelcol - 1, label.size(), " " + label.substr(0, label.size() - 1));
        kernel::uwrite(kernel::console_out, echo, {std::string_view(line).substr(1)});
        continue;
      }
    }
    kernel::uwrite(kernel::console_out, echo, {line});
    // Values are stored only after the record has been checked and echoed, so a refused record
    // leaves its cells as they were.
    for (int i = 0; i < r.nvals; ++i) t[r.cells[i]] = v[i];

    // With standdyn 0, the three release settings are unused: they are zeroed, records 21-23 are
    // not read, and the run counts as a success.
    if (k == 20 && t[standdyn] == 0) {
      t[rmwindow] = 0;
      t[pgcthresh] = 0;
      t[sethresh] = 0;
      kflag = 0;
      return;
    }
  }
  kflag = 0;
}

}  // namespace options
