// units: numbered files, as the program addresses every file it touches.
//
// Unit 5 is the console input and unit 6 the console output (standard input
// and output); every other unit number is bound to a named file by `uopen`.
// Lines are written exactly as formatted; reading hands back one line at a
// time without its line end (a CR before the LF is dropped too).
#pragma once

#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "kernel/layout.h"

namespace kernel {

constexpr int console_in = 5;
constexpr int console_out = 6;

enum class Open {
  old,      // must exist; opened for reading and writing at its start
  new_,     // must not exist; created
  unknown,  // opened if it exists, else created; positioned at its start
  fresh,    // made fresh: created, deleted and created again (always empty)
  append,   // opened or created, positioned at its end
};

// Opens `name` on `unit`; false when the file cannot be opened as asked.
// A unit that is open is closed first.
bool uopen(int unit, std::string_view name, Open how);
// Closes the unit (nothing happens when it is not open); `remove` deletes the file.
void uclose(int unit, bool remove = false);
bool uisopen(int unit);
std::string uname(int unit);  // the file name of an open unit ("" otherwise)
void urewind(int unit);
// Steps back one line: the next read gets the line last read again.
void ubackspace(int unit);

// Reads the next line of the unit (without its end of line).
ReadStatus uread_line(int unit, std::string& line);
// Reads the next line cut or blank-padded to exactly `width` characters.
ReadStatus uread_line(int unit, std::string& line, int width);

// Writes by a layout: every record becomes one line of the unit.
void uwrite(int unit, const Layout& layout, std::initializer_list<Arg> args = {});
void uwrite(int unit, const Layout& layout, std::span<const Arg> args);
// Writes text as it is (it carries its own line ends).
void uwrite_text(int unit, std::string_view text);

// Reads by a layout, taking as many lines as the layout needs.
ReadStatus uread(int unit, const Layout& layout, std::initializer_list<Ref> refs);
ReadStatus uread(int unit, const Layout& layout, std::span<const Ref> refs);

void uflush(int unit);
// Flushes the console and every open unit (before the program stops).
void uflush_all();

// Redirects the console (tests): input from `in`, output to `out`; null
// restores standard input / output.
void set_console(std::FILE* in, std::FILE* out);

}  // namespace kernel
