// The raw-level signal statistics through the real program on ca533: the
// report's rbar and every running rbar window against correlations computed
// here in double from the data file itself.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "signal/fixture.h"
#include "support/tucson.h"
#include "support/testing.h"

using testing_support::data_path;
using testing_support::read_file;
using testing_support::read_lines;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::write_file;

using runtest::corr;
using runtest::read_tucson;
using runtest::Series;

TEST(SignalRun, RawLevelRbarAndRunningRbarOfCa533) {
  TempDir d;
  std::filesystem::copy_file(data_path("ca533.rwl"), d.path / "ca533.rwl");
  write_file(d.file("files.txt"), "ca533.rwl\n");
  // run, file names file, title, not batch, the options menu's defaults,
  // continue, RETURN at the quit pause
  auto r = run_korvel(d.path, "\nfiles.txt\ntitle\n\n\n\n\n");
  ASSERT_EQ(r.status, 0) << r.out;

  const std::vector<Series> s = read_tucson(data_path("ca533.rwl"));
  ASSERT_EQ(s.size(), 34u);
  int y0 = 99999, y1 = -99999;
  double sum = 0;
  int n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    y0 = std::min(y0, s[i].first);
    y1 = std::max(y1, s[i].last);
    for (std::size_t j = i + 1; j < s.size(); ++j) {
      const int a = std::max(s[i].first, s[j].first), b = std::min(s[i].last, s[j].last);
      if (b - a + 1 <= 20) continue;
      sum += corr(s[i], s[j], a, b);
      ++n;
    }
  }
  ASSERT_EQ(y0, 626);
  ASSERT_EQ(y1, 1983);
  const double rbar = sum / n;

  // the console line carries the mean with 4 decimals
  const std::string tag = "\n all possible series rbar: ";
  const std::size_t at = r.out.find(tag);
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_NEAR(std::stod(r.out.substr(at + tag.size(), 7)), rbar, 5e-5 + 1e-5);
  const std::string rep = read_file(d.file("ca533.rwl_out"));
  char row[32];
  std::snprintf(row, sizeof row, "\n%7d", n);
  EXPECT_NE(rep.find(row), std::string::npos) << "no row with " << n << " correlations";
  EXPECT_NE(r.out.find("\n calculate raw data chronology running rbar\n window length:         50\n"
                       " window overlap:        25\n"),
            std::string::npos);

  // every window in the file: 626-675, then from 655 every 25 years
  const auto lines = read_lines(d.file("ca533.rwl_raw_rbar"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "year\tcorrs\trbar\tsdev\tserr\teps \tcores");
  std::vector<int> starts = {626};
  for (int st = 655; st + 49 <= 1983; st += 25) starts.push_back(st);
  std::size_t row_k = 1;
  for (int a : starts) {
    const int b = a + 49;
    double rs = 0;
    int nc = 0, present = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      present += std::max(0, std::min(b, s[i].last) - std::max(a, s[i].first) + 1);
      for (std::size_t j = i + 1; j < s.size(); ++j)
        if (s[i].covers(a, b) && s[j].covers(a, b)) {
          rs += corr(s[i], s[j], a, b);
          ++nc;
        }
    }
    if (nc == 0) continue;  // no pair covers the window: no line
    ASSERT_LT(row_k, lines.size()) << "window " << a;
    const auto f = sigtest::split(lines[row_k++], '\t');
    ASSERT_EQ(f.size(), 7u);
    const double m = rs / nc, nss = present / 50.0;
    EXPECT_EQ(std::stoi(f[0]), a + 25);
    EXPECT_EQ(std::stoi(f[1]), nc) << a;
    EXPECT_NEAR(std::stod(f[2]), m, 6e-5) << a;
    EXPECT_NEAR(std::stod(f[6]), nss, 5e-3 + 1e-6) << a;
    // EPS from the file's own rbar and depth, within their rounding
    const double fr = std::stod(f[2]), fn = std::stod(f[6]);
    EXPECT_NEAR(std::stod(f[5]), fn * fr / (1 + (fn - 1) * fr), 2e-4) << a;
  }
  EXPECT_EQ(row_k, lines.size());  // no window more than those
  // more than 50 windows: the report keeps only the count
  if (lines.size() - 1 > 50) {
    EXPECT_NE(rep.find(" running rbar segments calculated and stored in file"), std::string::npos);
  }
}
