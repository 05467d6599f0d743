// detstage: the detrending stage of the road of one data file.
#pragma once

namespace driver {

struct ChronWork;  // the chronologies' yearly work of a data file (chronstage.h)

// detrending_stage: with `det1` neither 0 nor -2, one detrending pass with
//   `det1` and, when `det2` is not 0, a second with `det2` (pass 1, 2),
//   each under its heading with the header lines restored, followed by the
//   shift of the data set's first year after first differences, the plot of
//   the indices (`sumplots` 1 or 3 without a mean chronology) and the index
//   file "_ind1"/"_ind2" (`savefmt` > 0).  Returns true when the store holds
//   indices afterwards.  A series a pass leaves out keeps its detail
//   record (keep_left_out).
bool detrending_stage(ChronWork& cw);

}  // namespace driver
