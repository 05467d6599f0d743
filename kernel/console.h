// console: the dialogue on standard input and output.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kernel {

// Writes text without a line end, so the answer is typed on the same line.
void prompt(std::string_view text);
// Writes one line (text followed by a line end).
void say(std::string_view text);
// Reads one typed line, without its line end.  End of input on the console
// ends the run: a message and a non-zero exit status (no question loops).
std::string answer();
// Like answer(), but returns false at the end of input instead of stopping.
bool try_answer(std::string& line);
// Writes text on a line of its own and waits for RETURN.
void pause(std::string_view text = " hit return to continue");
// A routine that the next stop() runs before anything else (the files a
// stage must not leave behind when the run ends inside it); an empty one
// clears it.  Only one is held: the stage that sets it clears it at its end.
void at_stop(std::function<void()> cleanup);
// Ends the program: writes the message (if any) and exits with `status`.
[[noreturn]] void stop(std::string_view message = {}, int status = 1);
// Ends after a message and a wait for RETURN (the usual fatal-error path).
[[noreturn]] void stop_after_pause(std::string_view message, int status = 1);

}  // namespace kernel
