// console: the dialogue on standard input and output.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kernel {

// Exit statuses of the program.
constexpr int exit_normal = 0;    // normal end, or the user's '/' stop
constexpr int exit_error = 1;     // an error stop: bad input, a capacity exceeded, a computation that cannot go on
constexpr int exit_file = 2;      // a file that cannot be created or read where no recovery is provided
constexpr int exit_internal = 3;  // an internal fault (a layout the program cannot parse)
constexpr int exit_eof = 4;       // end of input on the console
constexpr int exit_refused = 5;   // an output name that would replace an input of the run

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
[[noreturn]] void stop(std::string_view message = {}, int status = exit_error);
// Ends after a message and a wait for RETURN (the usual fatal-error path).
[[noreturn]] void stop_after_pause(std::string_view message, int status = exit_error);
// Ends after the message and pause(wait): the fatal path of the numeric
// routines, whose wait line is their own.
[[noreturn]] void stop_after_wait(std::string_view message, std::string_view wait, int status = exit_error);

}  // namespace kernel
