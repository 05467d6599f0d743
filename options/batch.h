// batch: reads a command log file back into the options table.
#pragma once

#include <string>

#include "state/icommands.h"

namespace options {

// batch: reads the command log file open on lulog (rewound first) into the
//   options table t and the site-tree-core mask, checks
//   every value and echoes each record on the console with its label.
//   name: the data file in work (40 characters); it replaces the name in the
//   echoed header line when the file names another one.
// out: kflag 0 when every record was read and accepted; otherwise the record
//   that failed (1 the header line, 20 for any of records 21-23), after the
//   end-of-file or the read-error message.  Records 21-23 are read only when
//   standdyn is not 0; otherwise their cells become 0.
// Stops the program when a median or lowess window width is 0, 1 or 2.
// Records read before a failure keep their new values; the failing record
//   and the later ones leave their cells as they were.
void batch(int& kflag, const std::string& name, Icommands& t, std::string& mask);

}  // namespace options
