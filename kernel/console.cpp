// console: prompts, answers, pauses and the one way the program stops.
#include "kernel/console.h"

#include <cstdlib>
#include <utility>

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

namespace {
std::function<void()>& cleanup_at_stop() {
  static std::function<void()> f;
  return f;
}
}  // namespace

void at_stop(std::function<void()> cleanup) { cleanup_at_stop() = std::move(cleanup); }

void stop(std::string_view message, int status) {
  // taken out first: a cleanup that stops again does not run twice
  if (auto f = std::exchange(cleanup_at_stop(), nullptr)) f();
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

void stop_after_wait(std::string_view message, std::string_view wait, int status) {
  say(message);
  pause(wait);
  stop({}, status);
}

}  // namespace kernel
