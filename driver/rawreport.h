// rawreport: the report writer of the raw data stage: the sections of the
// reading of a data file, its gaps and the statistics of its series.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/matview.h"
#include "series/trread.h"

namespace driver {

// The sections written while the file is read (on luout; a series left out
// is named on the console too).
class RawReport final : public series::ReadSections {
 public:
  void header_lines(const std::array<std::string, 3>& hdr) override;
  void gap_heading(int transform) override;
  void series_gaps(kernel::VecView<const int> mask, int first, std::string_view id, int iser) override;
  void left_out(const std::string& id, std::string_view why) override;
};

// read_heading: the heading of the series read.
void read_heading();

// read_closing: after the reading: the no-gaps line, the statistics of each
//   series (printout >= 2), the span of all series (console and report) and,
//   with two or more series, the heading of their summary.
void read_closing(const std::vector<std::string>& ids, const kernel::MatView<const int>& det,
                  const kernel::MatView<const float>& stat, int nser, int ngaps, int printout);

}  // namespace driver
