// ConsoleScript: the console of a test: typed lines from a script, what the
// program writes kept for the test.  The real console comes back at the end.
#pragma once

#include <cstdio>
#include <string>

#include "kernel/units.h"

namespace testing_support {

struct ConsoleScript {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  ConsoleScript() { kernel::set_console(in, out); }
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
    std::string s;
    for (int c; (c = std::fgetc(out)) != EOF;) s += static_cast<char>(c);
    std::fseek(out, 0, SEEK_END);
    return s;
  }
};

}  // namespace testing_support
