/*
 * Implements the shared test helpers: paths built from build-time directory macros, a
 * self-removing temporary folder, whole-file and line reads and writes, a scan of printed text for
 * NaN or infinity words, a builder of Tucson-format series text, and shell runners. run_command
 * makes its own TempDir for the input, output and error files, and reads the output back before
 * that folder is removed on return.
 */
#include "support/testing.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace testing_support {

std::string data_path(const std::string& name) { return std::string(KORVEL_DATA_DIR) + "/" + name; }
std::string source_path(const std::string& rel) { return std::string(KORVEL_SOURCE_DIR) + "/" + rel; }

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  // Repeats until create_directory reports a new folder, so a clash with an existing name draws
  // another random suffix.
  for (;;) {
    path = base / ("korvel-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    if (std::filesystem::create_directory(path)) break;
  }
}
TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path, ec);
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

bool finite_text(const std::string& text) {
  std::string word;
  // Lowercases, drops one leading sign and trailing punctuation, so "-NaN," and "inf." are caught
  // while "information" is not.
  auto bad = [](std::string w) {
    for (char& ch : w) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (!w.empty() && (w[0] == '-' || w[0] == '+')) w.erase(0, 1);
    while (!w.empty() && std::ispunct(static_cast<unsigned char>(w.back()))) w.pop_back();
    return w == "nan" || w == "inf" || w == "infinity" || w.rfind("nan(", 0) == 0;
  };
  for (char ch : text) {
    if (std::isspace(static_cast<unsigned char>(ch)) || ch == ',' || ch == '=') {
      if (bad(word)) return false;
      word.clear();
    } else {
      word += ch;
    }
  }
  // The last word has no separator after it, so it is checked here.
  return !bad(word);
}

std::string tucson_series(const std::string& id, int first, const std::vector<int>& values, int unit) {
  std::string out;
  auto head = [&](int y) {
    char b[32];
    // A year below -999, such as -1000, needs five columns, so the id is cut to seven.
    if (y < -999) std::snprintf(b, sizeof b, "%-7.7s%5d", id.c_str(), y);  // the year takes a column of the id
    else std::snprintf(b, sizeof b, "%-8.8s%4d", id.c_str(), y);
    out += b;
  };
  int y = first;
  head(y);
  int k = 0;
  for (std::size_t i = 0; i < values.size(); ++i, ++y) {
    char b[16];
    std::snprintf(b, sizeof b, "%6d", values[i]);
    out += b;
    ++k;
    // A line ends after each year ending in 9, e.g. 1989, and the next opens at 1990, unless no
    // values remain.
    if ((y + 1) % 10 == 0 && i + 1 < values.size()) {
      out += "\n";
      head(y + 1);
      k = 0;
    }
  }
  // Here y is the year after the last value; after a last value in 1999, y is 2000 and the stop
  // marker goes on a new 2000 line.
  if (k > 0 && ((y % 10) + 10) % 10 == 0) {  // the line ends with its decade: the end marker opens the next one
    out += "\n";
    head(y);
  }
  out += unit == 1000 ? " -9999\n" : "   999\n";
  return out;
}

std::vector<std::string> read_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream f(path, std::ios::binary);
  std::string l;
  while (std::getline(f, l)) {
    // Strips a trailing CR so CRLF files read the same.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

RunResult run_command(const std::filesystem::path& dir, const std::string& command,
                      const std::string& input, int timeout_seconds) {
  TempDir io;
  write_file(io.file("in"), input);
  std::string cmd = "cd '" + dir.string() + "' && timeout " + std::to_string(timeout_seconds) + " " + command +
                    " < '" + io.file("in") + "' > '" + io.file("out") + "' 2> '" + io.file("err") + "'";
  int rc = std::system(cmd.c_str());
  RunResult r;
  if (WIFEXITED(rc)) r.status = WEXITSTATUS(rc);
  else if (WIFSIGNALED(rc)) r.status = 128 + WTERMSIG(rc);
  r.out = read_file(io.file("out"));
  r.err = read_file(io.file("err"));
  return r;
}

RunResult run_korvel(const std::filesystem::path& dir, const std::string& input, int timeout_seconds) {
  return run_command(dir, std::string("'") + KORVEL_BINARY + "'", input, timeout_seconds);
}

}  // namespace testing_support
