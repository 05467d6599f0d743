// bench_detrend1: time of every growth-curve option of detrend1 over all
// series of a site, by default the generated site of 1500 series of 600
// years (bench/gensite.awk, run through awk here).
//   usage: bench_detrend1 [file.rwl]
// The file is read by a small reader of the decade lines (identifier, year,
// values in hundredths; 999 or -9999 ends a series).  Each option fits every
// series once from a fresh copy of its values; the console is a scratch file
// with enough empty lines for any pause of the simplex.  Prints per option the
// total time, the time per series and how many series fell back to another
// option (and the simplex's pauses at its evaluation limit).
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "detrend/curveopts.h"
#include "detrend/detrend1.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/units.h"

namespace {

std::vector<std::vector<float>> read_site(std::FILE* in) {
  std::map<std::string, std::size_t> index;
  std::vector<std::vector<float>> site;
  char buf[512];
  while (std::fgets(buf, sizeof buf, in)) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.size() < 18) continue;
    const std::string id = line.substr(0, 8);
    auto [it, fresh] = index.try_emplace(id, site.size());
    if (fresh) site.emplace_back();
    std::vector<float>& s = site[it->second];
    for (std::size_t p = 12; p + 6 <= line.size(); p += 6) {
      const long v = std::strtol(line.substr(p, 6).c_str(), nullptr, 10);
      if (v == 999 || v == -9999) break;
      s.push_back(static_cast<float>(v) / 100.0f);
    }
  }
  return site;
}

struct Option {
  const char* name;
  int code, width;
};

}  // namespace

int main(int argc, char** argv) {
  std::FILE* in = argc > 1 ? std::fopen(argv[1], "r") : popen("awk -f " KORVEL_SOURCE_DIR "/bench/gensite.awk", "r");
  if (!in) {
    std::fprintf(stderr, "bench_detrend1: cannot read the site\n");
    return 1;
  }
  const std::vector<std::vector<float>> site = read_site(in);
  if (argc > 1) {
    std::fclose(in);
  } else {
    pclose(in);
  }
  if (site.empty()) {
    std::fprintf(stderr, "bench_detrend1: no series\n");
    return 1;
  }

  const Option options[] = {
      {"negexp4", detrend::negexp4, 0},     {"negexp5", detrend::negexp5, 0},
      {"negexpany", detrend::negexpany, 0}, {"linear", detrend::linear, 0},
      {"linearneg", detrend::linearneg, 0}, {"hmean", detrend::hmean, 0},
      {"hugershoff", detrend::hugershoff, 0}, {"genexp", detrend::genexp, 0},
      {"splinefix 32", 32, 0},              {"splinepct -67", -67, 0},
      {"firstdiff", detrend::firstdiff, 0}, {"medianflt 31", detrend::medianflt, 31},
      {"lowessflt 300", detrend::lowessflt, 300}, {"supersmooth 0", detrend::supersmooth, 0},
      {"supersmooth 9", detrend::supersmooth, 9},
  };

  std::vector<float> y(kernel::maxlen), fit(kernel::maxlen), w1(kernel::maxlen), w2(kernel::maxlen);
  std::array<float, detrend::ncoef> coef{};
  std::FILE* answers = std::tmpfile();
  for (int i = 0; i < 100000; ++i) std::fputc('\n', answers);
  std::rewind(answers);

  struct Row {
    const char* name;
    int code;
    double ms;
    int fallbacks, pauses;
  };
  std::vector<Row> rows;
  double check = 0;
  for (const Option& o : options) {
    std::FILE* said = std::tmpfile();
    kernel::set_console(answers, said);
    int fallbacks = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::vector<float>& s : site) {
      std::copy(s.begin(), s.end(), y.begin());
      int n = static_cast<int>(s.size()), opt = o.code, width = o.width;
      detrend::detrend1(y, fit, w1, w2, n, coef, opt, kernel::maxlen, kernel::maxser, width);
      fallbacks += opt != o.code ? 1 : 0;
      check += fit[static_cast<std::size_t>(n / 2)];
    }
    const auto t1 = std::chrono::steady_clock::now();
    kernel::uflush(kernel::console_out);
    kernel::set_console(nullptr, nullptr);
    // the simplex's pauses at its evaluation limit
    int pauses = 0;
    std::rewind(said);
    char buf[256];
    while (std::fgets(buf, sizeof buf, said)) pauses += std::string(buf).find("itmax") != std::string::npos ? 1 : 0;
    std::fclose(said);
    rows.push_back({o.name, o.code, std::chrono::duration<double, std::milli>(t1 - t0).count(), fallbacks, pauses});
  }

  static const kernel::Layout head("(1x,'detrend1 on',i6,' series of',i6,' values (first series)')");
  static const kernel::Layout line("(1x,a14,i5,f11.1,' ms',f10.1,' us per series',i6,' fell back',i6,' itmax pauses')");
  kernel::uwrite(kernel::console_out, head, {static_cast<int>(site.size()), static_cast<int>(site[0].size())});
  for (const Row& r : rows)
    kernel::uwrite(kernel::console_out, line,
                   {r.name, r.code, static_cast<float>(r.ms),
                    static_cast<float>(1000.0 * r.ms / static_cast<double>(site.size())), r.fallbacks, r.pauses});
  std::fclose(answers);
  // keeps the fits from being optimized away
  return std::isfinite(check) ? 0 : 1;
}
