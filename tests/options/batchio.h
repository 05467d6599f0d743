// Shared by the command log tests: run the reader on a log file with the
// console caught, and the texts of the file format.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "state/icommands.h"

namespace batchio {

struct Run {
  int kflag = -1;
  std::string console;
};

// Copies `log` into a fresh folder, opens it on lulog and runs batch with
// `name` as the data file in work; the console output is returned.
// The options table and site-tree-core mask the tests hand to the log reader.
options::Icommands& tab();
std::string& mask();

Run run_batch(const std::string& log, const std::string& name = "ca533.rwl");
// Runs f with the console caught; returns what it wrote.
std::string console_of(const std::function<void()>& f);
// The log file of t and mask as the option dialogue writes it: the header
// line of data file 1 "ca533.rwl", then wlf's records.
std::string log_of(const options::Icommands& t, const std::string& mask);
// A text blank padded (or cut) to 80 characters, as the reader keeps a line.
std::string pad80(std::string s);
// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);
// A fixture log file kept beside the tests.
std::string fixture(const std::string& name);
// The echo block that batch writes before the records.
std::string echo_head(const std::string& header_line);
// The console text of the two failures.
extern const char* const eof_message;
extern const char* const error_message;

}  // namespace batchio
