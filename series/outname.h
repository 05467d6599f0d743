// outname: the output-name check: no file the program writes may replace an
// input of the run (a data file of the list, the file names file, a command
// log file).
#pragma once

#include <string>
#include <vector>

namespace series {

// The inputs of the run, filled by the start dialogue.
struct InputNames {
  std::string list;                // the file names file (trimmed)
  std::vector<std::string> data;   // every data file name of the list (trimmed)
};
InputNames& input_names();

// True when `name` (trailing blanks aside) is an input of the run: the file
// names file, a data file of the list or the command log file of one.
bool is_input_name(const std::string& name);

// What a refused output name does after its message: the driver installs
// its end of the run (status kept, files closed); the default ends the
// program with that status.
using RefusalEnd = void (*)(int status);
extern RefusalEnd refusal_end;

// check_output: refuses (console message, the run ends with status 5) an
//   output name that equals an input; for files a routine opens itself.
void check_output(const std::string& name);

// make_output: makes the output file `name` fresh on `unit`; a name that
//   equals an input is refused as check_output says, a file that cannot be
//   created ends the run after a message and a pause.
void make_output(int unit, const std::string& name);

}  // namespace series
