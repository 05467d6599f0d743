// run: the driver's run-level values and the steps of runmain.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/matview.h"
#include "plots/crnplt5.h"
#include "series/outname.h"
#include "state/icommands.h"
#include "state/store.h"

namespace driver {


struct Run {
  std::string title = std::string(80, ' ');     // overall run title
  std::string listname = std::string(40, ' ');  // the file names file
  int names = 0;                                // names counted at the start
  int processed = 0;                            // data files whose log file was read
  std::string base;                             // trimmed data file name: base of every output name
  std::string suffix;                           // the suffix last put behind the base name (log, detail)
  std::string chronid = std::string(8, ' ');    // identifier of the chronology records
  int plotsw = 0;  // the summary plot switch: sumplots when the data file starts, 0 after "no more plots"

  // Settled by the raw data stage for the later stages of the data file.
  int first = 0, last = 0, nyrs = 0;            // span of all series
  std::string datatitle = std::string(85, ' '); // title line of the data file
  std::array<std::string, 3> hdrcopy{std::string(85, ' '), std::string(85, ' '), std::string(85, ' ')};
  float maxmean = 0;                            // largest series mean
  int ngaps = 0;                                // series in which gaps were found
  // serstats: per-series statistics, 1500 rows by serstat_cols columns, column by column
  std::vector<float> serstats = std::vector<float>(static_cast<std::size_t>(kernel::maxser) * series::serstat_cols, 0.0f);
  float& serstat(int row, int col) {
    return kernel::MatView<float>{serstats.data(), kernel::maxser, series::serstat_cols}(row, col);
  }

  // The batch detail records of series switched off (icu not 1), by their
  // place in the data file: the reader passes them over, and the detail file
  // written for the next run keeps them, so that every later series keeps
  // its own record.
  struct OffRecord {
    int place = 0;
    std::string ident;
    std::array<int, 10> cells{};
  };
  std::vector<OffRecord> off;

  int status = kernel::exit_normal;  // exit status of the run: non-zero after an error stop

  // Output names of the data file in work.
  std::string out(const std::string& ending) const { return base + ending; }
  // The identifier of the chronology records: the first six characters of
  // the base name as it last stood, suffix included (a name "ab" gives
  // "ab_log"), and two blanks.
  std::string chronology_id() const { return (base + suffix + "      ").substr(0, 6) + "  "; }
};

// A name as the 40-character name field of a message shows it: blank padded
// to 40 characters, never cut.
inline std::string name40(const std::string& name) {
  return name.size() >= 40 ? name : name + std::string(40 - name.size(), ' ');
}

Run& run();

// The program: start dialogue, the loop over the data files, the end.
int runmain();

// Steps of runmain, each in its own file.
enum class Start { batch, interactive };
Start start_dialogue();               // banner, questions, log files
bool setup_data_file();               // next name, files, log, detail; false: run is over
void option_summary();                // the option block at the top of the report
void write_detail_file();             // the batch detail file of the data file
bool read_detail_file();              // batch mode: per-series settings (false: defaults used)
// The record of store series i, which a stage is about to take out of the
// store (no usable curve), kept in its place in the detail file as the
// records of switched-off series are.
void keep_left_out(int i);
void process_stages();                // the stages of one data file
// Saves the series of the store in the save format: fresh file base+suffix on
// luaux, the three header lines with the kind label (ending in column 85) for
// the Tucson and UEA CRU formats, the records with the three-letter tag.
void save_series(const std::string& suffix, const std::string& label, const std::string& tag);
// The options gap filling reads: the transform (what is missing), the
// interactive mode (1 or 3: each series drawn, its curve may be refitted),
// the plot switch it starts from, and the plot flag.
struct GapOptions {
  int transform = 0, interact = 0, gapplot = 0;
  std::string pltflag;
  bool batch = false;  // a batch run: a page never waits on its window
};
// The plot of a series in gap filling (plots::crnplt5; a test passes its own).
using GapDraw = void (*)(const float* x, const float* trend, int n, int first, const std::string& id,
                         const std::string& cap, const std::string& xlab, const std::string& ylab,
                         const std::string& pltflag, int ngap, const int* gaps, int& plotsw, bool batch);
// fill_gaps: gap filling of every series in the store (series/fillin.h),
//   each series with gaps drawn by `draw` as the options ask.
void fill_gaps(series::Tsi1& s, const GapOptions& o, GapDraw draw = &plots::crnplt5);
[[noreturn]] void end_run();          // close, keep or remove run files, goodbye

// The output-name check of the series layer: no output replaces an input of
// the run (see series/outname.h).
using series::check_output;
using series::is_input_name;
using series::make_output;

}  // namespace driver
