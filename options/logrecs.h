// logrecs: the labels of the option records of a command log file, as the
//   writer (wlf), the reader (batch), the menu and the summary give them;
//   the records themselves are the rows of the options table (optdefs.h).
#pragma once

#include <span>
#include <string>

#include "options/optdefs.h"

namespace options {

constexpr int logline = 80;     // characters of a log line the reader keeps
constexpr int labelcol = 20;    // column of the option label

// logcode: the label code of record k from its values v (in reading order):
//   the value itself for most records, negated or shifted where the label
//   also tells the plot switch, combined with the bootstrap for record 12.
int logcode(int k, std::span<const int> v);

// meancode: the combined code of the mean method and the bootstrap choice
//   (0 none; 1/6 arithmetic, 3/7 biweight, 5/8 quantile without/with the
//   bootstrap; 4, which has no label, for a method the table does not hold).
int meancode(int method, int limits);

// loglabel: the label of record k for its values v, as gmh gives it, with the
//   pass prefix in columns 2-5 for records 4 and 5 (first_option is det1, the first curve
//   option, which decides between "2nd-" and "rcs-").  label is 50 characters.
void loglabel(int k, std::span<const int> v, int first_option, std::string& label);

}  // namespace options
