// Option defaults: every option cell to its default, the kept cells untouched.
#include <gtest/gtest.h>

#include <string>

#include "options/defaults.h"
#include "state/icommands.h"

namespace {

using namespace options;

// Each cell is first marked 1000*col+row, so any cell that defaults leaves alone is recognisable
// by its value; for example, row 2 of column 2 holds 2002.
TEST(Defaults, EveryOptionCellAndTheKeptOnes) {
  Icommands t;
  for (int c = 1; c <= ncols; ++c)
    for (int r = 1; r <= nrows; ++r) t.at(r, c) = 1000 * c + r;  // marks every cell
  std::string mask = "xxxxxxxx";
  defaults(t, mask);
  EXPECT_EQ(mask, "SSSTTCC ");
  const struct {
    Cell c;
    int v;
  } want[] = {{datatype, 1}, {missflag, -9}, {transform, 0}, {transplot, 0}, {det1, 1}, {det1par, 0},
              {det1plot, 0}, {det2, 0},    {det2par, 0},     {det2plot, 0},  {robdet, 1}, {interact, 0},
              {indexcalc, 1}, {armethod, 1}, {arplot, 0},    {poolorder, 0}, {poolplot, 0}, {serorder, 0},
              {meanchron, 2}, {bootplot, 0}, {bootstrap, 0}, {bootspl, 0},   {stabilize, 0}, {cpfirst, 0},
              {cplast, 0},   {rbarwin, 50}, {rbarlap, 25},   {rbarplot, 0},  {printout, 2}, {savefmt, 0},
              {sumplots, 0}, {standdyn, 0}, {rmwindow, 0},   {pgcthresh, 0}, {sethresh, 0}};
  for (const auto& w : want) {
    EXPECT_EQ(t[w.c], w.v) << w.c.row << "," << w.c.col;
  }
  // Everything else keeps its mark: the two plot switches, (15,1), unnamed cells.
  for (int c = 1; c <= ncols; ++c)
    for (int r = 1; r <= nrows; ++r) {
      bool named = false;
      // A cell counts as named if any entry of want has both its row and its column.
      for (const auto& w : want) named = named || (w.c.row == r && w.c.col == c);
      if (!named) {
        EXPECT_EQ(t.at(r, c), 1000 * c + r) << r << "," << c;
      }
    }
  // These three cells must still hold their marks: 2002 is row 2 of column 2, 5020 is row 20 of
  // column 5, and 1015 is row 15 of column 1.
  EXPECT_EQ(t[gapplot], 2002);
  EXPECT_EQ(t[standplot], 5020);
  EXPECT_EQ(t[stcflag], 1015);
}

}  // namespace
