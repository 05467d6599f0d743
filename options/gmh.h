// gmh: the option label table.
#pragma once

#include <string>

namespace options {

constexpr int label_len = 50;  // declared length of an option label

// gmh: the label of option k (1-23; 21-23 are the release settings of option
//   20) for the value code `code`: a text beginning with '!' that names the
//   setting, the same on the menu screen, in the command log and in the report.
// out: label, blanked over its whole length (label.size()) and then given the
//   label, cut or blank padded to that length; a code without a label leaves
//   it blank.  k outside 1-23 gives "!bloody hell if i know!".
// The curve labels of options 4 and 5 hold four blanks in columns 2-5 for the
//   caller's pass prefix ("1st-", "2nd-" or "rcs-"; see passprefix).
void gmh(int k, int code, std::string& label);

// passprefix: the four characters that name the detrending pass in the label
//   of option 4 or 5: "1st-" for option 4; for option 5 "rcs-" when det1 is the
//   regional curve (-2), else "2nd-".  Callers write them into label columns 2-5.
const char* passprefix(int k, int det1);

}  // namespace options
