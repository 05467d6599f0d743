// trnstage: the transformation stage of the road of one data file.
#pragma once

namespace driver {

// transformation_stage: when `transform` > 0, the heading, trnfrm on every
//   series of the store, the year table's rows of transformation statistics
//   set back to -9.99, the "_trn" save file (savefmt > 0), and the signal
//   statistics at level 2, whose all-series rbar the raw chronology then uses.
void transformation_stage();

}  // namespace driver
