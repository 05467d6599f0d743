// arouts: the autoregressive outliers of the robust series models (armethod
// 2 and 3), kept at four points of armod: the start step before the series
// loop, the per-series and record steps after each series' fit, and the
// closing step after the loop.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "kernel/consts.h"
#include "kernel/matview.h"
#include "state/commands.h"
#include "state/icommands.h"
#include "state/store.h"

namespace autoregression {

// The outlier books of one armod call, made once per data file by the driver.
struct OutBooks {
  bool robust = false;
  int plotsw = 0;        // the per-series plot switch, a copy of arplot
  std::string outfile;   // data file name + "_auto_outs"
  std::vector<int> depth = std::vector<int>(kernel::maxlen, 0);  // plot argument, not drawn
};

// outstart: the year-table columns nabs, pabs, npct, ppct (13-16) of the
//   years of the data set set to 0; robust methods: the save file of the
//   outlier series (data file name + "_auto_outs", whole) and "res.tmp" made
//   fresh through the output-name check, and the per-series plot switch
//   taken from `arplot`.
void outstart(OutBooks& b, series::Tsi1& st, const options::Icommands& opt, const driver::Commands& cmd,
              kernel::MatView<float> crntab);

// outseries: series i after robar: o (its outlier series, w3 of robar) set
//   to 1.0 throughout unless some |o - 1| > 0.1; the per-series plot (kind 1:
//   first-pass residual indices w1 and cleaned ones w2 over o and the line
//   at 1.0 in w4) while its switch is on; then each year whose o lies more
//   than 0.2 below (nabs - 1) or above (pabs + 1) the mean of o is counted,
//   every other year of o set to 1.0.  w5 (first-pass residuals) and w6 are
//   plot arguments (w6(1) becomes -999).
void outseries(OutBooks& b, series::Tsi1& st, const driver::Commands& cmd, int i, kernel::MatView<float> crntab, std::span<float> w1, std::span<float> w2, std::span<float> o,
               std::span<float> w4, std::span<float> w5, std::span<float> w6);

// outrecord: the scratch records of series i: its outlier series o to the
//   outlier file, its residuals (its rows of the store) to "res.tmp".
void outrecord(series::Tsi1& st, int i, std::span<const float> o);

// outclose: the outlier series read into the store, the spaghetti plot
//   (kind 12) when `arplot` or `sumplots` > 0, saved with the label " aout"
//   and the tag "out" when `savefmt` > 0; the residuals read back from
//   "res.tmp" (so rounded to four decimals) and both scratch files deleted;
//   npct = nabs / num and ppct = pabs / num (0 where num <= 0); the plot of
//   the yearly numbers and fractions (kind 7) when `arplot` or `sumplots` >
//   0.  w5, w6: plot arguments.
void outclose(OutBooks& b, series::Tsi1& st, const options::Icommands& opt, driver::Commands& cmd,
              kernel::MatView<float> crntab, std::span<float> w5, std::span<float> w6);

}  // namespace autoregression
