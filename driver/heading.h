// heading: the boxed heading that opens every stage and section of the report.
#pragma once

#include <string>

namespace driver {

// heading_text: "|", the text with one blank on each side centred in a run
// of `fill` ('=' for a stage, '-' for a section), "|": exactly 80 characters;
// the left run takes the odd character.
std::string heading_text(const std::string& text, char fill);

// heading: an empty line, then the heading from column 2, on `unit`.
void heading(int unit, const std::string& text, char fill = '=');

}  // namespace driver
