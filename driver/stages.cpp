// process_stages: the road of one data file after its option summary.
#include "driver/run.h"

namespace driver {

void process_stages() {}

}  // namespace driver
