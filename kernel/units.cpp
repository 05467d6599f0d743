// units: numbered files over stdio streams.
#include "kernel/units.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "kernel/console.h"

namespace kernel {

ReadStatus read_from(const std::function<ReadStatus(std::string&)>& next, const Layout& layout,
                     std::span<const Ref> refs);

namespace {

struct UnitFile {
  std::FILE* f = nullptr;
  std::string name;
  bool writing = false;           // last operation was a write
  std::vector<long> line_starts;  // offsets of the lines read, for stepping back
};

std::map<int, UnitFile>& table() {
  static std::map<int, UnitFile> t;
  return t;
}

std::FILE* console_in_file = nullptr;
std::FILE* console_out_file = nullptr;

std::FILE* cin_file() { return console_in_file ? console_in_file : stdin; }
std::FILE* cout_file() { return console_out_file ? console_out_file : stdout; }

[[noreturn]] void unit_failure(const char* what, int unit) {
  std::string msg = std::string(" *** ") + what + " on unit " + std::to_string(unit);
  auto it = table().find(unit);
  if (it != table().end() && !it->second.name.empty()) msg += " (" + it->second.name + ")";
  stop_after_pause(msg, exit_file);
}

UnitFile* find(int unit) {
  auto it = table().find(unit);
  return it == table().end() ? nullptr : &it->second;
}

bool exists(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0;
}

// Blank lines still owed by a run of CRs read from a stream that cannot seek.
std::map<std::FILE*, int>& owed_blank_lines() {
  static std::map<std::FILE*, int> m;
  return m;
}

// Reads one line from a stream; false at end of file before any character.
// A line ends at an LF, at a run of CRs followed by an LF (CR LF, CR CR LF),
// or at a CR not followed by an LF (a file written with CR alone): data files
// come with all three, and no line end ever stays in the line.
bool get_line(std::FILE* f, std::string& line, bool& error) {
  line.clear();
  error = false;
  auto owed = owed_blank_lines().find(f);
  if (owed != owed_blank_lines().end()) {
    if (--owed->second == 0) owed_blank_lines().erase(owed);
    return true;
  }
  int c;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (c == '\r') {
      long after_first = std::ftell(f);
      int run = 1;
      while ((c = std::fgetc(f)) == '\r') ++run;
      if (c == '\n') break;  // CR ... CR LF: one line end
      // every CR of the run ends a line of its own; read again after the first
      if (c != EOF) std::ungetc(c, f);
      if (run > 1 && (after_first < 0 || std::fseek(f, after_first, SEEK_SET) != 0))
        owed_blank_lines()[f] = run - 1;
      c = '\r';
      break;
    }
    line += static_cast<char>(c);
  }
  if (c == EOF && std::ferror(f)) {
    error = true;
    std::clearerr(f);
    return false;
  }
  return any;
}

void to_write(UnitFile& u) {
  if (!u.writing) {
    std::fseek(u.f, 0, SEEK_CUR);
    u.writing = true;
  }
}
void to_read(UnitFile& u) {
  if (u.writing) {
    std::fflush(u.f);
    std::fseek(u.f, 0, SEEK_CUR);
    u.writing = false;
  }
}

}  // namespace

void set_console(std::FILE* in, std::FILE* out) {
  console_in_file = in;
  console_out_file = out;
}

bool uopen(int unit, std::string_view name_in, Open how) {
  uclose(unit);
  std::string name(name_in);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return false;
  std::FILE* f = nullptr;
  switch (how) {
    case Open::old:
      if (!exists(name)) return false;
      f = std::fopen(name.c_str(), "r+");
      if (!f) f = std::fopen(name.c_str(), "r");
      break;
    case Open::new_:
      if (exists(name)) return false;
      f = std::fopen(name.c_str(), "w+");
      break;
    case Open::unknown:
      f = exists(name) ? std::fopen(name.c_str(), "r+") : std::fopen(name.c_str(), "w+");
      break;
    case Open::fresh:
      // made fresh: create, delete and create again, so nothing of an older
      // file of that name survives
      f = std::fopen(name.c_str(), "w");
      if (f) {
        std::fclose(f);
        std::remove(name.c_str());
      }
      f = std::fopen(name.c_str(), "w+");
      break;
    case Open::append:
      f = std::fopen(name.c_str(), "a+");
      break;
  }
  if (!f) return false;
  UnitFile u;
  u.f = f;
  u.name = name;
  table()[unit] = std::move(u);
  return true;
}

void uclose(int unit, bool remove) {
  UnitFile* u = find(unit);
  if (!u) return;
  owed_blank_lines().erase(u->f);
  std::fclose(u->f);
  if (remove) std::remove(u->name.c_str());
  table().erase(unit);
}

bool uisopen(int unit) { return find(unit) != nullptr; }

std::string uname(int unit) {
  UnitFile* u = find(unit);
  return u ? u->name : std::string();
}

void urewind(int unit) {
  UnitFile* u = find(unit);
  if (!u) return;
  std::fflush(u->f);
  std::rewind(u->f);
  u->writing = false;
  u->line_starts.clear();
}

void ubackspace(int unit) {
  UnitFile* u = find(unit);
  if (!u || u->line_starts.empty()) return;
  to_read(*u);
  std::fseek(u->f, u->line_starts.back(), SEEK_SET);
  u->line_starts.pop_back();
}

ReadStatus uread_line(int unit, std::string& line) {
  std::FILE* f = nullptr;
  UnitFile* u = nullptr;
  if (unit == console_in) {
    std::fflush(cout_file());
    f = cin_file();
  } else {
    u = find(unit);
    if (!u) unit_failure("read from a file that is not open", unit);
    to_read(*u);
    f = u->f;
  }
  long at = u ? std::ftell(f) : 0;
  bool error = false;
  if (!get_line(f, line, error)) {
    line.clear();
    return error ? ReadStatus::error : ReadStatus::end;
  }
  if (u) {
    // keep a bounded history: stepping back more than a few lines is never needed
    if (u->line_starts.size() > 64) u->line_starts.erase(u->line_starts.begin(), u->line_starts.begin() + 32);
    u->line_starts.push_back(at);
  }
  return ReadStatus::ok;
}

ReadStatus uread_line(int unit, std::string& line, int width) {
  ReadStatus st = uread_line(unit, line);
  if (st == ReadStatus::ok) line.resize(static_cast<std::size_t>(width), ' ');
  return st;
}

void uwrite_text(int unit, std::string_view text) {
  std::FILE* f = nullptr;
  if (unit == console_out) {
    f = cout_file();
  } else {
    UnitFile* u = find(unit);
    if (!u) unit_failure("write to a file that is not open", unit);
    to_write(*u);
    f = u->f;
  }
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) unit_failure("write failure", unit);
  if (unit == console_out) std::fflush(f);
}

void uwrite(int unit, const Layout& layout, std::span<const Arg> args) { uwrite_text(unit, format(layout, args)); }

void uwrite(int unit, const Layout& layout, std::initializer_list<Arg> args) {
  uwrite(unit, layout, std::span<const Arg>(args.begin(), args.size()));
}

ReadStatus uread(int unit, const Layout& layout, std::span<const Ref> refs) {
  return read_from([unit](std::string& rec) { return uread_line(unit, rec); }, layout, refs);
}

ReadStatus uread(int unit, const Layout& layout, std::initializer_list<Ref> refs) {
  return uread(unit, layout, std::span<const Ref>(refs.begin(), refs.size()));
}

void uflush(int unit) {
  if (unit == console_out) {
    std::fflush(cout_file());
    return;
  }
  UnitFile* u = find(unit);
  if (u) std::fflush(u->f);
}

void uflush_all() {
  std::fflush(cout_file());
  for (auto& [k, u] : table()) std::fflush(u.f);
}

}  // namespace kernel
