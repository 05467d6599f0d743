// strings: helpers on the program's fixed-length texts.
//
// A text is a std::string whose size() is its declared length, blank padded.
#pragma once

#include <string>
#include <string_view>

namespace kernel {

// blank: sets every character of s, over its whole declared length, to a blank.
void blank(std::string& s);

// csr: measures s and sets k by mode:
//   1 (and any other mode) length of the first word; no blank in s: as mode 2
//   2 trimmed length; s all blank: as mode 3 (which then gives 0)
//   3 length up to the first blank or point; neither in s: k unchanged
// An empty s leaves k unchanged.
void csr(const std::string& s, int& k, int mode);

// intfrm: the integer read layout "(iN)" of a typed answer s, N being the
// number of non-blank characters of s; leading blanks are removed by moving
// the N characters after them to the front.  fmt is blanked over its length
// and receives the layout (it is lengthened only if too short to hold it).
void intfrm(std::string& s, std::string& fmt);

// intfrm1: the narrowest integer write layout "(iW)" for v, sign included;
// all blank when v needs more than 7 columns.  Clears exactly the first 20
// characters of fmt (a shorter fmt is lengthened to 20).
void intfrm1(int v, std::string& fmt);

// trimmed: s without its trailing blanks (empty when s is all blank).
std::string trimmed(std::string_view s);

// setstr: fixed-length assignment: copies src into dst, truncated or blank
// padded to dst's declared length.
void setstr(std::string& dst, std::string_view src);

}  // namespace kernel
