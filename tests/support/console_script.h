// ConsoleScript: the one console of the tests that call routines directly:
// typed lines from a script, what the program writes kept for the test.  The
// real console comes back at the end.
#pragma once

#include <cstdio>
#include <string>

#include "kernel/units.h"

namespace testing_support {

struct ConsoleScript {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  explicit ConsoleScript(const std::string& typed = "") {
    std::fputs(typed.c_str(), in);
    std::rewind(in);
    kernel::set_console(in, out);
  }
  // The same with what is written kept in the file `out_path`, for a child
  // process (a death test) whose console the parent reads afterwards.
  ConsoleScript(const std::string& typed, const std::string& out_path) : out(std::fopen(out_path.c_str(), "w+")) {
    std::fputs(typed.c_str(), in);
    std::rewind(in);
    kernel::set_console(in, out);
  }
  ~ConsoleScript() {
    kernel::uflush(kernel::console_out);
    kernel::set_console(nullptr, nullptr);
    std::fclose(in);
    std::fclose(out);
  }
  ConsoleScript(const ConsoleScript&) = delete;
  ConsoleScript& operator=(const ConsoleScript&) = delete;

  // The lines typed from now on (replacing any not yet read).
  void answers(const std::string& lines) {
    std::fclose(in);
    in = std::tmpfile();
    std::fputs(lines.c_str(), in);
    std::rewind(in);
    kernel::set_console(in, out);
  }
  // Everything written so far.
  std::string text() {
    kernel::uflush(kernel::console_out);
    std::fflush(out);
    std::rewind(out);
    std::string s = slurp(out);
    std::fseek(out, 0, SEEK_END);
    return s;
  }
  // The typed text not yet read.
  std::string rest() { return slurp(in); }

 private:
  static std::string slurp(std::FILE* f) {
    std::string s;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    return s;
  }
};

}  // namespace testing_support
