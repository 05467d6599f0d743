// Saved plot pages through the real program: every [s]ave of a run leaves a
// file of its own.  A page whose name an earlier page of the run holds (the
// second detrending pass of a series, the same series identifier in the next
// data file of the folder) takes the name with _2 before the extension, the
// outlier page of a series and the varimax scores have names of their own.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "state/icommands.h"
#include "support/runlog.h"
#include "support/testing.h"

using testing_support::contains;
using testing_support::data_path;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
namespace fs = std::filesystem;

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t k = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++k;
  return k;
}

struct Conversation {
  int status = -1;
  std::string out;
  int saves = 0;
};

// Runs korvel in `dir` with `opening` on its input, then answers as the
// prompts come: [s]ave and then <c>ontinue at every plot menu, no at "change
// curve fit?", RETURN at "continue interactive detrending?" and at the end.
Conversation converse(const fs::path& dir, const std::string& opening) {
  Conversation c;
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return c;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(in[1]);
    close(out[0]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    execl(KORVEL_BINARY, KORVEL_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  signal(SIGPIPE, SIG_IGN);
  const auto say = [&](const std::string& s) { return write(in[1], s.data(), s.size()) == static_cast<ssize_t>(s.size()); };
  say(opening);
  bool saved = false;
  std::size_t answered = 0;
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 120000) <= 0) {  // no output for two minutes: a hang
      kill(pid, SIGKILL);
      c.out += "\n[no answer expected: killed]";
      break;
    }
    char buf[65536];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    c.out.append(buf, static_cast<std::size_t>(n));
    if (c.out.size() == answered) continue;
    const std::string line = c.out.substr(c.out.rfind('\n', c.out.size() - 2) + 1);
    std::string answer;
    if (ends_with(c.out, "enter option number > ")) {
      answer = saved ? "c\n" : "s\n";
      c.saves += saved ? 0 : 1;
      saved = !saved;
    } else if (ends_with(c.out, "==> ") && line.find("continue interactive detrending?") != std::string::npos) {
      answer = "\n";  // (the answers are not echoed: this prompt follows the last on its line)
    } else if (ends_with(c.out, "==> ") && line.find("change curve fit?") != std::string::npos) {
      answer = "n\n";
    } else if (ends_with(c.out, "hit return to quit\n")) {
      answer = "\n";
    } else {
      continue;
    }
    answered = c.out.size();
    say(answer);
  }
  close(in[1]);
  close(out[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  c.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return c;
}

// The saved pages of a folder by name.
std::set<std::string> pages(const fs::path& dir) {
  std::set<std::string> s;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string f = e.path().filename().string();
    if (ends_with(f, ".plts") || ends_with(f, ".PLTS")) s.insert(f);
  }
  return s;
}

// The series identifiers of a Tucson file as the pages name them (trimmed).
std::set<std::string> idents(const std::string& path) {
  std::set<std::string> s;
  for (const auto& l : testing_support::read_lines(path)) {
    if (l.size() < 12) continue;
    const std::string year = l.substr(8, 4);
    if (year.find_first_not_of(" -0123456789") != std::string::npos || !std::isdigit(static_cast<unsigned char>(year[3])))
      continue;  // a header line
    std::string id = l.substr(0, 8);
    while (!id.empty() && id.back() == ' ') id.pop_back();
    s.insert(id);
  }
  return s;
}

void expect_one_page_each(const fs::path& dir, const std::set<std::string>& names) {
  for (const auto& f : names) {
    const std::string ps = read_file((dir / f).string());
    EXPECT_EQ(ps.rfind("%!PS", 0), 0u) << f;
    EXPECT_EQ(count(ps, "%%Page:"), 1u) << f;
  }
}

}  // namespace

// Curve plots of both detrending passes, autoregressive outlier plots,
// principal components with all summary plots and the running rbar plots:
// one file per save.
TEST(SaveNamesRun, EverySaveOfAPlotsOnRunLeavesAFileOfItsOwn) {
  TempDir d;
  const std::string name = "co021.rwl";
  fs::copy_file(data_path(name), d.path / name);
  write_file(d.file("files.txt"), name + "\n");
  write_file(d.file(name + "_log"),
             testing_support::log_text(name, {{options::det1, 1}, {options::det1plot, 1}, {options::det2, 6},
                                              {options::det2plot, 1}, {options::armethod, 3}, {options::arplot, 1},
                                              {options::cpfirst, 1700}, {options::cplast, 1950},
                                              {options::sumplots, 3}, {options::rbarwin, 50},
                                              {options::rbarlap, 25}, {options::rbarplot, 1}}));
  const Conversation c = converse(d.path, "\nfiles.txt\ntitle\ny\n");
  ASSERT_EQ(c.status, 0) << c.out.substr(c.out.size() > 3000 ? c.out.size() - 3000 : 0);
  const auto saved = pages(d.path);
  EXPECT_EQ(saved.size(), static_cast<std::size_t>(c.saves));
  EXPECT_EQ(count(c.out, "plot options menu"), 2u * static_cast<std::size_t>(c.saves));
  expect_one_page_each(d.path, saved);
  // each series: its curve pages of the two passes and its outlier page
  const auto ids = idents(d.file(name));
  ASSERT_GT(ids.size(), 10u);
  for (const auto& id : ids) {
    EXPECT_TRUE(saved.count(id + "_raw-ind.plts")) << id;
    EXPECT_TRUE(saved.count(id + "_raw-ind_2.plts")) << id;
    EXPECT_TRUE(saved.count(id + "_ar_outs.plts")) << id;
    EXPECT_TRUE(contains(read_file(d.file(id + "_raw-ind_2.plts")), "2nd detrending")) << id;
    EXPECT_TRUE(contains(read_file(d.file(id + "_ar_outs.plts")), "autoregressive outliers")) << id;
  }
  EXPECT_EQ(count(c.out, " holds an earlier page of the run"), ids.size());
  // the scores of the principal components and of the varimax factors
  for (const char* f : {"co021_raw data.plts", "co021_raw data vfs.plts", "co021_res data.plts",
                        "co021_res data vfs.plts", "co021_raw pcs.plts", "co021_raw vfs.plts"})
    EXPECT_TRUE(saved.count(f)) << f;
  EXPECT_TRUE(contains(read_file(d.file("co021_raw data vfs.plts")), "varimax scores"));
  EXPECT_TRUE(contains(read_file(d.file("co021_raw data.plts")), "pc scores"));
}

// Two data files of one folder with the same series: the pages of the second
// file take numbered names; nothing of the first is replaced.
TEST(SaveNamesRun, TwoDataFilesOfOneFolderShareSeriesIdentifiers) {
  TempDir d;
  fs::copy_file(data_path("che419.rwl"), d.path / "a.rwl");
  fs::copy_file(data_path("che419.rwl"), d.path / "b.rwl");
  write_file(d.file("files.txt"), "a.rwl\nb.rwl\n");
  for (const char* f : {"a.rwl", "b.rwl"})
    write_file(d.file(std::string(f) + "_log"),
               testing_support::log_text(f, {{options::transform, 1}, {options::transplot, 1}}));
  const Conversation c = converse(d.path, "\nfiles.txt\ntitle\ny\n");
  ASSERT_EQ(c.status, 0) << c.out.substr(c.out.size() > 3000 ? c.out.size() - 3000 : 0);
  const auto saved = pages(d.path);
  EXPECT_EQ(saved.size(), static_cast<std::size_t>(c.saves));
  expect_one_page_each(d.path, saved);
  const auto ids = idents(d.file("a.rwl"));
  ASSERT_GT(ids.size(), 10u);
  for (const auto& id : ids) {
    EXPECT_TRUE(saved.count(id + "_raw-trn.plts")) << id;
    EXPECT_TRUE(saved.count(id + "_raw-trn_2.plts")) << id;
  }
  EXPECT_TRUE(saved.count("a.rwl_TRN_DATA.PLTS"));
  EXPECT_TRUE(saved.count("b.rwl_TRN_DATA.PLTS"));
}
