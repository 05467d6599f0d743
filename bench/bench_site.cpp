// bench_site: a whole default run of korvel on a Tucson ring-width file
// beside one plain Pearson pass over every pair of its series sharing more
// than 20 years (two passes per pair, double), timed side by side in one
// program: plain, run, plain, run, plain.  Prints each time, the run's peak
// memory and the ratio of the faster run to the faster plain pass.
//   usage: bench_site korvel file.rwl [runs]
// With --boot it times instead, side by side, the default run and a batch
// run from its command log with bootstrap limits on the robust mean
// (`bootstrap` 1), and prints the ratio of the faster bootstrap run to the
// faster default run (and the ratio of the medians); with --vs it does the
// same for a second binary too, the two taking turns (before and after a
// change, in one invocation).
//   usage: bench_site --boot korvel file.rwl [runs] [--vs korvel2] [--answers text]
// --answers: more answers after the default ones (a curve dialogue), with
// \n for a new line.
// The file is read here by a small reader of the decade lines (identifier,
// year, values; 999 or -9999 ends a series); lines that do not parse are
// skipped.  Each run works in a fresh folder under the system's temporary
// folder with the default answers, as bench/run_site.sh gives them.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Series {
  int first = 0;
  std::vector<double> v;
  int last() const { return first + static_cast<int>(v.size()) - 1; }
};

std::vector<Series> read_tucson(const std::string& path) {
  std::ifstream in(path);
  std::map<std::string, Series> byid;
  std::vector<std::string> order;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 18) continue;
    const std::string id = line.substr(0, 8);
    std::vector<long> f;
    bool ok = true;
    for (std::size_t p = 8; p < line.size() && ok; p += (p == 8 ? 4 : 6)) {
      const std::string cell = line.substr(p, p == 8 ? 4 : 6);
      char* end = nullptr;
      const long k = std::strtol(cell.c_str(), &end, 10);
      ok = end != cell.c_str() && cell.find_first_not_of(" -0123456789") == std::string::npos;
      if (ok) f.push_back(k);
    }
    if (!ok || f.size() < 2) continue;
    if (!byid.count(id)) order.push_back(id);
    Series& s = byid[id];
    if (s.v.empty()) s.first = static_cast<int>(f[0]);
    for (std::size_t k = 1; k < f.size(); ++k) {
      if (f[k] == 999 || f[k] == -9999) break;
      s.v.push_back(static_cast<double>(f[k]) / 100.0);
    }
  }
  std::vector<Series> all;
  for (const auto& id : order)
    if (!byid[id].v.empty()) all.push_back(byid[id]);
  return all;
}

// The plain pass: means, then centred sums, every pair sharing over 20 years.
struct Plain {
  double seconds = 0, sumr = 0;
  long pairs = 0;
};

Plain plain_pass(const std::vector<Series>& s) {
  Plain p;
  const auto t0 = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i + 1 < s.size(); ++i)
    for (std::size_t j = i + 1; j < s.size(); ++j) {
      const int a = std::max(s[i].first, s[j].first), b = std::min(s[i].last(), s[j].last());
      const int n = b - a + 1;
      if (n <= 20) continue;
      const double* x = s[i].v.data() + (a - s[i].first);
      const double* y = s[j].v.data() + (a - s[j].first);
      double mx = 0, my = 0;
      for (int t = 0; t < n; ++t) {
        mx += x[t];
        my += y[t];
      }
      mx /= n;
      my /= n;
      double sxx = 0, syy = 0, sxy = 0;
      for (int t = 0; t < n; ++t) {
        const double dx = x[t] - mx, dy = y[t] - my;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
      }
      if (sxx > 0 && syy > 0) p.sumr += sxy / std::sqrt(sxx * syy);
      ++p.pairs;
    }
  p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return p;
}

struct Runinfo {
  double seconds = 0;
  long peak_kb = 0;
  int status = -1;
};

constexpr const char* default_answers = "\nfiles.txt\nbenchmark\n\n\n\n\n";

// One run in a fresh folder: the file, the list of files, the answers (the
// default ones unless given).
Runinfo korvel_run(const std::string& bin, const fs::path& file, const fs::path& dir,
                   const std::string& answers = default_answers) {
  fs::create_directories(dir);
  fs::copy_file(file, dir / file.filename(), fs::copy_options::overwrite_existing);
  std::ofstream(dir / "files.txt") << file.filename().string() << "\n";
  std::ofstream(dir / "answers.txt") << answers;
  Runinfo r;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int in = open("answers.txt", O_RDONLY), out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    execl(bin.c_str(), bin.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage u{};
  wait4(pid, &status, 0, &u);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.peak_kb = u.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A batch run in dir from the command log and detail file of the default
// run in from, the log's line 13 set to the robust mean with bootstrap
// limits (20-year spline, no plot).
Runinfo boot_run(const std::string& bin, const fs::path& file, const fs::path& from, const fs::path& dir) {
  fs::create_directories(dir);
  const std::string name = file.filename().string();
  fs::copy_file(from / (name + "_detail"), dir / (name + "_detail"), fs::copy_options::overwrite_existing);
  std::ifstream in(from / (name + "_log"));
  std::ofstream out(dir / (name + "_log"));
  std::string line;
  for (int k = 1; std::getline(in, line); ++k) {
    if (k == 13 && line.size() >= 18) line.replace(0, 18, "2   1   20   0     ");
    out << line << "\n";
  }
  out.close();
  return korvel_run(bin, file, dir, "\nfiles.txt\nbenchmark\ny\n\n");
}

// "\n" in a command-line answer text is a new line.
std::string unescape(std::string s) {
  for (std::size_t p; (p = s.find("\\n")) != std::string::npos;) s.replace(p, 2, "\n");
  return s;
}

// --boot: default and bootstrap runs of each binary, taking turns.
int boot_main(int argc, char** argv) {
  std::vector<std::string> bins;
  std::vector<std::string> rest;
  std::string extra;
  for (int k = 2; k < argc; ++k) {
    const std::string a = argv[k];
    if (a == "--vs" && k + 1 < argc) bins.push_back(fs::absolute(argv[++k]).string());
    else if (a == "--answers" && k + 1 < argc) extra = unescape(argv[++k]);
    else rest.push_back(a);
  }
  if (rest.size() < 2) {
    std::fprintf(stderr, "usage: bench_site --boot korvel file.rwl [runs] [--vs korvel2] [--answers text]\n");
    return 2;
  }
  bins.insert(bins.begin(), fs::absolute(rest[0]).string());
  const fs::path file = fs::absolute(rest[1]);
  const int runs = rest.size() > 2 ? std::max(1, std::atoi(rest[2].c_str())) : 2;
  const fs::path work = fs::temp_directory_path() / ("bench_boot_" + std::to_string(::getpid()));
  struct Best {
    double def = 1e300, boot = 1e300;
    std::vector<double> defs, boots;
    long peak = 0;
  };
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
  };
  std::vector<Best> best(bins.size());
  for (int k = 0; k < runs; ++k)
    for (std::size_t b = 0; b < bins.size(); ++b) {
      const fs::path d = work / ("b" + std::to_string(b) + "_" + std::to_string(k));
      const Runinfo r = korvel_run(bins[b], file, d / "default", default_answers + extra);
      const Runinfo s = boot_run(bins[b], file, d / "default", d / "boot");
      best[b].def = std::min(best[b].def, r.seconds);
      best[b].boot = std::min(best[b].boot, s.seconds);
      best[b].defs.push_back(r.seconds);
      best[b].boots.push_back(s.seconds);
      best[b].peak = std::max({best[b].peak, r.peak_kb, s.peak_kb});
      std::printf("%s: default %.3f s (status %d), bootstrap %.3f s (status %d), peak %ld KB\n", bins[b].c_str(),
                  r.seconds, r.status, s.seconds, s.status, std::max(r.peak_kb, s.peak_kb));
      std::fflush(stdout);
      fs::remove_all(d);
    }
  fs::remove_all(work);
  for (std::size_t b = 0; b < bins.size(); ++b)
    std::printf(
        "%s on %s: fastest default %.3f s, fastest bootstrap %.3f s, ratio %.2f; medians %.3f s and %.3f s, "
        "ratio %.2f; peak %.1f MB\n",
        bins[b].c_str(), file.filename().c_str(), best[b].def, best[b].boot, best[b].boot / best[b].def,
        median(best[b].defs), median(best[b].boots), median(best[b].boots) / median(best[b].defs),
        static_cast<double>(best[b].peak) / 1024.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--boot") return boot_main(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_site korvel file.rwl [runs]\n");
    return 2;
  }
  const std::string bin = fs::absolute(argv[1]).string();
  const fs::path file = fs::absolute(argv[2]);
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2;
  const std::vector<Series> s = read_tucson(file.string());
  const fs::path work = fs::temp_directory_path() / ("bench_site_" + std::to_string(::getpid()));
  std::printf("%s: %zu series\n", file.filename().c_str(), s.size());
  double best_plain = 1e300, best_run = 1e300;
  long peak = 0;
  for (int k = 0; k <= runs; ++k) {
    const Plain p = plain_pass(s);
    best_plain = std::min(best_plain, p.seconds);
    std::printf("plain pass: %ld pairs, %.3f s (mean r %.4f)\n", p.pairs, p.seconds,
                p.pairs > 0 ? p.sumr / static_cast<double>(p.pairs) : 0.0);
    if (k == runs) break;
    const Runinfo r = korvel_run(bin, file, work / ("run" + std::to_string(k)));
    best_run = std::min(best_run, r.seconds);
    peak = std::max(peak, r.peak_kb);
    std::printf("default run: %.3f s, peak %ld KB, exit status %d\n", r.seconds, r.peak_kb, r.status);
    std::fflush(stdout);
  }
  fs::remove_all(work);
  std::printf("ratio (fastest run / fastest plain pass): %.2f; peak %.1f MB\n", best_run / best_plain,
              static_cast<double>(peak) / 1024.0);
  return 0;
}
