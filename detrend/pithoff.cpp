// pith_offsets and check_offsets: the pith offsets of regional curve
// standardization, from the batch detail table or from a pith offset file
// named at the console, and their check before the series are aligned.
#include "detrend/pithoff.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "detrend/detreport.h"
#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "kernel/strings.h"
#include "options/helpm.h"
#include "options/query.h"
#include "options/rdfree.h"
#include "options/snoop.h"
#include "state/logunits.h"
#include "state/store.h"

namespace detrend {

using kernel::Layout;

namespace {

constexpr int title_width = 85;     // a title line is read as 85 characters
constexpr int help_page = 8;        // the help page of the pith offset file
constexpr int max_age = 9999;       // the largest year a Tucson record holds

void con(const Layout& l, std::initializer_list<kernel::Arg> a = {}) { kernel::uwrite(kernel::console_out, l, a); }

using kernel::trimmed;

// A typed integer answer, asked again (by `ask`) until it reads and `ok` holds.
int ask_int(const std::function<void()>& ask, const std::function<bool(int)>& ok) {
  for (;;) {
    if (ask) ask();
    int v = 0;
    if (options::free_int(kernel::answer(), v) && ok(v)) return v;
  }
}

// A typed layout is taken when its first data item is an integer.
bool integer_first(const Layout& l) {
  for (const kernel::Edit& e : l.edits()) {
    if (e.kind == kernel::Edit::I) return true;
    if (e.kind == kernel::Edit::A || e.kind == kernel::Edit::F || e.kind == kernel::Edit::E) return false;
  }
  return false;
}

// The run-ending stop of the step after its message lines (already written).
[[noreturn]] void fail(const std::string& last) { kernel::stop_after_pause(last, kernel::exit_error); }

// reformat: the column layout of the pith offset file `name` (open on luaux)
// turned into one value per line; the original lines are kept byte for byte
// in "<name>_save".  Leaves the new file open on luaux at its start.  Returns
// false (the file untouched and still open) when the reformat is refused.
bool reformat(const std::string& name, const std::function<bool(const std::string&)>& is_input) {
  static const Layout refused("(/1x,'*** ',a,' exists: the data are not reformatted')");
  static const Layout isinput("(/1x,'*** ',a,' is an input of this run: the data are not reformatted')");
  static const Layout nocopy("(/1x,'*** cannot copy the pith offset file to ',a)");
  static const Layout cols("(1x,'how many columns in file',t45,'==> ',$)");
  static const Layout which("(1x,'which column has the pith offset data?',t45,'==> ',$)");
  static const Layout kind(
      "(1x,'is each listed pith offset value the'/"
      "1x,'      number of years missing         (1)'/"
      "1x,'              or the'/"
      "1x,'  first cambial age year present?     (2)',t45,'==> ',$)");
  static const Layout value("(i5)");
  static const Layout done("(/1x,'reformatted pith offset data: ',i5,' values'//1x,'  *** read them in free format mode ***')");
  namespace fs = std::filesystem;
  const std::string save = name + "_save";
  std::error_code ec;
  if (is_input(name) || is_input(save)) {
    con(isinput, {is_input(name) ? name : save});
    return false;
  }
  if (fs::exists(save, ec)) {
    con(refused, {save});
    return false;
  }
  // 1. the copy, byte for byte
  kernel::uclose(series::luaux);
  if (!fs::copy_file(name, save, fs::copy_options::none, ec)) {
    con(nocopy, {save});
    if (!kernel::uopen(series::luaux, name, kernel::Open::old))
      kernel::stop_after_pause(" *** cannot open the pith offset file again: " + name);
    return false;
  }
  // 2.-5. the layout of the columns
  const int ncols = ask_int([] { con(cols); }, [](int v) { return v >= 1 && v <= kernel::maxser; });
  con(which);
  const int col = ask_int({}, [ncols](int v) { return v >= 1 && v <= ncols; });
  const int sub = ask_int([] { con(kind); }, [](int v) { return v == 1 || v == 2; }) == 2 ? 1 : 0;
  // 6. the records of the copy that hold ncols integers, the chosen one to the new file
  if (!kernel::uopen(series::ludet, save, kernel::Open::old))
    kernel::stop_after_pause(" *** cannot open the copy of the pith offset file: " + save);
  if (!kernel::uopen(series::luaux, name, kernel::Open::fresh)) {
    kernel::uclose(series::ludet);
    kernel::stop_after_pause(" *** cannot write the pith offset file anew: " + name);
  }
  std::vector<int> rec(static_cast<std::size_t>(ncols));
  std::string line;
  int count = 0;
  while (kernel::uread_line(series::ludet, line) == kernel::ReadStatus::ok) {
    if (options::rdfree(line, [](std::string&) { return false; }, rec) != kernel::ReadStatus::ok) continue;
    kernel::uwrite(series::luaux, value, {rec[static_cast<std::size_t>(col - 1)] - sub});
    ++count;
  }
  kernel::uclose(series::ludet);
  con(done, {count});
  kernel::urewind(series::luaux);
  return true;
}

// The offsets read from the file open on luaux, by the typed layout or (none)
// in free form; returns the count of values read (only the first po.size()
// stored).
int read_offsets(std::span<int> po, const std::optional<Layout>& typed) {
  static const Layout title("(/1x,'*** pith offset title:'/1x,a)");
  static const Layout bad("(/1x,'*** error reading rcs pith offset file')");
  static const Layout lineno("(1x,'*** error in line number: ',i4)");
  static const Layout lineno_wide("(1x,'*** error in line number: ',i9)");
  int count = 0, unreadable = 0, lines = 0;
  std::string line;
  while (kernel::uread_line(series::luaux, line) == kernel::ReadStatus::ok) {
    ++lines;
    int v[1] = {0};
    kernel::ReadStatus st;
    if (typed) {
      st = kernel::read_text(line, *typed, {v[0]});
      if (st == kernel::ReadStatus::end) st = kernel::ReadStatus::error;
    } else {
      // free form goes on over empty lines to the next value
      st = options::rdfree(line,
                           [&](std::string& more) {
                             if (kernel::uread_line(series::luaux, more) != kernel::ReadStatus::ok) return false;
                             ++lines;
                             line = more;
                             return true;
                           },
                           v);
      if (st == kernel::ReadStatus::end) break;
    }
    if (st == kernel::ReadStatus::ok) {
      if (count < static_cast<int>(po.size())) po[static_cast<std::size_t>(count)] = v[0];
      ++count;
      continue;
    }
    if (++unreadable == 1) {
      std::string text = line;
      text.resize(title_width, ' ');
      con(title, {text.substr(0, 40)});
      continue;
    }
    con(bad);
    kernel::uclose(series::luaux);
    std::string msg = kernel::format(lines <= 9999 ? lineno : lineno_wide, {lines});
    msg.pop_back();
    fail(msg);
  }
  return count;
}

// The identifier (blanks trimmed) and the number of values of store series i.
std::string ident(series::Tsi1& s, int i) { return trimmed(s.idents[static_cast<std::size_t>(i - 1)]); }
int length(series::Tsi1& s, int i) { return s.detail(i, series::ily) - s.detail(i, series::ify) + 1; }

}  // namespace

void pith_offsets(series::Tsi1& s, std::span<int> po, bool batch, int printout,
                  const std::function<bool(const std::string&)>& is_input) {
  static const Layout fileq("(/1x,'open rcs pith offset file:'/1x,'file name (/ to exit, 0 = none)',t45,'==> ',$)");
  static const Layout noopen("(/1x,'*** error opening rcs pith offset file: ',a)");
  static const Layout refq(
      "(/1x,'reformat the data? this act might be useful if the'/"
      "1x,'pith offset data are stored columnwise, are in some '/"
      "1x,'column other than column #1, and are left-justified'/"
      "1x,'in that column. in this case, you can not use either'/"
      "1x,'the formated or free format read option. also, if'/"
      "1x,'your data are in the form of the number of the first'/"
      "1x,'cambial age years present, you will want to reformat'/"
      "1x,'the data as well because the program assumes that'/"
      "1x,'the pith offset data are the number of years missing.'/"
      "1x,'in any case, do not worry about doing this. if you'/"
      "1x,'reformat the data, your original file will be saved.'//"
      "1x,'so, again, reformat the data? y/<n>',t45,'==> ',$)");
  static const Layout formq("(1x,'data format (h to help, <ret> = free form)',t45,'==> ',$)");
  static const Layout nread("(/1x,'pith offset values read: ',i5)");
  static const Layout wrongcount("(/1x,'*** pith offset values read .ne. number of series. oops!')");
  const int nser = s.nseries;
  const bool report = printout > 1;

  if (batch) {
    long sum = 0;
    for (int i = 1; i <= nser; ++i) {
      po[static_cast<std::size_t>(i - 1)] = s.detail(i, series::yfp);
      sum += s.detail(i, series::yfp);
    }
    if (report) report::pith_batch(s.idents, nser, po, sum < 1);
    return;
  }

  // 1. the file
  std::string name;
  for (;;) {
    con(fileq);
    name = trimmed(kernel::answer());
    if (!name.empty() && name[0] == '/') kernel::stop({}, kernel::exit_normal);
    if (name.empty() || name[0] == ' ' || name[0] == '0') {
      std::fill_n(po.begin(), nser, 0);
      return;
    }
    if (kernel::uopen(series::luaux, name, kernel::Open::old)) break;
    con(noopen, {name});
  }
  // 2. help and a look at the file
  options::helpm(help_page);
  options::snoop(series::luaux);
  // 3.-4. reformat on request
  con(refq);
  if (const char a = options::typed(1)[0]; a == 'y' || a == 'Y') reformat(name, is_input);
  // 5. the read layout
  std::optional<Layout> typed;
  for (;;) {
    con(formq);
    const std::string f = trimmed(kernel::answer());
    if (f.empty() || f[0] == '*') break;
    if (f[0] == 'h' || f[0] == 'H') {
      options::snoop(series::luaux);
      continue;
    }
    typed = Layout::runtime(f);
    if (typed && integer_first(*typed)) break;
    typed.reset();
  }
  // 6.-7. the values
  kernel::urewind(series::luaux);
  const int count = read_offsets(po.first(static_cast<std::size_t>(std::min<std::size_t>(po.size(), kernel::maxser))), typed);
  con(nread, {count});
  if (count != nser) {
    kernel::uclose(series::luaux);
    con(wrongcount);
    kernel::stop_after_pause("", kernel::exit_error);
  }
  // 8. report
  if (report) report::pith_file(name, s.idents, nser, po);
  kernel::uclose(series::luaux);
}

void check_offsets(series::Tsi1& s, kernel::VecView<const int> po) {
  const int nser = s.nseries;
  if (nser < 1) return;
  int m = max_age;
  for (int i = 1; i <= nser; ++i) {
    const int p = po(i);
    if (p < 0)
      kernel::stop_after_pause(" *** pith offset of series " + ident(s, i) + " is negative: " + std::to_string(p),
                               kernel::exit_error);
    if (p > max_age - length(s, i))
      kernel::stop_after_pause(" *** series " + ident(s, i) + ": pith offset " + std::to_string(p) +
                                   " puts its last cambial age above " + std::to_string(max_age), 1);
    m = std::min(m, p);
  }
  // the age rows in the store, and no row of the span without a series
  std::vector<int> starts;
  for (int i = 1; i <= nser; ++i) {
    const int first = po(i) - m + 1, last = first + length(s, i) - 1;
    if (last > kernel::maxlen)
      kernel::stop_after_pause(" *** series " + ident(s, i) + ": its cambial ages reach age row " +
                                   std::to_string(last) + ", beyond the " + std::to_string(kernel::maxlen) +
                                   " rows of the store", 1);
    starts.push_back(i);
  }
  std::sort(starts.begin(), starts.end(), [&](int a, int b) { return po(a) < po(b); });
  int covered = 0;  // age rows 1..covered hold a series
  for (int i : starts) {
    const int first = po(i) - m + 1;
    if (first > covered + 1)
      kernel::stop_after_pause(" *** no series covers age row " + std::to_string(covered + 1) +
                                   " (cambial age " + std::to_string(m + covered + 1) + ") before series " +
                                   ident(s, i) + ": its pith offset " + std::to_string(po(i)) +
                                   " leaves a gap in the regional curve",
                               1);
    covered = std::max(covered, first + length(s, i) - 1);
  }
}

}  // namespace detrend
