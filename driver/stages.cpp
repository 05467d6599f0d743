// process_stages: the road of one data file after its option summary.
#include "driver/rawstage.h"
#include "driver/run.h"

namespace driver {

void process_stages() { raw_data_stage(); }

}  // namespace driver
