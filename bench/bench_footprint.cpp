// What one whole default run costs: for each program given and each of three
// data files (one series of 694 years, the bundled example site of 35 series,
// the generated site of 1500 series of 600 years), the wall time, the peak
// resident memory and the minor page faults of the run (getrusage of the
// child), side by side.
// Usage: bench_footprint korvel [other-korvel ...]   (not part of the tests)
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Cost {
  double seconds = 0;
  long peak_kb = 0, minflt = 0;
  int status = -1;
};

// Runs `bin` in `dir` with `answers` on its standard input.
Cost run(const std::string& bin, const fs::path& dir, const fs::path& answers) {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int in = open(answers.c_str(), O_RDONLY), out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    execl(bin.c_str(), bin.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Cost c;
  int st = 0;
  rusage ru{};
  wait4(pid, &st, 0, &ru);
  c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  c.peak_kb = ru.ru_maxrss;
  c.minflt = ru.ru_minflt;
  c.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return c;
}

std::string read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_footprint korvel [other-korvel ...]\n");
    return 2;
  }
  const fs::path src = KORVEL_SOURCE_DIR;
  const fs::path work = fs::temp_directory_path() / ("korvel-footprint-" + std::to_string(getpid()));
  fs::create_directories(work);
  // the one-series file: the first series of the example site
  std::string one;
  {
    std::istringstream site(read(src / "examples" / "co021.rwl"));
    for (std::string l; std::getline(site, l);)
      if (l.compare(0, 8, "641114  ") == 0) one += l + "\n";
  }
  std::ofstream(work / "one.rwl") << one;
  fs::copy_file(src / "examples" / "co021.rwl", work / "co021.rwl");
  const std::string gen = "awk -f '" + (src / "bench" / "gensite.awk").string() + "' > '" + (work / "gen1500.rwl").string() + "'";
  if (std::system(gen.c_str()) != 0) return 1;
  const std::vector<std::string> files = {"one.rwl", "co021.rwl", "gen1500.rwl"};

  std::printf("%-12s", "data file");
  for (int b = 1; b < argc; ++b) std::printf(" | %-36.36s", argv[b]);
  std::printf("\n%-12s", "");
  for (int b = 1; b < argc; ++b) std::printf(" | %8s %10s %8s %7s", "wall s", "peak KB", "minflt", "status");
  std::printf("\n");
  for (const auto& f : files) {
    std::printf("%-12s", f.c_str());
    for (int b = 1; b < argc; ++b) {
      const fs::path dir = work / (std::to_string(b) + "-" + f);
      fs::create_directories(dir);
      fs::copy_file(work / f, dir / f);
      std::ofstream(dir / "files.txt") << f << "\n";
      // start, names file, title, not batch, RETURN at the menu, continue, quit
      std::ofstream(dir / "answers") << "\nfiles.txt\nbenchmark\n\n\n\n\n";
      const Cost c = run(fs::absolute(argv[b]).string(), dir, dir / "answers");
      std::printf(" | %8.2f %10ld %8ld %7d", c.seconds, c.peak_kb, c.minflt, c.status);
      std::fflush(stdout);
    }
    std::printf("\n");
  }
  // the outputs of the programs, file by file, when more than one is given
  if (argc > 2)
    for (const auto& f : files)
      for (const auto& e : fs::directory_iterator(work / ("1-" + f))) {
        const std::string name = e.path().filename().string();
        for (int b = 2; b < argc; ++b)
          if (read(e.path()) != read(work / (std::to_string(b) + "-" + f) / name))
            std::printf("%s: %s differs between %s and %s\n", f.c_str(), name.c_str(), argv[1], argv[b]);
      }
  fs::remove_all(work);
  return 0;
}
