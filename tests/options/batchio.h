// Shared by the command log tests: run the reader on a log file with the
// console caught, and the texts of the file format.
#pragma once

#include <string>
#include <vector>

namespace batchio {

struct Run {
  int kflag = -1;
  std::string console;
};

// Copies `log` into a fresh folder, opens it on lulog and runs batch with
// `name` as the data file in work; the console output is returned.
Run run_batch(const std::string& log, const std::string& name = "ca533.rwl");
// A fixture log file kept beside the tests.
std::string fixture(const std::string& name);
// The echo block that batch writes before the records.
std::string echo_head(const std::string& header_line);
// The console text of the two failures.
extern const char* const eof_message;
extern const char* const error_message;

}  // namespace batchio
