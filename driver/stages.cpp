// process_stages: the road of one data file after its option summary, every
// stage in its place; each stage looks at its own options and switches (and
// at what the stages before it left) and does nothing when they say so.
#include "driver/arstages.h"
#include "driver/chronstage.h"
#include "driver/detstage.h"
#include "driver/rawstage.h"
#include "driver/relstage.h"
#include "driver/run.h"
#include "driver/sigstats.h"
#include "driver/trnstage.h"

namespace driver {

void process_stages() {
  ChronWork chron;  // the chronologies' yearly work of this data file
  raw_data_stage();   // read, align, save, fill the gaps
  release_stage();    // growth releases, shown in their plots only
  signal_block(1);    // rbar and running rbar of the raw series
  transformation_stage();  // transformed series and their signal statistics (level 2)
  raw_chronology_stage(chron, sigstats().allrbar);
  if (detrending_stage(chron)) {
    signal_block(3);  // rbar and running rbar of the indices
    std_chronology_stage(chron, sigstats().allrbar);
  }
  // The autoregressive road takes indices, or with det1 0 the series as read.
  ArRoad ar;  // the work of the autoregressive road of this data file
  if (autoregressive_stages(ar)) {
    residual_chronology_stage(chron, sigstats().allrbar, ar);
    endogenous_outlier_stage(ar);
    kvl_chronology_stage(chron, ar);
  }
  write_year_table();  // closing heading and "_tabs"
  summary_plots(chron);
}

}  // namespace driver
