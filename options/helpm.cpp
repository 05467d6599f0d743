// info / helpm: start-up information and help pages.
#include "options/helpm.h"

#include <string_view>
#include <vector>

#include "kernel/matview.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"

namespace options {

namespace {

using Lines = std::vector<std::string_view>;

// page: an empty line, then the lines from column 2, written at once.
void page(const Lines& lines) {
  // Built on first use and kept for later calls; the repeat group writes each argument on its own
  // line.
  static const kernel::Layout l("(/(1x,a))");
  // The views point into function-local static tables, so the arguments refer to text that lives
  // for the whole run.
  std::vector<kernel::Arg> args(lines.begin(), lines.end());
  // All lines of a page go to console_out in one uwrite call with one layout, so no pause can come
  // between them; the callers make the pauses.
  kernel::uwrite(kernel::console_out, l, args);
}

// Built once on the first call; the three entries are the pages info selects by the numbers 1-3,
// and page 2 continues in info2b.
const std::vector<Lines>& infopages() {
  static const std::vector<Lines> p = {
      {"************ welcome to velno korvel ************",
       "korvel needs a file that lists the names of the",
       "tree-ring data files to process, one name a line, so",
       "that many data sets can be processed one after",
       "another. if you have no such file, press <ret> at the",
       "prompt for its name and type the data file names in."},
      {"the output files from velno korvel are all labeled",
       "with the name of their data file at the front, which",
       "keeps the names unique. for a data file named myfile",
       "the standard output files are:",
       "   myfile_out     the general output file",
       "   myfile_crns    chronologies in decadal format",
       "   myfile_tabs    column tab-delimited chronologies",
       "   myfile_log     log file of interactive commands",
       "   myfile_detail  batch details for series",
       "the run chronology files crns.raw, crns.std, crns.res,",
       "crns.kvl and crns.rcs (the last only with regional",
       "curve standardization) collect the chronologies of all",
       "data sets by kind. the _tabs file also holds the sample",
       "size, mean tree age and mean segment length series and,",
       "when done, the numbers and relative frequencies of",
       "negative and positive autoregressive outliers."},
      {"running korvel in interactive mode automatically",
       "writes, for each data set, a command log file (the",
       "settings that apply to all series of the data set) and",
       "a batch detail file (the settings applied to each",
       "series, which match the log file when written by an",
       "interactive run). a later batch run uses both as they",
       "are or edited. editing the batch detail file customises",
       "single series or removes series from the analysis. in",
       "batch mode the batch detail settings override some log",
       "file settings, such as the data transformation and the",
       "detrending option."}};
  // Returns the static table by reference, so no page list is rebuilt per call.
  return p;
}

// The second part of information page 2, after its pause.
const Lines& info2b() {
  // Kept apart from page 2 in infopages so that info can pause between the two parts.
  static const Lines p = {
      "the following files are also created if the running",
      "rbar option is chosen and series are saved:",
      "   myfile_raw_rbar, myfile_ind_rbar, myfile_res_rbar",
      "and if series are saved:",
      "   myfile_raw     the raw series",
      "   myfile_trn     transformed series, if done",
      "   myfile_ind     tree-ring indices",
      "   myfile_crv1    first growth trend values",
      "   myfile_crv2    second growth trend values",
      "   myfile_res     autoregressive residuals",
      "no _res file is written without autoregressive modeling."};
  return p;
}

// Eight entries for helpm's page numbers 1-8: the start-up questions and, last, the pith offset
// file.
const std::vector<Lines>& helppages() {
  static const std::vector<Lines> p = {
      {"this query is for those poor souls on ms-dos",
       "or other systems with strict limits on file names.",
       "answering y shortens the output file names."},
      {"this may seem like a strange query. afterall,",
       "why put the data file names in a file? because after",
       "one data set korvel opens the next one by itself, so",
       "any number of data sets is processed without the",
       "operator. if you have no such file, press <ret> at",
       "the next prompt and type the data file names in."},
      {"you can enter in a general run title here. it",
       "applies to all data sets of the run alike."},
      {"this option allows the program to be run in",
       "batch mode: answer y. a first interactive run writes",
       "log files of batch commands; they repeat a data set",
       "with identical settings, serve for further data sets,",
       "and can be edited to change later runs."},
      {"the same batch commands can be used to process",
       "every data set of the list identically: answer y.",
       "answer n to enter a new set of commands for each",
       "data set of the list."},
      {"if you only want to create a new set of log files",
       "to edit or to keep for later runs, you may stop here."},
      {"the batch detail file is a listing of options",
       "for each core series. an interactive run writes it with",
       "the suffix _detail; a batch run opens the file named",
       "after the data file with that suffix. without it you",
       "may stop and make one with an interactive run. editing",
       "it processes single series apart from the rest, or a",
       "subset of the series, whose members alone are then",
       "saved."},
      {"the rcs pith offset file is an optional file for",
       "regional curve standardization (detrending option -2).",
       "it gives, per series, the number of years between the",
       "pith and the first year of data, so that the regional",
       "curve is estimated most precisely. without it every",
       "offset is taken as zero. the offsets read are saved in",
       "the batch detail file for later batch runs."}};
  return p;
}

}  // namespace

void info(int n) {
  // Any page number outside 1-3 shows page 1, so info(0) and info(7) both give the welcome page.
  if (n < 1 || n > 3) n = 1;
  // page receives the table entry for n; with n clamped above, the lookup stays inside the three
  // pages.
  page(kernel::vec(infopages())(n));
  // Only page 2 has a second part; it is written after kernel::pause returns, so the two lists of
  // output files come in two parts.
  if (n == 2) {
    kernel::pause("");
    // info2b's lines start with no empty line of their own, but page's layout writes one before
    // them after the pause.
    page(info2b());
  }
}

void helpm(int n) {
  // Numbers outside 1-8 give page 1, e.g. helpm(9) shows the short-file-name page.
  if (n < 1 || n > 8) n = 1;
  // As in info, the clamp keeps the lookup inside the eight pages.
  page(kernel::vec(helppages())(n));
  if (n == 5) kernel::say("");  // this page ends with one more empty line
}

}  // namespace options
