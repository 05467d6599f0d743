// console: prompts, answers, pauses and the one way the program stops.
#include "kernel/console.h"

#include <cstdlib>

#include "kernel/units.h"

namespace kernel {

void prompt(std::string_view text) { uwrite_text(console_out, text); }

void say(std::string_view text) {
  std::string line(text);
  line += '\n';
  uwrite_text(console_out, line);
}

bool try_answer(std::string& line) { return uread_line(console_in, line) == ReadStatus::ok; }

std::string answer() {
  std::string line;
  if (!try_answer(line)) {
    say("");
    stop(" *** end of input on the console: korvel stopped", exit_eof);
  }
  return line;
}

void pause(std::string_view text) {
  say(text);
  (void)answer();
}

void stop(std::string_view message, int status) {
  if (!message.empty()) say(message);
  uflush_all();
  std::exit(status);
}

void stop_after_pause(std::string_view message, int status) {
  say(message);
  std::string line;
  say(" hit return to stop");
  (void)try_answer(line);  // at the end of input there is nothing to wait for
  stop({}, status);
}

}  // namespace kernel
