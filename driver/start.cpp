// start_dialogue: the start banner, the questions every run begins with, and
// in an interactive run the command log files of all data files.
#include <string>

#include "options/helpm.h"
#include "options/mlf.h"
#include "driver/run.h"
#include "state/commands.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/logunits.h"

namespace driver {

namespace {

using kernel::Layout;

const char* const banner_lines[] = {
    "**********************************", "**********************************",
    "***                            ***", "***     Program KORVEL_41d2    ***",
    "***                            ***", "***       Creation Date:       ***",
    "***          09/10/09          ***", "***                            ***",
    "**********************************", "**********************************",
};

// The first character of an answer, blank for an empty line.
char first_char(const std::string& s) { return s.empty() ? ' ' : s[0]; }

// "b", "B", "h" or "H" (when `c` is given) followed by four blanks: a one-letter answer
// in a field that otherwise takes a name.
bool letter_answer(const std::string& s, char lower) {
  std::string f = s;
  f.resize(5, ' ');
  return (f[0] == lower || f[0] == lower - 32) && f.substr(1, 4) == "    ";
}

bool blank5(const std::string& s) {
  std::string f = s;
  f.resize(5, ' ');
  return f == "     ";
}

std::string field(const std::string& s, std::size_t width) {
  std::string f = s;
  f.resize(width, ' ');
  return f;
}

[[noreturn]] void bailout() {
  static const Layout l("(' <=== bailout ===>')");
  kernel::uwrite(kernel::console_out, l);
  kernel::stop({}, kernel::exit_normal);
}

void close_run_files(bool remove) {
  for (int u : series::lukind) kernel::uclose(u, remove);
}

// Steps 1-4: run chronology files, banner, limits, the three start questions.
// Returns when the run is to start.
void start_questions(bool first_time) {
  static const Layout empty("(a)");
  static const Layout at26("(t26,a)");
  static const Layout limits("(/t18,'MAXIMUM tree-ring chronology length: ',t65,i5/"
                             "t18,'MAXIMUM number of tree-ring series:  ',t65,i5)");
  static const Layout q21("(/t21,'<ret> to run, / to exit, h for more info: ',$)");
  static const Layout q2("(/' <ret> to run, / to exit, h for more info: ',$)");
  if (first_time) {
    kernel::uwrite(kernel::console_out, empty, {""});
    for (const char* l : banner_lines) kernel::uwrite(kernel::console_out, at26, {l});
    kernel::uwrite(kernel::console_out, limits, {5000, 1500});
  }
  for (int q = 1; q <= 3; ++q) {
    kernel::uwrite(kernel::console_out, q == 1 ? q21 : q2);
    std::string a = kernel::answer();
    char c = first_char(a);
    if (c == ' ') return;
    if (c == '/') {
      if (q == 1) close_run_files(true);
      bailout();
    }
    if (q == 1) {
      if (c == 'h' || c == 'H') options::info(1);
    } else {
      options::info(q);
    }
  }
}

// Step 6: counts and echoes the names of the file names file; false when it holds none.
bool count_names() {
  static const Layout echo("(1x,i5,2x,a40)");
  static const Layout none("(/' *** no data file names found ***')");
  Run& r = run();
  r.names = 0;
  std::string line;
  while (r.names < 5000) {
    if (kernel::uread_line(series::lulist, line, 40) != kernel::ReadStatus::ok) break;
    if (blank5(line)) {
      if (r.names >= 1) break;
      kernel::uwrite(kernel::console_out, none);
      return false;
    }
    ++r.names;
    kernel::uwrite(kernel::console_out, echo, {r.names, line});
  }
  return true;
}

// Step 7: names typed at the console, written to a new "korvel.files";
// false when the user goes back or enters none.
bool type_names() {
  static const Layout intro("(/' okay, so enter your data file name(s)'/"
                            "' which will be stored in the new file: ',a40/"
                            "' when done, hit <ret> to process the data file(s).'/)");
  static const Layout ask("(' file name #',i2,': ',$)");
  static const Layout none("(/' *** no data file names entered ***')");
  static const Layout line40("(a40)");
  Run& r = run();
  Commands& c = commands();
  c.datafile = field("korvel.files", 40);
  if (!kernel::uopen(series::lulist, "korvel.files", kernel::Open::fresh)) return false;
  kernel::uwrite(kernel::console_out, intro, {c.datafile});
  std::vector<std::string> names;
  for (;;) {
    kernel::uwrite(kernel::console_out, ask, {static_cast<int>(names.size()) + 1});
    std::string a = field(kernel::answer(), 40);
    if (letter_answer(a, 'b')) {
      if (names.empty()) {
        kernel::uclose(series::lulist, true);
        return false;
      }
      names.pop_back();  // the next name replaces the last one
      continue;
    }
    if (blank5(a)) {
      if (!names.empty()) break;
      kernel::uwrite(kernel::console_out, none);
      kernel::uclose(series::lulist, true);
      return false;
    }
    names.push_back(a);
  }
  for (const auto& n : names) kernel::uwrite(series::lulist, line40, {n});
  r.names = static_cast<int>(names.size());
  return true;
}

// Collects every name of the file names file (the inputs that no output may
// overwrite) and rewinds it.
void collect_inputs() {
  auto& inputs = series::input_names().data;
  inputs.clear();
  kernel::urewind(series::lulist);
  std::string line;
  while (kernel::uread_line(series::lulist, line, 40) == kernel::ReadStatus::ok) {
    std::string t = line;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (!t.empty()) inputs.push_back(t);
  }
  kernel::urewind(series::lulist);
}

// The steps of the start dialogue; batch_run and interactive_run end it.
enum class Step { questions, filenames, countline, title, batchmode, same, logs, cont, batch_run, interactive_run };

// A one-letter answer to question q: '/' ends the run, RETURN gives dflt.
char letter(const Layout& q, char dflt) {
  kernel::uwrite(kernel::console_out, q);
  const char a = first_char(kernel::answer());
  if (a == '/') kernel::stop({}, kernel::exit_normal);
  return a == ' ' ? dflt : a;
}

// The answer to a y/n question q of the start dialogue (RETURN gives dflt):
// 'b' goes back to step back, 'h' shows help page `page` and asks again, as
// does any other letter than y or n; those send the dialogue to next.
// Otherwise the y or n as typed.
char yes_no(const Layout& q, char dflt, Step back, Step self, int page, Step& next) {
  const char a = letter(q, dflt);
  next = self;
  if (a == 'b' || a == 'B') next = back;
  if (a == 'h' || a == 'H') options::helpm(page);
  return a == 'y' || a == 'Y' || a == 'n' || a == 'N' ? a : 0;
}

// Ten empty run chronology files, open for the whole run.
void open_run_files() {
  static const char* const runfiles[] = {"crns.raw",     "crns.std",     "crns.res",     "crns.kvl",
                                         "crns.rcs",     "crns.raw_err", "crns.std_err", "crns.res_err",
                                         "crns.kvl_err", "crns.rcs_err"};
  for (int k = 0; k < 10; ++k) {
    if (!kernel::uopen(series::lukind[k], runfiles[k], kernel::Open::fresh))
      kernel::stop_after_pause(std::string(" *** cannot create ") + runfiles[k], kernel::exit_file);
  }
}

// The file names file: typed, or a file of names.
Step ask_filenames(Commands& c) {
  static const Layout fnq("(/' open the file listing the data file names'/"
                          "' type h for help or <ret> to enter them',t45,'==> ',$)");
  static const Layout opened("(/1x,a40,' opened')");
  kernel::uwrite(kernel::console_out, fnq);
  std::string a = field(kernel::answer(), 40);
  c.datafile = a;
  if (a[0] == '/') bailout();
  if (letter_answer(a, 'b')) return Step::questions;
  if (letter_answer(a, 'h')) {
    options::helpm(2);
    return Step::filenames;
  }
  if (blank5(a)) {
    if (!type_names()) return Step::filenames;
    collect_inputs();
    return Step::countline;
  }
  if (!kernel::uopen(series::lulist, a, kernel::Open::old)) return Step::filenames;
  kernel::uwrite(kernel::console_out, opened, {a});
  if (!count_names()) {
    kernel::uclose(series::lulist);
    return Step::filenames;
  }
  collect_inputs();
  return Step::countline;
}

Step ask_title(Run& r, const Commands& c) {
  static const Layout titleq("(/' okay, enter your overall run title:'/' ==> ',$)");
  kernel::uwrite(kernel::console_out, titleq);
  std::string a = field(kernel::answer(), 80);
  if (letter_answer(a, 'b')) {
    kernel::uclose(series::lulist);
    return Step::filenames;
  }
  if (letter_answer(a, 'h')) {
    options::helpm(3);
    return Step::countline;
  }
  r.title = a;
  r.listname = c.datafile;
  series::input_names().list = c.datafile;
  return Step::batchmode;
}

Step ask_batchmode(Commands& c) {
  static const Layout batchq("(/' run in batch mode from log file? y/<n>/h',t45,'==> ',$)");
  c.batchmode = " ";
  Step next;
  const char a = yes_no(batchq, 'n', Step::countline, Step::batchmode, 4, next);
  if (a == 0) return next;
  c.batchmode = std::string(1, a);
  return a == 'y' || a == 'Y' ? Step::batch_run : Step::same;
}

Step ask_same(const Run& r, Commands& c) {
  static const Layout sameq("(' use same commands for all runs? <y>/n/h ',t45,'==> ',$)");
  c.samecmds = " ";
  if (r.names < 2) {
    c.samecmds = "y";
    return Step::logs;
  }
  Step next;
  const char a = yes_no(sameq, 'y', Step::batchmode, Step::same, 5, next);
  if (a == 0) return next;
  c.samecmds = std::string(1, a);
  return Step::logs;
}

Step ask_cont(Commands& c) {
  static const Layout contq("(/' the log files have been created now.'/"
                            "' continue with run? <y>/n/h',t45,'==> ',$)");
  c.contflag = " ";
  Step next;
  const char a = yes_no(contq, 'y', Step::same, Step::cont, 6, next);
  if (a == 0) return next;
  if (a == 'n' || a == 'N') {
    close_run_files(true);
    kernel::stop({}, kernel::exit_normal);
  }
  c.contflag = std::string(1, a);
  return Step::interactive_run;
}

}  // namespace

Start start_dialogue() {
  static const Layout countl("(/' number of files to be processed: ',i5)");
  Run& r = run();
  Commands& c = commands();
  open_run_files();
  bool first_time = true;
  Step step = Step::questions;
  for (;;) {
    switch (step) {
      case Step::questions:
        start_questions(first_time);
        first_time = false;
        step = Step::filenames;
        break;
      case Step::filenames: step = ask_filenames(c); break;
      case Step::countline:
        kernel::urewind(series::lulist);
        kernel::uwrite(kernel::console_out, countl, {r.names});
        step = Step::title;
        break;
      case Step::title: step = ask_title(r, c); break;
      case Step::batchmode: step = ask_batchmode(c); break;
      case Step::same: step = ask_same(r, c); break;
      case Step::logs:
        kernel::urewind(series::lulist);
        options::mlf(options::table(), c.stcmask, c.samecmds[0] == 'n' || c.samecmds[0] == 'N');
        kernel::urewind(series::lulist);
        step = Step::cont;
        break;
      case Step::cont: step = ask_cont(c); break;
      case Step::batch_run:
        kernel::urewind(series::lulist);
        return Start::batch;
      case Step::interactive_run:
        kernel::urewind(series::lulist);
        return Start::interactive;
    }
  }
}

}  // namespace driver
