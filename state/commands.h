// commands: the run strings and flags of the driver.
// Fixed-length texts are std::string of their declared length, blank padded.
#pragma once

#include <array>
#include <string>

#include "kernel/consts.h"

namespace driver {

struct Commands {
  std::string samecmds = " ";              // y/Y/n/N: same commands for all data files
  std::string stcmask = "SSSTTCC ";        // site-tree-core mask (8)
  std::string stcsave = "        ";        // copy of stcmask after each log read (8)
  std::string batchmode = " ";             // y/Y in batch mode
  std::string contflag = " ";
  std::string pltflag = " ";
  std::string rdcode = "  ";               // "mr" "cr" "ir" "cd": the format of the data file
  std::string wrcode = "  ";               // "iw" or "cr"
  std::string rdsave = "  ";
  std::string pooldiag = " ";
  std::string datafile = std::string(40, ' ');  // data file in work, blank padded
  std::array<std::string, 3> hdrlines{std::string(85, ' '), std::string(85, ' '), std::string(85, ' ')};
  bool batch() const { return batchmode == "y" || batchmode == "Y"; }  // batch mode
};

inline Commands& commands() {
  static Commands c;
  return c;
}

}  // namespace driver
