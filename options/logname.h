// logname, logopen: the command log file of a data file.
#pragma once

#include <string>

namespace options {

// logname: the log file name of a data file: its name up to the last
//   non-blank character, directly followed by "_log".  The name is never cut
//   to 40 characters, so it can never be the data file's own name.
// returns "" after a console message when the data file name is blank.
std::string logname(const std::string& datafile);

// logopen: opens the log file of `datafile` on lulog as an existing file and
//   gives its name in `name`.  When it cannot be opened, writes
//   "*** log file not found:  " with the name and the two lines that tell the
//   user to make it in an interactive run, and returns false; the caller then
//   ends the run with a non-zero status.
bool logopen(const std::string& datafile, std::string& name);

}  // namespace options
