// save_series and fill_gaps: the raw data stage's calls into the series
// writer and gap filling.
#include "driver/run.h"

namespace driver {

// Passed over until the series writer is in place.
void save_series(const std::string&, const std::string&, const std::string&) {}

// Passed over until gap filling is in place.
void fill_gaps() {}

}  // namespace driver
