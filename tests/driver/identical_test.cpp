// Series that correlate exactly: a data file holding one series under two
// (or three) identifiers runs to its end, and the correlation summary names
// real series at its lowest and highest pair.
#include <gtest/gtest.h>

#include <cmath>

#include "support/testing.h"

using testing_support::read_file;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::tucson_series;
using testing_support::write_file;

namespace {

std::vector<int> widths(int n, int phase) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i)
    v.push_back(120 + static_cast<int>(std::lround(40 * std::sin(0.7 * i + phase) + 25 * std::cos(1.9 * i * phase))));
  return v;
}

std::string line_with(const std::string& text, const std::string& start) {
  auto at = text.find(start);
  if (at == std::string::npos) return "";
  return text.substr(at, text.find('\n', at) - at);
}

}  // namespace

TEST(IdenticalSeries, ExtremePairsNameRealSeries) {
  struct Case {
    const char* name;
    std::vector<std::string> ids;  // the series; "dd" differs, the rest are one series
    const char* min_line;
    const char* max_line;
  };
  const std::vector<Case> cases = {
      {"two identical", {"aa", "bb"},
       "minimum correlation:  1.000   series  aa         and  bb           80 years",
       "maximum correlation:  1.000   series  aa         and  bb           80 years"},
      {"three identical and one other", {"aa", "bb", "cc", "dd"},
       "minimum correlation: ", "maximum correlation:  1.000   series  aa         and  bb           80 years"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    std::string data;
    for (const auto& id : c.ids) data += tucson_series(id, 1901, widths(80, id == "dd" ? 3 : 1));
    write_file(d.file("same.rwl"), data);
    write_file(d.file("files.txt"), "same.rwl\n");
    auto r = run_korvel(d.path, "\nfiles.txt\ntitle\n\n\n\n\n");
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 1500 ? r.out.size() - 1500 : 0);
    EXPECT_NE(r.out.find("as quimby would say"), std::string::npos);
    const std::string out = read_file(d.file("same.rwl_out"));
    EXPECT_EQ(line_with(out, "minimum correlation:").substr(0, std::string(c.min_line).size()), c.min_line);
    EXPECT_EQ(line_with(out, "maximum correlation:"), c.max_line);
    // the lowest pair of the second case pairs the odd series with one of the others
    if (c.ids.size() == 4) {
      const std::string lo = line_with(out, "minimum correlation:");
      EXPECT_NE(lo.find("dd"), std::string::npos) << lo;
    }
  }
}
