// mlf: option dialogue over the data files.
#include "options/mlf.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "kernel/strings.h"
#include "options/logname.h"
#include "options/menu.h"
#include "options/wlf.h"
#include "state/logunits.h"

namespace options {

namespace {

using kernel::Layout;

using kernel::trimmed;

// filekey: one key per file: device and inode of an existing file, else its
// normalized absolute path, so that two names of one file get the same key.
std::string filekey(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0)
    return "i:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  std::error_code ec;
  return "p:" + std::filesystem::absolute(name, ec).lexically_normal().string();
}

// names: the data file names of the list, up to its end or a line whose
// first ten characters are blank.
std::vector<std::string> names() {
  static const Layout full("(1x,'*** more than ',i4,' data files listed; the rest are left out')");
  std::vector<std::string> list;
  for (;;) {
    std::string name(40, ' ');
    const kernel::ReadStatus st = kernel::uread_line(series::lulist, name, 40);
    if (st == kernel::ReadStatus::end) break;
    if (st != kernel::ReadStatus::ok)
      kernel::stop_after_pause(" *** error reading the file names file on unit " + std::to_string(series::lulist));
    if (name.find_first_not_of(' ') >= 10) break;
    if (static_cast<int>(list.size()) == maxfiles) {
      kernel::uwrite(kernel::console_out, full, {maxfiles});
      break;
    }
    list.push_back(name);
  }
  return list;
}

// refuse: stops when a log file name would equal or overwrite an input file.
void refuse(const std::vector<std::string>& list) {
  static const Layout noname("(/1x,'*** no log file name can be made for data file: ',a)");
  static const Layout clash("(/1x,'*** log file ',a,' would overwrite the input file ',a)");
  std::map<std::string, std::string> inputs;  // key -> name
  for (const std::string& name : list) inputs.emplace(filekey(trimmed(name)), trimmed(name));
  const std::string listfile = kernel::uname(series::lulist);
  if (!listfile.empty()) inputs.emplace(filekey(listfile), listfile);
  for (const std::string& name : list) {
    const std::string log = trimmed(logname(name));
    if (log.empty()) {
      kernel::uwrite(kernel::console_out, noname, {trimmed(name)});
      kernel::stop_after_pause(" *** rename the data file and run korvel again");
    }
    const auto in = inputs.find(filekey(log));
    if (in != inputs.end()) {
      kernel::uwrite(kernel::console_out, clash, {log, in->second});
      kernel::stop_after_pause(" *** rename the data file and run korvel again");
    }
  }
}

}  // namespace

void mlf(Icommands& t, std::string& mask, bool each) {
  static const Layout writing("(1x,'==> writing batch commands for: ',a)");
  static const Layout header("('data file #',i3,'  --  ',a)");
  static const Layout created("(/1x,i4,'  batch command files created')");
  const std::vector<std::string> list = names();
  refuse(list);
  int count = 0;
  for (const std::string& name : list) {
    ++count;
    const std::string log = trimmed(logname(name));
    if (!kernel::uopen(series::lulog, log, kernel::Open::fresh))
      kernel::stop_after_pause(" *** cannot open the log file " + log + " on unit " + std::to_string(series::lulog));
    if (each || count == 1) menu(t, mask);
    if (count == 1) kernel::say("");
    kernel::uwrite(kernel::console_out, writing, {name});
    kernel::uwrite(series::lulog, header, {count, name});
    wlf(t, mask, series::lulog);
    kernel::uclose(series::lulog);
  }
  kernel::uwrite(kernel::console_out, created, {count});
}

}  // namespace options
