// The raw chronology through the real program on every ring-width file of the
// shared data: the year table's raw column against means computed here from
// the Tucson file itself, the depth against the series covering each year,
// and the chronology and error files as Tucson index records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/runfiles.h"
#include "support/testing.h"

using testing_support::contains;
using testing_support::data_path;
using testing_support::read_file;
using testing_support::read_lines;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::write_file;
namespace fs = std::filesystem;

namespace {

// ---- the ring-width file, read here as the Tucson rules say ----

struct Ser {
  int first = 0;
  std::vector<double> v;
  std::vector<bool> missing;
  int last() const { return first + static_cast<int>(v.size()) - 1; }
};

using runfiles::int_field;

int place(int year) { return ((year % 10) + 10) % 10; }

std::vector<Ser> read_rwl(const std::string& path) {
  std::vector<Ser> out;
  Ser cur;
  bool open = false;
  for (std::string line : read_lines(path)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.resize(80, ' ');
    if (line.substr(8, 4) == "    ") continue;
    long year = 0;
    std::vector<long> vals(10);
    bool ok = int_field(line.substr(8, 4), year);
    for (int s = 0; s < 10 && ok; ++s) ok = int_field(line.substr(12 + 6 * s, 6), vals[s]);
    if (!ok) continue;  // a text line
    int count = 10;
    if (!open) {
      cur = Ser{};
      cur.first = static_cast<int>(year);
      count = 10 - place(cur.first);
      open = true;
    }
    for (int s = 0; s < count && open; ++s) {
      if (vals[s] == -9999) {  // thousandths
        for (double& x : cur.v) x /= 10;
        open = false;
      } else if (vals[s] == 999) {
        open = false;
      } else {
        cur.v.push_back(static_cast<double>(vals[s]) / 100.0);
      }
    }
    if (!open) out.push_back(cur);
  }
  // missing values: negative values, and runs of five or more equal positive values
  for (Ser& s : out) {
    const std::size_t n = s.v.size();
    s.missing.assign(n, false);
    for (std::size_t i = 0; i < n; ++i) {
      if (s.v[i] < 0) s.missing[i] = true;
      if (s.v[i] <= 0 || (i > 0 && s.v[i - 1] == s.v[i])) continue;
      std::size_t k = i;
      while (k + 1 < n && s.v[k + 1] == s.v[i]) ++k;
      if (k - i >= 4)
        for (std::size_t m = i; m <= k; ++m) s.missing[m] = true;
    }
  }
  return out;
}

using runfiles::arithmetic;
using runfiles::biweight;
using runfiles::median;

// ---- the program's files ----

// The command log of `name` with the default options and `meanchron`.
std::string log_text(const std::string& name, int meanchron, int bootstrap = 0, int bootspl = 0) {
  return testing_support::log_text(name, {{options::meanchron, meanchron}, {options::bootstrap, bootstrap},
                                          {options::bootspl, bootspl}});
}

struct Row {
  int year;
  double num, seg, age, raw;
};

std::vector<Row> read_tabs(const std::string& path, std::string& header) {
  std::vector<Row> rows;
  auto lines = read_lines(path);
  if (lines.empty()) return rows;
  header = lines[0];
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // fixed columns: a blank, the year in 6, TAB, num in 5 (no decimals), then
    // TAB and 8 columns with 3 decimals for each further field
    const std::string& l = lines[i];
    EXPECT_EQ(l.size(), 67u) << l;
    EXPECT_EQ(l[0], ' ');
    EXPECT_EQ(l[7], '\t');
    EXPECT_EQ(l[12], '.') << l;
    for (std::size_t t = 13; t < l.size(); t += 9) {
      EXPECT_EQ(l[t], '\t') << l;
      EXPECT_EQ(l[t + 5], '.') << l;
    }
    std::vector<std::string> f;
    std::stringstream ss(lines[i]);
    std::string cell;
    while (std::getline(ss, cell, '\t')) f.push_back(cell);
    EXPECT_GE(f.size(), 8u) << lines[i];
    if (f.size() < 8) continue;
    rows.push_back({std::stoi(f[0]), std::stod(f[1]), std::stod(f[2]), std::stod(f[3]), std::stod(f[4])});
  }
  return rows;
}

// One value slot of an index record.
struct Slot {
  int value, count;
};

// A chronology record: a year and ten value-count pairs; any other line of a
// chronology file is a header line.
bool parse_record(const std::string& line, long& year, std::vector<long>& v, std::vector<long>& c) {
  if (line.size() < 80) return false;
  bool record = int_field(line.substr(6, 4), year);
  for (int s = 0; s < 10 && record; ++s)
    record = int_field(line.substr(10 + 7 * s, 4), v[s]) && int_field(line.substr(14 + 7 * s, 3), c[s]);
  return record;
}

// Parses the chronology records with `tag` of a "_crns"/"_errs" file that
// follow the header lines carrying `label` into year -> slot, checking the
// layout of every record and the fillers around the values; `headers` counts
// the header lines carrying `label`.
std::map<int, Slot> read_records(const std::string& path, const std::string& tag, const std::string& id,
                                 const std::string& label, int& headers) {
  std::map<int, Slot> out;
  headers = 0;
  bool seen_last = false;  // a filler after the last value has been seen
  bool inblock = false;    // the lines follow header lines with the label
  for (const std::string& line : read_lines(path)) {
    EXPECT_EQ(line.size(), 85u) << line;
    if (line.size() != 85) continue;
    long year = 0;
    std::vector<long> v(10), c(10);
    if (!parse_record(line, year, v, c)) {
      inblock = line.substr(80) == label;
      if (inblock) ++headers;
      continue;
    }
    // only the records of the chronology whose header lines carry the label
    if (!inblock || line.substr(82, 3) != tag) continue;
    EXPECT_EQ(line.substr(0, 6), id);
    EXPECT_EQ(line.substr(80, 2), "  ");
    const int start = static_cast<int>(year) - place(static_cast<int>(year));
    for (int s = 0; s < 10; ++s) {
      if (v[s] == 9990) {
        EXPECT_EQ(c[s], 0) << line;
        if (!out.empty()) seen_last = true;
        continue;
      }
      EXPECT_FALSE(seen_last) << "a value after the fillers: " << line;
      EXPECT_LT(start + s, 10000);
      out[start + s] = {static_cast<int>(v[s]), static_cast<int>(c[s])};
    }
  }
  EXPECT_TRUE(seen_last) << path << ": no filler follows the last value";
  return out;
}

struct Case {
  const char* file;
  int meanchron;
};

class RawChronology : public testing::TestWithParam<Case> {};

TEST_P(RawChronology, YearTableAndChronologyFilesMatchTheSeries) {
  const Case c = GetParam();
  const std::string name = c.file;
  TempDir d;
  fs::copy_file(data_path(name), d.path / name);
  write_file(d.file("files.txt"), name + "\n");
  write_file(d.file(name + "_log"), log_text(name, c.meanchron));
  auto r = run_korvel(d.path, "\nfiles.txt\ntitle\ny\n\n");  // batch mode from the log file
  ASSERT_EQ(r.status, 0) << r.out;

  const std::vector<Ser> ser = read_rwl(data_path(name));
  ASSERT_FALSE(ser.empty());
  int first = 99999, last = -99999;
  for (const Ser& s : ser) {
    first = std::min(first, s.first);
    last = std::max(last, s.last());
  }

  std::string header;
  const std::vector<Row> rows = read_tabs(d.file(name + "_tabs"), header);
  EXPECT_EQ(header, "year\tnum\tseg\tage\traw\tstd\tres\tkvl");
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(last - first + 1));

  int compared = 0;
  for (const Row& row : rows) {
    std::vector<double> vals;
    bool gap = false;
    double seg = 0, age = 0;
    for (const Ser& s : ser) {
      if (row.year < s.first || row.year > s.last()) continue;
      const auto k = static_cast<std::size_t>(row.year - s.first);
      vals.push_back(s.v[k]);
      gap = gap || s.missing[k];
      seg += static_cast<double>(s.v.size());
      age += row.year - s.first + 1;
    }
    // every gap is filled, so every series covering the year counts
    ASSERT_EQ(row.num, static_cast<double>(vals.size())) << name << " " << row.year;
    if (vals.empty()) {
      EXPECT_EQ(row.raw, 0.0) << row.year;
      continue;
    }
    const double n = static_cast<double>(vals.size());
    EXPECT_NEAR(row.seg, seg / n, 0.0005 + 1e-4) << row.year;
    EXPECT_NEAR(row.age, age / n, 0.0005 + 1e-4) << row.year;
    if (gap) continue;  // its value is what gap filling put there
    const double want = c.meanchron == 1 ? arithmetic(vals) : c.meanchron == 2 ? biweight(vals) : median(vals);
    // printed with 3 decimals from single precision
    EXPECT_NEAR(row.raw, want, 0.0005 + 2e-5) << name << " " << row.year << " n=" << vals.size();
    ++compared;
  }
  EXPECT_GT(compared, (last - first + 1) / 4) << "too few years without gaps to compare";

  // "_crns": the raw chronology as index records, value / 1000 = the table
  const std::string id = (name + "      ").substr(0, 6);
  int headers = 0;
  auto crn = read_records(d.file(name + "_crns"), "raw", id, "  raw", headers);
  EXPECT_EQ(headers, 3);
  ASSERT_EQ(crn.size(), rows.size());
  for (const Row& row : rows) {
    ASSERT_TRUE(crn.count(row.year)) << row.year;
    EXPECT_NEAR(crn[row.year].value / 1000.0, row.raw, 0.001 + 1e-9) << row.year;
    EXPECT_EQ(crn[row.year].count, static_cast<int>(row.num)) << row.year;
  }
  // the first line starts at the first year, which stands in its decade's slot
  auto lines = read_lines(d.file(name + "_crns"));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3].substr(6, 4), (std::string(4, ' ') + std::to_string(first)).substr(std::to_string(first).size()));
  for (int s = 0; s < place(first); ++s) EXPECT_EQ(lines[3].substr(10 + 7 * s, 7), "9990  0");

  auto err = read_records(d.file(name + "_errs"), "err", id, "  raw", headers);
  EXPECT_EQ(headers, 3);
  ASSERT_EQ(err.size(), rows.size());
  for (const Row& row : rows) {
    EXPECT_EQ(err[row.year].count, static_cast<int>(row.num));
    EXPECT_GE(err[row.year].value, 0);
    if (row.num <= 1) {
      EXPECT_EQ(err[row.year].value, 0);  // one series: no error
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SharedData, RawChronology,
                         testing::Values(Case{"ca533.rwl", 1}, Case{"ca533.rwl", 2}, Case{"ca533.rwl", -50},
                                         Case{"co021.rwl", 1}, Case{"co021.rwl", 2}, Case{"co021.rwl", -50},
                                         Case{"che419.rwl", 1}, Case{"che419.rwl", 2}, Case{"che419.rwl", -50},
                                         Case{"ausl050.rwl", 1}, Case{"ausl050.rwl", 2},
                                         Case{"ausl050.rwl", -50}),
                         [](const testing::TestParamInfo<Case>& i) {
                           std::string n = i.param.file;
                           n = n.substr(0, n.find('.'));
                           return n + "_" + (i.param.meanchron < 0 ? "q" + std::to_string(-i.param.meanchron)
                                                                  : std::to_string(i.param.meanchron));
                         });

}  // namespace

namespace {

// The lines of a chronology or error file that belong to raw chronologies:
// each block of three header lines labelled "  raw" and the records after it.
std::string raw_lines(const std::string& path) {
  std::string out;
  bool raw = false;
  long year;
  std::vector<long> v(10), c(10);
  for (const auto& l : read_lines(path)) {
    if (!parse_record(l, year, v, c)) raw = l.size() == 85 && l.substr(80) == "  raw";
    if (raw) out += l + "\n";
  }
  return out;
}

}  // namespace

TEST(RawChronologyFiles, RunFilesCollectTheChronologiesOfEveryDataFile) {
  TempDir d;
  for (const char* f : {"co021.rwl", "che419.rwl"}) fs::copy_file(data_path(f), d.path / f);
  write_file(d.file("files.txt"), "co021.rwl\nche419.rwl\n");
  // interactive, default options: run, names, title, not batch, same commands,
  // the menu accepted, continue, and RETURN at the end
  auto r = run_korvel(d.path, "\nfiles.txt\ntitle\n\n\n\n\n\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "\n calculate the robust raw data chronology\n"));
  const std::string a = raw_lines(d.file("co021.rwl_crns")), b = raw_lines(d.file("che419.rwl_crns"));
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(read_file(d.file("crns.raw")), a + b);
  EXPECT_EQ(read_file(d.file("crns.raw_err")),
            raw_lines(d.file("co021.rwl_errs")) + raw_lines(d.file("che419.rwl_errs")));
  // the header lines: the data file's own (completed) lines with the label
  auto lines = read_lines(d.file("che419.rwl_crns"));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 20), "RCS03   1 Simplon RC");
  EXPECT_EQ(lines[0].substr(80), "  raw");
  EXPECT_EQ(read_lines(d.file("che419.rwl_errs"))[2], lines[2]);
  const std::string out = read_file(d.file("co021.rwl_out"));
  EXPECT_TRUE(contains(out, "\n |======================== raw data chronology statistics ======================|\n"));
  EXPECT_TRUE(contains(out, "\n |================ as quimby would say, \"this is the end\" ================|\n"));
}

TEST(RawChronologyFiles, NoMeanChronologyLeavesTheFilesEmpty) {
  TempDir d;
  fs::copy_file(data_path("co021.rwl"), d.path / "co021.rwl");
  write_file(d.file("files.txt"), "co021.rwl\n");
  write_file(d.file("co021.rwl_log"), log_text("co021.rwl", 0));
  auto r = run_korvel(d.path, "\nfiles.txt\ntitle\ny\n\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(contains(r.out, "calculate the"));
  for (const char* s : {"_tabs", "_crns", "_errs"}) {
    ASSERT_TRUE(fs::exists(d.file(std::string("co021.rwl") + s))) << s;
    EXPECT_EQ(read_file(d.file(std::string("co021.rwl") + s)), "") << s;
  }
  const std::string out = read_file(d.file("co021.rwl_out"));
  EXPECT_FALSE(contains(out, "chronology statistics"));
  EXPECT_TRUE(contains(out, "\n |================ as quimby would say, \"this is the end\" ================|\n"));
}

TEST(RawChronologyFiles, BootstrapLimitsFile) {
  TempDir d;
  fs::copy_file(data_path("co021.rwl"), d.path / "co021.rwl");
  write_file(d.file("files.txt"), "co021.rwl\n");
  write_file(d.file("co021.rwl_log"), log_text("co021.rwl", 1, 1, 20));
  auto r = run_korvel(d.path, "\nfiles.txt\ntitle\ny\n\n");
  ASSERT_EQ(r.status, 0) << r.out;
  std::string header;
  const std::vector<Row> rows = read_tabs(d.file("co021.rwl_tabs"), header);
  auto lines = read_lines(d.file("co021.rwl_raw_95%cl"));
  ASSERT_EQ(lines.size(), rows.size() + 1);
  EXPECT_EQ(lines[0], "  year    nc     raw    2.5%   97.5%   20spl    2.5%   97.5%");  // 20 in columns 40-41
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& l = lines[i + 1];
    ASSERT_EQ(l.size(), 60u) << l;
    EXPECT_EQ(std::stoi(l.substr(0, 6)), rows[i].year);
    EXPECT_EQ(std::stoi(l.substr(6, 6)), static_cast<int>(rows[i].num));
    const double raw = std::stod(l.substr(12, 8)), lo = std::stod(l.substr(20, 8)), hi = std::stod(l.substr(28, 8));
    EXPECT_NEAR(raw, rows[i].raw, 1e-9) << l;
    EXPECT_LE(lo, raw + 1e-9) << l;
    EXPECT_GE(hi, raw - 1e-9) << l;
    if (rows[i].num < 6) {  // no resampling: the mean is both limits
      EXPECT_EQ(l.substr(12, 8), l.substr(20, 8)) << l;
      EXPECT_EQ(l.substr(12, 8), l.substr(28, 8)) << l;
    }
  }
}
