// process_stages: the road of one data file after its option summary.
// Stages not built yet are passed over in their place on the road.
#include "driver/arstages.h"
#include "driver/chronstage.h"
#include "driver/rawstage.h"
#include "driver/run.h"
#include "driver/sigstats.h"

namespace driver {

void process_stages() {
  chronwork().residuals = false;
  raw_data_stage();   // read, align, save, fill the gaps
  signal_block(1);    // rbar and running rbar of the raw series
  raw_chronology_stage(sigstats().allrbar);
  // Until detrending is on the road the store holds measurements whenever
  // det1 asks for indices: no residuals are made from them then.
  if (run().snap.det1 == 0 && autoregressive_stages()) {
    residual_chronology_stage(sigstats().allrbar);
    kvl_chronology_stage();
  }
  write_year_table();  // closing heading and "_tabs"
  summary_plots();
}

}  // namespace driver
