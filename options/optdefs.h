// optdefs: the one table of the run options 1-20 and the sub-settings 21-23 of
// option 20, one row each: log record, defaults, menu line, questions, summary
// line and labels.  The command log writer and reader, the defaults,
// the menu, the questions and the option summary all loop over the rows.
//
// Row k is also record k of a command log: it stands on line k+1, behind the
// header line, its values start in the columns given here, each as its
// narrowest integer text, and the option label follows from column 20.
// Records 21-23 hold the release settings of option 20; record 15 holds the
// site-tree-core mask as text.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/icommands.h"

namespace options {

constexpr int noptions = 20;   // options of the menu and the questions
constexpr int nlines = 23;     // rows: the options and option 20's sub-settings

// One label of an option: the text for the value codes lo to hi (see gmh).
struct Label {
  int lo;
  int hi;
  const char* text;
};

struct Option {
  int k;                      // option number, 1-23
  // Its record in a command log, and the defaults.
  int nvals;                  // values of the record (0: record 15, the mask)
  std::array<Cell, 4> cells;  // their cells, in reading order
  std::array<std::optional<int>, 4> defaults;  // each cell's default (none: the cell keeps its value)
  std::array<int, 4> cols;    // the column where the log writer starts each value
  int compare;                // label columns the log reader compares (see batch)
  // logok: the values v (reading order) a log may hold; read holds the
  // records read before them (record 5 depends on det1, records 21-23 on
  // standdyn).
  bool (*logok)(std::span<const int> v, const Icommands& read);
  // The menu line shows the cells of the record, option 15 the mask; the
  // alternative line the first two.
  std::string_view menuline;       // layout of its menu line
  std::string_view menualt;        // option 5 while det1 is the regional curve; else empty
  std::string_view question;       // layout of the main question
  bool hasret;                     // RETURN takes `ret`; otherwise RETURN asks again
  int ret;
  bool (*accept)(int);             // accepted values of the main question
  bool help;                       // 'h' shows the help page (else it is an unreadable answer)
  bool slash;                      // '/' stops the program (else it is an unreadable answer)
  // The y/<n> plot question that follows the main question (empty: none): its
  // answer sets plotcell to 1 or 0.  Asked only for the values plotwhen
  // accepts (null: for every value).
  std::string_view plotq;
  Cell plotcell;
  bool (*plotwhen)(int);
  // The line of the option summary: its text, and the layout that puts the
  // text, the record's values (option 15: the mask) and the label.
  std::string_view sumtext;
  std::string_view sumlayout;
  // The label: code forms the code of the record's values (null: the first
  // value), labels hold the text for each code.
  int (*code)(std::span<const int> v);
  std::span<const Label> labels;
};

// Option k (1-23); any other k gives option 1.
const Option& option(int k);

// The help page of option k (1-20; any other k gives option 1's), block by block.
using Page = std::vector<std::vector<std::string_view>>;
const Page& helppage(int k);

// values: the record's values of option k in the table t, in reading order.
std::vector<int> values(int k, const Icommands& t);

}  // namespace options
