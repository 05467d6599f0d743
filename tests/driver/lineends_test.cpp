// Line ends: a data file, its command log and the file names file written with
// CR LF, CR alone or CR CR LF give the same console text and the same output
// files, byte for byte, as the same files written with LF.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/testing.h"

using testing_support::data_path;
using testing_support::read_file;
using testing_support::read_lines;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::write_file;
namespace fs = std::filesystem;

namespace {

// The text with every line ended by `end` (the input may end its lines with LF or CR LF).
std::string with_line_ends(const std::string& text, const std::string& end) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n') out += end;
    else out += c;
  }
  return out;
}

// A command log for `name` of data type `datatype`, series saved in Tucson
// format, made from the log of an interactive run with the defaults.
std::string log_for(const std::string& default_log, const std::string& name, int datatype) {
  auto lines = read_lines(default_log);
  std::string head = "data file #  1  --  " + name;
  head.resize(60, ' ');
  lines[0] = head;
  lines[1][0] = static_cast<char>('0' + datatype);
  EXPECT_NE(lines[18].find("individual core series"), std::string::npos) << lines[18];
  lines[18][0] = '1';
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  return t;
}

// Every file a batch run writes in `dir`, by name, less its inputs.
std::map<std::string, std::string> outputs(const fs::path& dir, const std::string& data) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    if (n == data || n == "files.txt" || n == data + "_log") continue;
    m[n] = read_file(e.path().string());
  }
  return m;
}

}  // namespace

TEST(LineEnds, EveryLineEndGivesTheOutputsOfLf) {
  // the defaults' log, once
  TempDir t;
  fs::copy_file(data_path("co021.rwl"), t.path / "co021.rwl");
  write_file(t.file("files.txt"), "co021.rwl\n");
  ASSERT_EQ(run_korvel(t.path, "\nfiles.txt\ntitle\n\n\n\n\n").status, 0);
  const std::string default_log = t.file("co021.rwl_log");

  struct Case {
    const char* file;
    int datatype;
  };
  const std::vector<Case> cases = {{"co021.rwl", 1}, {"ca533.rwl", 1},      {"che419.rwl", 1},
                                   {"ausl050.rwl", 1}, {"Wirpipo.crn", 3}, {"efk-indices.cmp", 4}};
  const std::vector<std::pair<const char*, std::string>> ends = {
      {"CR LF", "\r\n"}, {"CR", "\r"}, {"CR CR LF", "\r\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string data = read_file(data_path(c.file));
    const std::string log = log_for(default_log, c.file, c.datatype);
    auto run = [&](const std::string& end, std::map<std::string, std::string>& files) {
      TempDir d;
      write_file(d.file(c.file), with_line_ends(data, end));
      write_file(d.file(std::string(c.file) + "_log"), with_line_ends(log, end));
      write_file(d.file("files.txt"), with_line_ends(std::string(c.file) + "\n", end));
      auto r = run_korvel(d.path, "\nfiles.txt\ntitle\ny\n\n\n\n");
      EXPECT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
      files = outputs(d.path, c.file);
      return r.out;
    };
    std::map<std::string, std::string> lf_files;
    const std::string lf_console = run("\n", lf_files);
    ASSERT_TRUE(lf_files.count(std::string(c.file) + "_raw"));
    EXPECT_EQ(lf_files[std::string(c.file) + "_raw"].find('\r'), std::string::npos);
    EXPECT_EQ(lf_files[std::string(c.file) + "_crns"].find('\r'), std::string::npos);
    for (const auto& [what, end] : ends) {
      SCOPED_TRACE(what);
      std::map<std::string, std::string> files;
      EXPECT_EQ(run(end, files), lf_console);
      ASSERT_EQ(files.size(), lf_files.size());
      for (const auto& [name, text] : lf_files) EXPECT_TRUE(files[name] == text) << name << " differs";
    }
  }
}
