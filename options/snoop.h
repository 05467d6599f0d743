// snoop: look into the text file open on `unit`: numbered lines (first 80
//   characters, TABs shown as blanks) five at a time under a column ruler,
//   with a skip to the last five lines; returns on m or M with the file rewound.
// openit: asks for a file name and opens it on `unit` with the status chosen by
//   type (o old, n new, u unknown, s scratch: a new file); '/' stops the program.
// header: blanks `line` and writes the 13 tab-separated column names from column 1.
#pragma once

#include <string>

namespace options {

void snoop(int unit);
void openit(std::string& name, const std::string& type, int unit);
void header(std::string& line);

}  // namespace options
