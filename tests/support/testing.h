// Helpers shared by the test programs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A file of the real data set kept in tests/data.
std::string data_path(const std::string& name);
// A folder of the source tree (for fixtures kept beside the tests).
std::string source_path(const std::string& rel);

// A fresh, empty working folder that is removed when the object goes.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
  std::string file(const std::string& name) const { return (path / name).string(); }
};

std::string read_file(const std::string& path);
// True when no word of the text is a printed NaN or infinity ("nan", "-nan",
// "inf", "+inf", "infinity", in any case); words such as "information" pass.
bool finite_text(const std::string& text);
// Whether `needle` stands anywhere in `hay`.
inline bool contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}
// How often `what` stands in `text` (overlapping places counted).
inline std::size_t count(const std::string& text, const std::string& what) {
  std::size_t k = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++k;
  return k;
}
// One Tucson ring-width series from year `first` in decade lines: values in
// hundredths with the 999 stop, or (unit 1000) in thousandths with -9999.
std::string tucson_series(const std::string& id, int first, const std::vector<int>& values, int unit = 100);
void write_file(const std::string& path, const std::string& text);
std::vector<std::string> read_lines(const std::string& path);

struct RunResult {
  int status = -1;     // exit status (or 128 + signal)
  std::string out;     // standard output
  std::string err;     // standard error
};
// Runs the real korvel program in `dir` with `input` on its standard input.
RunResult run_korvel(const std::filesystem::path& dir, const std::string& input, int timeout_seconds = 300);
// Runs any command line in `dir` with `input` on standard input.
RunResult run_command(const std::filesystem::path& dir, const std::string& command,
                      const std::string& input, int timeout_seconds = 300);

}  // namespace testing_support
