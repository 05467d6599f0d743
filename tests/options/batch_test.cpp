// Command log reader: the default log read back, hand-edited logs, every
// refusal with its console message, the width rules and the mask record.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "batchio.h"
#include "kernel/units.h"
#include "options/batch.h"
#include "state/icommands.h"

namespace {

using namespace options;
using batchio::lines_of;
using batchio::pad80;
using batchio::run_batch;

constexpr int mark = 7777;

// Every cell of the table marked, so that what the reader stores shows.
void mark_table() {
  Icommands& t = batchio::tab();
  for (int c = 1; c <= ncols; ++c)
    for (int r = 1; r <= nrows; ++r) t.at(r, c) = mark;
  batchio::mask() = "marked!!";
}

TEST(Batch, DefaultLogReadsBackAndEchoesUnchanged) {
  mark_table();
  const std::string log = batchio::fixture("ends_after20_standdyn0_log");  // the default file is 20 records + 3
  const std::string full = log + "0                  !running mean window width\n";
  const batchio::Run r = run_batch(full);
  EXPECT_EQ(r.kflag, 0);
  const std::vector<std::string> lines = lines_of(log);
  std::string want = batchio::echo_head(lines[0]);
  for (std::size_t i = 1; i < lines.size(); ++i) want += " " + pad80(lines[i]) + "\n";
  EXPECT_EQ(r.console, want);
  const Icommands& t = batchio::tab();
  EXPECT_EQ(t[datatype], 1);
  EXPECT_EQ(t[missflag], -9);
  EXPECT_EQ(t[det1], 1);
  EXPECT_EQ(t[meanchron], 2);
  EXPECT_EQ(t[rbarwin], 50);
  EXPECT_EQ(t[rbarlap], 25);
  EXPECT_EQ(t[printout], 2);
  EXPECT_EQ(t[stcflag], 0);
  EXPECT_EQ(t[rmwindow], 0);  // standdyn 0: the release settings become 0 whatever follows
  EXPECT_EQ(t[sethresh], 0);
  EXPECT_EQ(t.at(21, 1), mark);  // cells that no record names are left alone
  EXPECT_EQ(t.at(1, 2), mark);
  EXPECT_EQ(batchio::mask(), "SSSTTCC ");
}

TEST(Batch, HeaderOfAnotherDataFileShowsTheCurrentName) {
  const batchio::Run r = run_batch(batchio::fixture("other_name_log"), "ca533.rwl");
  EXPECT_EQ(r.kflag, 0);
  EXPECT_EQ(lines_of(r.console)[1], " " + pad80("data file #  7  --  ca533.rwl"));
}

TEST(Batch, HandEditedFreeFormat) {
  mark_table();
  const batchio::Run r = run_batch(batchio::fixture("hand_edited_log"));
  ASSERT_EQ(r.kflag, 0) << r.console;
  const Icommands& t = batchio::tab();
  const struct {
    Cell c;
    int v;
  } want[] = {{missflag, -99}, {gapplot, 1},    {transform, 2},  {transplot, 0}, {det1, -3},     {det1par, 9},
              {det1plot, 1},   {det2, 25},      {det2par, 0},    {det2plot, 1},  {armethod, 0},  {arplot, 1},
              {poolorder, 4},  {poolplot, 1},   {meanchron, -50}, {bootstrap, 1}, {bootspl, 20},  {bootplot, 1},
              {cpfirst, 1850}, {cplast, 1980},  {rbarwin, 40},   {rbarlap, 20},  {rbarplot, 1},  {standdyn, 3},
              {standplot, 1},  {rmwindow, 7},   {pgcthresh, 150}, {sethresh, 0}};
  for (const auto& w : want) EXPECT_EQ(t[w.c], w.v) << w.c.row << "," << w.c.col;
  const std::vector<std::string> echo = lines_of(r.console);
  // Echo line of record k is console line k + 3; the label is always the program's.
  EXPECT_EQ(echo[3 + 3], " " + pad80(" 2,0 !my own words !log (rt+1/6) transform (no plots)"));
  EXPECT_EQ(echo[4 + 3], " " + pad80("-3 , 9,1      this !1st-median filter and window length"));
  EXPECT_EQ(echo[10 + 3], " " + pad80(" 4 1               !user-supplied pooled ar model order fit (w/ plots"));
  EXPECT_EQ(echo[12 + 3], " " + pad80("  -50 ,1,  20 , 1  !jth quantile with bootstrap limits"));
  EXPECT_EQ(echo[9 + 3], " " + pad80(",1 ,  !robust ar mo!no autoregressive modeling done"));
}

TEST(Batch, ValuesGoOnOverTheNextLine) {
  mark_table();
  const batchio::Run r = run_batch(batchio::fixture("continued_record_log"));
  ASSERT_EQ(r.kflag, 0) << r.console;
  EXPECT_EQ(batchio::tab()[meanchron], -25);
  EXPECT_EQ(batchio::tab()[bootstrap], 1);
  EXPECT_EQ(batchio::tab()[bootspl], 20);
  EXPECT_EQ(batchio::tab()[bootplot], 0);
  EXPECT_EQ(batchio::tab()[stabilize], 10);  // read from the line after the one used
  EXPECT_EQ(batchio::tab()[cpfirst], 0);
  EXPECT_EQ(batchio::mask(), "SSSTTCC ");
}

// Refusals: the fixture, the record that fails, kflag, and which message.
struct Refusal {
  const char* log;
  int record;  // the failing record (records before it are echoed and stored)
  int kflag;
  bool eof;
  bool range = true;  // a value out of range (else unreadable): the record is named first
};

TEST(Batch, RefusalsWithTheirMessages) {
  const Refusal cases[] = {
      {"datatype5_log", 1, 1, false},           {"datatype0_log", 1, 1, false},
      {"transform_onevalue_log", 3, 3, false, false},  {"transform6_log", 3, 3, false},
      {"robdet3_log", 6, 6, false},             {"interact4_log", 7, 7, false},
      {"interact_letter_log", 7, 7, false, false},     {"indexcalc3_log", 8, 8, false},
      {"armethod4_log", 9, 9, false},           {"armethod_neg_log", 9, 9, false},
      {"poolorder11_log", 10, 10, false},       {"serorder-2_log", 11, 11, false},
      {"meanchron3_log", 12, 12, false},        {"meanchron-101_log", 12, 12, false},
      {"bootstrap2_log", 12, 12, false},        {"bootplot2_log", 12, 12, false},
      {"stabilize5_log", 13, 13, false},        {"stabilize-9_log", 13, 13, false},
      {"printout0_log", 17, 17, false},         {"printout5_log", 17, 17, false},
      {"savefmt8_log", 18, 18, false},          {"sumplots4_log", 19, 19, false},
      {"standdyn4_log", 20, 20, false},         {"rmwindow4_release_log", 21, 20, false},
      {"rmwindow51_endo_log", 21, 20, false},   {"pgcthresh201_endo_log", 22, 20, false},
      {"pgcthresh4_modified_log", 22, 20, false}, {"sethresh6_endo_log", 23, 20, false},
      {"sethresh-1_release_log", 23, 20, false},
      {"missing_record12_log", 12, 12, false, false},  // record 12 meets the '!' of record 13's label
      {"missing_record15_log", 16, 16, false, false},  // the mask takes record 16's line
      {"ends_after19_log", 20, 20, true},       {"ends_after20_standdyn3_log", 21, 20, true},
      {"header_only_log", 1, 1, true},
  };
  for (const Refusal& c : cases) {
    mark_table();
    const std::string log = batchio::fixture(c.log);
    const batchio::Run r = run_batch(log);
    EXPECT_EQ(r.kflag, c.kflag) << c.log;
    std::string msg = c.eof ? batchio::eof_message : batchio::error_message;
    const bool named = !c.eof && c.range;
    if (named) {
      const std::string k = std::to_string(c.record);
      msg = " *** record" + std::string(3 - k.size(), ' ') + k + " of the log file holds a value out of range\n" + msg;
    }
    ASSERT_GE(r.console.size(), msg.size()) << c.log;
    EXPECT_EQ(r.console.substr(r.console.size() - msg.size()), msg) << c.log;
    // The header block, the records before the failing one, then the message.
    const std::vector<std::string> lines = lines_of(log);
    const std::string head = batchio::echo_head(lines[0]);
    EXPECT_EQ(r.console.substr(0, head.size()), head) << c.log;
    EXPECT_EQ(lines_of(r.console).size(), 4u + static_cast<std::size_t>(c.record - 1) + 4u + (named ? 1u : 0u)) << c.log;
    // Cells of the failing record and after it are untouched; earlier ones are stored.
    const Icommands& t = batchio::tab();
    if (c.record <= 20) {
      EXPECT_EQ(t.at(c.record, 1), mark) << c.log;
    }
    if (c.record > 1) {
      EXPECT_NE(t[datatype], mark) << c.log;
    }
    if (c.record <= 12) {
      EXPECT_EQ(t[meanchron], mark) << c.log;
    }
    if (c.record <= 20) {
      EXPECT_EQ(t[standdyn], mark) << c.log;
    }
    if (c.record > 20) {
      EXPECT_NE(t[standdyn], mark) << c.log;
    }
    if (c.record <= 22) {
      EXPECT_EQ(t[sethresh], mark) << c.log;
    }
  }
}

TEST(Batch, EmptyLogGivesOnlyTheEndOfFileMessage) {
  mark_table();
  const batchio::Run r = run_batch("");
  EXPECT_EQ(r.kflag, 1);
  EXPECT_EQ(r.console, batchio::eof_message);
  EXPECT_EQ(batchio::tab()[datatype], mark);
}

TEST(Batch, FileEndingAfterRecord20IsCompleteWithoutStandDynamics) {
  mark_table();
  const batchio::Run r = run_batch(batchio::fixture("ends_after20_standdyn0_log"));
  EXPECT_EQ(r.kflag, 0);
  EXPECT_EQ(batchio::tab()[rmwindow], 0);
  EXPECT_EQ(batchio::tab()[pgcthresh], 0);
  EXPECT_EQ(batchio::tab()[sethresh], 0);
}

}  // namespace
