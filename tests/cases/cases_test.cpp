// Whole command-line runs kept as cases: each folder tests/cases/<name>/
// holds one run of the real program and everything it must leave, compared
// byte for byte.
//
//   answers        the lines typed at the console (may be empty)
//   status         the exit status (one number; 0 when the file is absent)
//   data           optional: files of tests/data to copy in, one a line,
//                  "name" or "name as copy-name"
//   in/            optional: files copied into the working folder as they are
//                  (the file names file, a command log, a detail file ...)
//   expect/console the whole standard output
//   expect/stderr  the whole standard error (empty when absent)
//   expect/<file>  every file the run leaves in the working folder besides
//                  the inputs: the folder after the run must hold exactly the
//                  inputs and these files, an input that is also expected must
//                  read as expected, and every other input must be left
//                  unchanged
//   README         for people only: what the case pins and what was checked
//                  by hand when it was recorded
//   mask           optional: "<file> <pattern>" a line; what the pattern
//                  (ECMAScript) matches in the named output ("console" for
//                  standard output) is replaced by "<masked>" before the
//                  comparison.  The program prints no date or path, so no
//                  case needs one today.
//
// The run happens in a fresh temporary folder.  A new case's expected files
// are written once by running with KORVEL_CASES_RECORD=<name> set, and then
// read by a person before they are committed; a failing case is never
// recorded again without knowing why it differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "support/testing.h"

using testing_support::data_path;
using testing_support::read_file;
using testing_support::run_korvel;
using testing_support::source_path;
using testing_support::TempDir;
using testing_support::write_file;
namespace fs = std::filesystem;

namespace {

const fs::path& cases_root() {
  static const fs::path root = source_path("tests/cases");
  return root;
}

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(cases_root()))
    if (e.is_directory()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> lines_of(const fs::path& p) {
  std::vector<std::string> out;
  if (!fs::exists(p)) return out;
  std::istringstream s(read_file(p.string()));
  for (std::string l; std::getline(s, l);)
    if (!l.empty()) out.push_back(l);
  return out;
}

// The files directly in a folder, by name, with their contents.
std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().filename().string()] = read_file(e.path().string());
  return out;
}

std::string masked(std::string text, const std::string& name, const std::vector<std::string>& masks) {
  for (const auto& m : masks) {
    const auto sp = m.find(' ');
    if (sp == std::string::npos || m.substr(0, sp) != name) continue;
    text = std::regex_replace(text, std::regex(m.substr(sp + 1)), "<masked>");
  }
  return text;
}

// The first line where two texts part, for a short failure message.
std::string first_difference(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool ha = static_cast<bool>(std::getline(a, la));
    const bool hb = static_cast<bool>(std::getline(b, lb));
    if (!ha && !hb) return "the texts differ only in their last line end";
    if (!ha || !hb || la != lb)
      return "line " + std::to_string(n) + ":\n  expected: " + (ha ? "\"" + la + "\"" : "(end)") +
             "\n  actual:   " + (hb ? "\"" + lb + "\"" : "(end)");
  }
}

class Case : public ::testing::TestWithParam<std::string> {};

TEST_P(Case, WholeRunMatchesItsTranscript) {
  const fs::path dir = cases_root() / GetParam();
  const std::string answers = fs::exists(dir / "answers") ? read_file((dir / "answers").string()) : "";
  const auto status_lines = lines_of(dir / "status");
  const int status = status_lines.empty() ? 0 : std::stoi(status_lines[0]);
  const auto masks = lines_of(dir / "mask");

  TempDir t;
  std::map<std::string, std::string> inputs = files_in(dir / "in");
  for (const auto& l : lines_of(dir / "data")) {
    const auto as = l.find(" as ");
    const std::string from = as == std::string::npos ? l : l.substr(0, as);
    inputs[as == std::string::npos ? l : l.substr(as + 4)] = read_file(data_path(from));
  }
  for (const auto& [name, text] : inputs) write_file(t.file(name), text);

  const auto r = run_korvel(t.path, answers, 60);

  const bool record = [&] {
    const char* only = std::getenv("KORVEL_CASES_RECORD");
    return only && GetParam() == only;
  }();
  auto after = files_in(t.path);
  after["console"] = masked(r.out, "console", masks);
  if (!r.err.empty() || fs::exists(dir / "expect" / "stderr")) after["stderr"] = r.err;
  for (auto it = after.begin(); it != after.end();) {
    const auto in = inputs.find(it->first);
    if (in != inputs.end() && in->second == it->second && !fs::exists(dir / "expect" / it->first))
      it = after.erase(it);  // an input left as it was
    else {
      it->second = masked(it->second, it->first, masks);
      ++it;
    }
  }
  if (record) {
    fs::remove_all(dir / "expect");
    fs::create_directories(dir / "expect");
    for (const auto& [name, text] : after) write_file((dir / "expect" / name).string(), text);
    write_file((dir / "status").string(), std::to_string(r.status) + "\n");
    GTEST_SKIP() << "recorded " << GetParam();
  }

  EXPECT_EQ(r.status, status) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
  const auto expected = files_in(dir / "expect");
  ASSERT_TRUE(expected.count("console")) << "no expect/console";
  for (const auto& [name, text] : expected) {
    const auto got = after.find(name);
    if (got == after.end()) {
      ADD_FAILURE() << name << ": expected but not left by the run (or an input left unchanged)";
      continue;
    }
    EXPECT_TRUE(got->second == text) << name << " differs at " << first_difference(text, got->second);
  }
  for (const auto& [name, text] : after)
    if (!expected.count(name)) ADD_FAILURE() << name << ": left by the run but not expected (or an input changed)";
  for (const auto& [name, text] : inputs)
    if (!fs::exists(t.path / name)) ADD_FAILURE() << name << ": an input removed by the run";
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string n = info.param;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Cases, Case, ::testing::ValuesIn(case_names()), test_name);

// A batch rerun starts from the command logs and detail files that an
// interactive case leaves, and the report of each data file is that case's
// report with the line naming the detail file it read (and, for regional
// curves, the pith offsets taken from the detail file instead of the pith
// offset file); its other files are the same, bootstrap limits included, and
// the detail files it writes again are its inputs unchanged.
struct Rerun {
  const char* run;
  const char* rerun;
  std::vector<std::pair<std::string, std::string>> report;  // rerun's text -> run's text, besides the detail line
};

void PrintTo(const Rerun& r, std::ostream* os) { *os << r.run << " -> " << r.rerun; }

std::string detail_line(const std::string& name) {
  std::string l = " batch detail file processed:     " + name + "_detail";
  l.resize(74, ' ');
  return l + "\n\n";
}

class CaseRerun : public ::testing::TestWithParam<Rerun> {};

TEST_P(CaseRerun, RepeatsTheInteractiveRun) {
  const Rerun& c = GetParam();
  const fs::path run = cases_root() / c.run / "expect", rerun = cases_root() / c.rerun;
  for (const auto& e : fs::directory_iterator(rerun / "in")) {
    const std::string f = e.path().filename().string();
    if (f != "files.txt") {
      EXPECT_EQ(read_file(e.path().string()), read_file((run / f).string())) << f;
    }
  }
  for (const auto& e : fs::directory_iterator(run)) {
    const std::string f = e.path().filename().string();
    if (f == "console" || f.ends_with("_log") || f.ends_with("_detail") || f.ends_with("_out")) continue;
    EXPECT_EQ(read_file((rerun / "expect" / f).string()), read_file(e.path().string())) << f;
  }
  for (const auto& name : lines_of(rerun / "data")) {
    std::string out = read_file((rerun / "expect" / (name + "_out")).string());
    auto replace = [&](const std::string& from, const std::string& to) {
      const auto at = out.find(from);
      ASSERT_NE(at, std::string::npos) << name << ": " << from;
      out.replace(at, from.size(), to);
    };
    replace(detail_line(name), "");
    for (const auto& [from, to] : c.report) replace(from, to);
    EXPECT_EQ(out, read_file((run / (name + "_out")).string())) << name;
  }
}

std::string rerun_name(const ::testing::TestParamInfo<Rerun>& info) { return info.param.rerun; }

INSTANTIATE_TEST_SUITE_P(
    Cases, CaseRerun,
    ::testing::Values(Rerun{"default_co021", "batch_rerun_co021", {}},
                      Rerun{"two_files_same_commands", "two_files_batch_rerun", {}},
                      Rerun{"rcs_pith_file_arith_bootstrap",
                            "rcs_batch_rerun_pith_from_detail",
                            {{"                rcs pith offset data read in from batch detail file",
                              "         rcs pith offset file processed:  pith.txt                      "}}}),
    rerun_name);

}  // namespace
