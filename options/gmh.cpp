/*
 * Turns an option number and value code into its label text, blank-padded to the caller's string,
 * and gives the pass tag used in the detrending labels.
 */
#include "options/gmh.h"
#include "options/optdefs.h"
#include "state/curvecodes.h"

#include <algorithm>
#include <cstring>

namespace options {

namespace {

// Returns the text of the first range that holds code; no match gives an empty text, which leaves
// the label blank.
const char* lookup(int k, int code) {
  for (const Label& e : option(k).labels)
    if (code >= e.lo && code <= e.hi) return e.text;
  return "";
}

}  // namespace

void gmh(int k, int code, std::string& label) {
  const char* text = (k < 1 || k > nlines) ? "!bloody hell if i know!" : lookup(k, code);
  // A label is at most 50 characters; longer table texts are cut there.
  const std::size_t n = std::min(std::strlen(text), static_cast<std::size_t>(label_len));
  label.assign(label.size(), ' ');
  label.replace(0, std::min(n, label.size()), text, std::min(n, label.size()));
}

const char* passprefix(int k, int first_curve) {
  if (k == 4) return "1st-";
  return first_curve == curves::regional ? "rcs-" : "2nd-";
}

}  // namespace options
