// logrecs: the 23 option records of a command log file, one table that the
//   writer (wlf) and the reader (batch) both follow.
//
// Record k stands on line k+1, behind the header line.  Its values start in
// the columns given here, each as its narrowest integer text; the option
// label follows from column 20.  Records 21-23 hold the release settings of
// option 20; record 15 holds the site-tree-core mask as text.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "state/icommands.h"

namespace options {

constexpr int nlogrecs = 23;
constexpr int logline = 80;     // characters of a log line the reader keeps
constexpr int labelcol = 20;    // column of the option label

// One row per option record: its cells, their defaults, their columns in a
// log line, the label columns the reader compares and the values a log may
// hold.  The log writer and reader, the defaults, the menu's labels and the
// option summary all loop over these rows.
struct LogRecord {
  int nvals;                  // values of the record (0: record 15, the mask)
  std::array<Cell, 4> cells;  // their cells, in reading order
  std::array<std::optional<int>, 4> defaults;  // each cell's default (none: the cell keeps its value)
  std::array<int, 4> cols;    // the column where the writer starts each value
  int compare;                // label columns the reader compares (see batch)
  // accepted: the values v (reading order) a log may hold; standdyn is the
  // stand dynamics setting read before them (records 21-23 depend on it).
  bool (*accepted)(std::span<const int> v, int standdyn);
};

// logrec: the record k (1-23).
const LogRecord& logrec(int k);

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
