// mlf: the option dialogue over the data files of an interactive run.
//   Reads the list of data files on lulist from where it stands, shows the
//   options menu for every data file (samecmds n/N) or only for the first, and
//   writes one command log file per data file (header line, then wlf).
//   A log name that would equal or overwrite an input file (a listed data file
//   or the file names file) is refused before any menu is shown: message, stop.
// each: a menu for every data file (else only for the first).
// out: t and mask (the site-tree-core mask) hold the last menu's settings.
#pragma once

#include <string>

#include "state/icommands.h"

namespace options {

constexpr int maxfiles = 5000;  // data file names read from the file names file

void mlf(Icommands& t, std::string& mask, bool each);

}  // namespace options
