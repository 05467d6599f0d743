// optdefs: the one table of the run options 1-20 and the sub-settings 21-23 of
// option 20, as the menu, the questions and the help pages use them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "state/icommands.h"

namespace options {

struct Optdef {
  int k;                           // option number, 1-23
  std::string_view menuline;       // layout of its menu line
  std::string_view menualt;        // option 5 while det1 is the regional curve; else empty
  // The menu line shows the cells of the option's log record (logrecs.h),
  // option 15 the mask; the alternative line the first two.
  std::string_view question;       // layout of the main question
  bool hasret;                     // RETURN takes `ret`; otherwise RETURN asks again
  int ret;
  bool (*accept)(int);             // accepted values of the main question
  bool help;                       // 'h' shows the help page (else it is an unreadable answer)
  bool slash;                      // '/' stops the program (else it is an unreadable answer)
  std::vector<std::vector<std::string_view>> page;  // help page, block by block
  // The y/<n> plot question that follows the main question (empty: none): its
  // answer sets plotcell to 1 or 0.  Asked only for the values plotwhen
  // accepts (null: for every value).
  std::string_view plotq{};
  Cell plotcell{0, 0};
  bool (*plotwhen)(int) = nullptr;
};

// Option k (1-23); any other k gives option 1.
const Optdef& optdef(int k);

constexpr int noptions = 20;   // options of the menu and the questions
constexpr int nlines = 23;     // menu lines: the options and option 20's sub-settings
}  // namespace options
