// bench_comper: the common-period analysis (comper with pca) on generated
// sites of 100, 300, 1000 and 1500 covering series over 300 years, and on a
// Tucson file over a given period (default tests/data/ausl050.rwl, 1750-1950).
//   usage: bench_comper [tucson-file first last]
// Prints, per case: wall time, series used, components c, retained m, varimax
// sweeps, and the peak memory of the process so far.  The report and the four
// files go to a scratch folder that is removed afterwards.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kernel/consts.h"
#include "kernel/units.h"
#include "signal/comper.h"
#include "signal/paircor.h"
#include "signal/rbar.h"
#include "signal/runr.h"
#include "signal/sigreport.h"
#include "state/logunits.h"

namespace {

struct Site {
  int first = 0, maxlen = 0, nser = 0;
  std::vector<float> x;
  std::vector<int> iyr;
  std::vector<std::string> ids;
  Site(int first_year, int years, int series)
      : first(first_year), maxlen(years), nser(series), x(static_cast<std::size_t>(years) * series, kernel::missing),
        iyr(static_cast<std::size_t>(series + 2) * 10, 0), ids(static_cast<std::size_t>(series), std::string(8, ' ')) {}
  int& d(int row, int col) { return iyr[static_cast<std::size_t>(row - 1 + (col - 1) * (nser + 2))]; }
};

long peak_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void run(const char* what, Site& s, int cpfirst, int cplast, const std::filesystem::path& dir) {
  int lo = 999999, hi = -999999;
  for (int i = 1; i <= s.nser; ++i) {
    lo = std::min(lo, s.d(i, 1));
    hi = std::max(hi, s.d(i, 2));
    s.d(i, 10) = (i + 2) / 3;  // trees of three cores
  }
  s.d(s.nser + 1, 1) = lo;
  s.d(s.nser + 1, 2) = hi;
  std::vector<float> serstats(static_cast<std::size_t>(s.nser) * 12);
  kernel::uopen(series::luout, (dir / "bench_out").string(), kernel::Open::fresh);
  const auto t0 = std::chrono::steady_clock::now();
  const signals::Seriesset set{{s.x.data(), s.maxlen, s.nser}, {s.iyr.data(), s.nser + 2, 10}, s.ids, s.nser};
  const signals::Period per{cpfirst, cplast};
  const signals::Comperinfo c = signals::comper(set, per, {serstats.data(), s.nser, 12});
  signals::comper_report(series::luout, c, s.ids, per, 2, (dir / "bench.rwl").string(), 1);
  const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  kernel::uclose(series::luout);
  // no NaN or infinity may reach the report or a file
  bool finite = true;
  for (const auto& f : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(f.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* bad : {"nan", "inf", "NaN", "Inf"}) finite = finite && text.find(bad) == std::string::npos;
  }
  std::printf("%-28s %8.3f s  N %5d  c %4d  m %3d  sweeps %3d  rbar %6.3f  peak %7ld KB  %s\n", what, sec, c.nused,
              c.c, c.m, c.sweeps, c.rbar, peak_kb(), finite ? "finite" : "NaN OR INF WRITTEN");
}

// Ring widths of `n` series over `years` years sharing a common signal.
Site generated(int n, int years) {
  Site s(1701, years, n);
  std::mt19937 gen(20261214);
  std::normal_distribution<double> g(0, 1);
  std::vector<double> common(static_cast<std::size_t>(years));
  for (auto& c : common) c = g(gen);
  for (int i = 1; i <= n; ++i) {
    char id[9];
    std::snprintf(id, sizeof id, "G%04d%02d%c", (i + 2) / 3 % 10000, 0, 'A' + (i - 1) % 3);
    s.ids[static_cast<std::size_t>(i - 1)] = id;
    s.d(i, 1) = 1701;
    s.d(i, 2) = 1700 + years;
    for (int t = 0; t < years; ++t)
      s.x[static_cast<std::size_t>(t) + static_cast<std::size_t>(i - 1) * years] =
          static_cast<float>(1.0 + 0.3 * common[static_cast<std::size_t>(t)] + 0.4 * g(gen) + 0.001 * t);
  }
  return s;
}

// A Tucson ring-width file, read the plain way (999 or -9999 ends a series).
Site tucson(const std::string& path) {
  struct Ser {
    std::string id;
    int first = 0;
    std::vector<float> v;
  };
  std::vector<Ser> all;
  std::ifstream in(path);
  std::string cur;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.resize(72, ' ');
    const int year = std::atoi(line.substr(8, 4).c_str());
    if (line.substr(0, 8) != cur) {
      all.push_back({line.substr(0, 8), year, {}});
      cur = line.substr(0, 8);
    }
    for (int k = 0; k < 10; ++k) {
      const std::string f = line.substr(12 + 6 * static_cast<std::size_t>(k), 6);
      if (f.find_first_not_of(' ') == std::string::npos) break;
      const int v = std::atoi(f.c_str());
      if (v == 999 || v == -9999) break;
      all.back().v.push_back(static_cast<float>(v) / 100);
    }
  }
  int lo = 999999, hi = -999999;
  for (const Ser& a : all) {
    lo = std::min(lo, a.first);
    hi = std::max(hi, a.first + static_cast<int>(a.v.size()) - 1);
  }
  Site s(lo, hi - lo + 1, static_cast<int>(all.size()));
  for (int i = 1; i <= s.nser; ++i) {
    const Ser& a = all[static_cast<std::size_t>(i - 1)];
    s.ids[static_cast<std::size_t>(i - 1)] = a.id;
    s.d(i, 1) = a.first;
    s.d(i, 2) = a.first + static_cast<int>(a.v.size()) - 1;
    for (std::size_t t = 0; t < a.v.size(); ++t)
      s.x[static_cast<std::size_t>(a.first - lo) + t + static_cast<std::size_t>(i - 1) * s.maxlen] = a.v[t];
  }
  return s;
}

// The default run's signal statistics (rbar and the running rbar of 50-year
// windows overlapping by 25, no common period) against one plain pass of
// correlations over every pair of series of the same site.
void default_block(int n, int years) {
  Site s = generated(n, years);
  s.d(n + 1, 1) = 1701;
  s.d(n + 1, 2) = 1700 + years;
  auto t0 = std::chrono::steady_clock::now();
  double sum = 0;
  for (int i = 1; i < n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      float r = 0;
      if (signals::paircor(&s.x[static_cast<std::size_t>(i - 1) * years], &s.x[static_cast<std::size_t>(j - 1) * years],
                           years, r))
        sum += r;
    }
  const double plain = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  t0 = std::chrono::steady_clock::now();
  const signals::Rbarsum rb = signals::rbarsum(kernel::MatView<const float>{s.x.data(), years, n},
                                                 kernel::MatView<const int>{s.iyr.data(), n + 2, 10}, n);
  std::vector<float> segtab(static_cast<std::size_t>(kernel::maxlen) * signals::segcols);  // maxlen rows
  int nseg = 0;
  signals::runrtab(kernel::MatView<const float>{s.x.data(), years, n}, kernel::MatView<const int>{s.iyr.data(), n + 2, 10},
                   years, n, signals::Window{50, 25},
                   kernel::MatView<float>{segtab.data(), kernel::maxlen, signals::segcols}, nseg);
  const double block = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("plain all-pairs pass %d x %d: %.3f s (mean r %.3f); rbar + running rbar (%d windows): %.3f s = %.2f "
              "passes\n",
              n, years, plain, sum / (n * (n - 1) / 2.0), nseg, block, block / plain);
  (void)rb;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string file = argc > 1 ? argv[1] : std::string(KORVEL_DATA_DIR) + "/ausl050.rwl";
  const int first = argc > 3 ? std::atoi(argv[2]) : 1750, last = argc > 3 ? std::atoi(argv[3]) : 1950;
  const auto dir = std::filesystem::temp_directory_path() / ("bench_comper_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::printf("start: peak %ld KB\n", peak_kb());
  for (int n : {100, 300, 1000, 1500}) {
    Site s = generated(n, 300);
    run(("generated " + std::to_string(n) + " x 300").c_str(), s, 1701, 2000, dir);
  }
  Site a = tucson(file);
  run((std::filesystem::path(file).filename().string() + " " + std::to_string(first) + "-" + std::to_string(last)).c_str(),
      a, first, last, dir);
  std::filesystem::remove_all(dir);
  default_block(1500, 600);
  return 0;
}
