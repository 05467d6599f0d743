// save_store: a series save file of the store.
#pragma once

#include <array>
#include <string>

#include "state/store.h"

namespace series {

// save_store: the series of the store st whose ics is 1 saved as the file
//   `name` in the save format `savefmt` (see sis): the file made fresh on
//   luaux through the output-name check, for the formats 1-3 the three header
//   lines `hdr` first, each 85 characters with `label` ending in column 85
//   (the lines keep the label), then the records with the three-letter `tag`;
//   the file is closed.
void save_store(Tsi1& st, const std::string& name, int savefmt, std::array<std::string, 3>& hdr, const std::string& label,
                const std::string& tag);

}  // namespace series
