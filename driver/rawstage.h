// rawstage: the first stage of a data file: read, align, settle the title and
// header lines, save the raw series, fill the gaps.
#pragma once

namespace driver {

void raw_data_stage();

}  // namespace driver
