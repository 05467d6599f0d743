// Random and mutated inputs for every reader of a data file: no crash, no
// sanitizer report, no hang.  A reader may stop the program on a faulty file
// (a message and an exit), so the inputs run in a child process that is
// started again after each stop, from the input after the one that stopped it.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <vector>

#include "kernel/units.h"
#include "series/compact.h"
#include "state/logunits.h"
#include "series/mia.h"
#include "series/rinfrn.h"
#include "state/store.h"
#include "series/trread.h"
#include "driver/rawstage.h"
#include "series/trrw.h"
#include "support/testing.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

constexpr int ninputs = 2000;
constexpr int ntrread = 60;  // inputs that go through the whole reading of a data file

struct Input {
  std::string code;  // "mr" "ir" "cr" "cd", or "dr" for the second compact parser
  std::string text;
  int transform;
};

std::string head_lines(const std::string& path, int n) {
  const std::string all = read_file(testing_support::data_path(path));
  std::size_t p = 0;
  for (int k = 0; k < n && p != std::string::npos; ++k) p = all.find('\n', p + 1);
  return all.substr(0, p == std::string::npos ? all.size() : p + 1);
}

// The whole compact blocks among the first n lines of a compact file.
std::string whole_blocks(const std::string& path, int n) {
  const std::string t = head_lines(path, n);
  const std::size_t tilde = t.rfind('~');
  return t.substr(0, t.rfind('\n', tilde) + 1);
}

std::string col80(std::string s, char c) {
  s.resize(79, ' ');
  return s + c;
}

std::vector<std::pair<std::string, std::string>> seeds() {
  const std::string block = col80("SDB01   a self-described block", '#') + "\n" +
                            "    5        1900  (5f6.2)  \n  1.23  2.34  3.45  4.56  5.67\n";
  return {
      {"mr", head_lines("ca533.rwl", 30)},
      {"mr", head_lines("che419.rwl", 30)},
      {"mr", head_lines("ausl050.rwl", 20) + block},
      {"ir", head_lines("Wirpipo.crn", 37)},
      {"ir", block + head_lines("Wirpipo.crn", 12)},
      {"cr", "title of a test file\nAAA   15031512\nAAA   15009990  09990  09990  01000  1 987  1 123  1   5  1"
             "   6  1   7  1   8  1\nAAA   1510  11  1  12  1  13  19990  09990  09990  09990  09990  09990  0\n"
             "BBB    -5  -1\nBBB    -109990  09990  09990  09990  09990  0   1  1   2  1   3  1   4  1   5  1\n"},
      {"cd", whole_blocks("efk-indices.cmp", 40)},
      {"dr", whole_blocks("efk-indices.cmp", 40) + "|BARID001       3    1850\n1.5, 2.5\n  3.25\n"},
  };
}

// One random change of the text.
void mutate(std::string& t, std::mt19937& g) {
  static const std::string chars = " 0123456789-+.#~=|@\t\r,eEx()fiFI9";
  std::uniform_int_distribution<int> what(0, 7);
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(g); };
  auto line_bounds = [&](std::size_t p, std::size_t& a, std::size_t& b) {
    a = t.rfind('\n', p == 0 ? 0 : p - 1);
    a = (a == std::string::npos || p == 0) ? 0 : a + 1;
    b = t.find('\n', p);
    if (b == std::string::npos) b = t.size();
  };
  switch (what(g)) {
    case 0:
    case 1:
      if (!t.empty()) t[pick(t.size())] = chars[pick(chars.size())];
      break;
    case 2:
      t.insert(pick(t.size() + 1), 1, chars[pick(chars.size())]);
      break;
    case 3:
      t.resize(pick(t.size() + 1));
      break;
    case 4: {  // a line twice, or a line gone
      if (t.empty()) break;
      std::size_t a, b;
      line_bounds(pick(t.size()), a, b);
      const std::string line = t.substr(a, b - a) + "\n";
      if (g() % 2) t.insert(a, line);
      else t.erase(a, std::min(t.size(), b + 1) - a);
      break;
    }
    case 5: {  // '#' in column 80 of a line
      if (t.empty()) break;
      std::size_t a, b;
      line_bounds(pick(t.size()), a, b);
      t.replace(a, b - a, col80(t.substr(a, b - a), '#'));
      break;
    }
    case 6: {  // a large or negative number over a field
      static const char* const nums[] = {"99999999", "-9999999", "  5001", "-999", "9990", "   0", "  -5", "999999"};
      const std::string n = nums[pick(8)];
      const std::size_t p = pick(t.size() + 1);
      t.replace(p, std::min(n.size(), t.size() - p), n);
      break;
    }
    default: {  // a random line
      std::string line;
      const std::size_t len = pick(100);
      for (std::size_t k = 0; k < len; ++k) line += chars[pick(chars.size())];
      const std::size_t p = t.find('\n', pick(t.size() + 1));
      t.insert(p == std::string::npos ? t.size() : p + 1, line + "\n");
    }
  }
}

std::vector<Input> inputs() {
  std::mt19937 g(23851);
  const auto seed = seeds();
  std::vector<Input> in;
  for (int k = 0; k < ninputs; ++k) {
    const auto& s = seed[k % seed.size()];
    Input i{s.first, s.second, int(g() % 3 == 0)};
    const int changes = 1 + int(g() % 6);
    for (int c = 0; c < changes; ++c) mutate(i.text, g);
    if (k < ntrread && i.code == "dr") i.code = "cd";
    in.push_back(std::move(i));
  }
  return in;
}

// Reads a file series by series with the reader of its code, as the reading of a data file does.
void read_series(const Input& in, const std::string& path) {
  kernel::uopen(series::ludata, path, kernel::Open::old);
  std::vector<float> x(5000);
  std::vector<int> cnt(5000);
  std::array<std::string, 3> hdr{std::string(85, ' '), std::string(85, ' '), std::string(85, ' ')};
  int ncall = 0;
  for (int k = 0; k < 2000; ++k) {
    std::string id(8, ' '), title(80, ' ');
    int first = 0, n = 0;
    if (in.code == "mr" || in.code == "ir") {
      if (in.code == "ir") id = "********";
      series::trrw(id, first, n, x.data(), cnt.data(), ncall, series::ludata, 0, in.code, title, "   ", 5000, hdr);
    } else if (in.code == "cr") {
      series::rinfrn(id, first, n, x.data(), cnt.data(), ncall, series::ludata, title, 5000);
    } else if (in.code == "cd") {
      series::cdf(id, x.data(), first, n, ncall, series::ludata, 5000, title);
    } else {
      series::datr(id, n, x.data(), first, series::ludata, 5000);
      if (n == 0) break;
    }
    if (in.code == "cd" || in.code == "dr" ? n < 0 : n < 1) break;
    if (n > 5000) break;  // the reading of a data file stops here
    int nmiss = 0;
    series::mia(x.data(), id, k + 1, cnt.data(), n, nmiss, first, in.transform, series::luout);
  }
  kernel::uclose(series::ludata);
}

void read_whole(const Input& in, const std::string& path) {
  const series::ReadMode mode{in.code, false, in.transform};
  std::array<std::string, 3> hdr{std::string(85, ' '), std::string(85, ' '), std::string(85, ' ')};
  kernel::uopen(series::ludata, path, kernel::Open::old);
  auto& s = series::store();
  static std::vector<float> work(5000), stats(1500 * 12);
  static std::vector<int> mask(5000);
  std::string title(85, ' ');
  float maxmean = 0;
  int ngaps = 0;
  driver::read_data(s, kernel::vec(work), kernel::vec(mask), mode, 2, hdr, title, maxmean,
                    {stats.data(), series::maxser, 12}, ngaps);
  kernel::uclose(series::ludata);
}

TEST(ReadersFuzz, RandomAndMutatedInputs) {
  const std::vector<Input> all = inputs();
  series::store();  // made once here, not again in every child
  TempDir dir;
  const std::string errs = dir.file("stderr");
  int* progress = static_cast<int*>(mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(progress, MAP_FAILED);
  // the report of every child goes nowhere (opened here once: making files afresh is slow)
  kernel::uopen(series::luout, "/dev/null", kernel::Open::old);
  int next = 0, stops = 0;
  std::size_t errsize = 0;
  while (next < ninputs) {
    *progress = next;
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int fd = open(errs.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(fd, 2);
      kernel::set_console(std::fopen("/dev/null", "r"), std::fopen("/dev/null", "w"));
      alarm(120);  // a hang ends the child with a signal
      for (int i = next; i < ninputs; ++i) {
        *progress = i;
        write_file(dir.file("data"), all[i].text);
        if (i < ntrread) read_whole(all[i], dir.file("data"));
        else read_series(all[i], dir.file("data"));
      }
      std::fflush(nullptr);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const int at = *progress;
    ASSERT_FALSE(WIFSIGNALED(status)) << "signal " << WTERMSIG(status) << " on input " << at << " (" << all[at].code
                                      << "):\n" << all[at].text;
    const std::string e = read_file(errs);
    ASSERT_TRUE(e.find("Sanitizer", errsize) == std::string::npos && e.find("runtime error", errsize) == std::string::npos)
        << "input " << at << " (" << all[at].code << "):\n" << all[at].text << "\n" << e.substr(errsize);
    errsize = e.size();
    if (WEXITSTATUS(status) == 0) break;
    ++stops;
    next = at + 1;
  }
  munmap(progress, sizeof(int));
  kernel::uclose(series::luout);
  EXPECT_GT(stops, 0) << "some inputs are faulty enough to stop the reading";
  EXPECT_LT(stops, ninputs);
}

}  // namespace
