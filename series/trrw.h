// trrw: the Tucson ring-width and index records, one series per call.
//
// Modes: "mr" read ring widths, "ir" read indices (either may meet a
// self-described block, '#' in column 80), "mw" write ring widths, "iw" write
// indices, "cr" write a UEA CRU series (header line and decade lines).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace series {

// decade_place: the place p (0..9) of a year in its decade 10m..10m+9.
int decade_place(int year);

// trrw: reads or writes one series on `unit` by `mode`.
//   id     8 characters; set by reading, written by writing; in "ir" a first
//          six characters "******" on entry keep counts from being stored
//   first  first year (out when reading, in when writing)
//   n      values stored (reading; -999 at end of file or read error; more
//          than maxlen when the series is longer than x holds: the values
//          past maxlen are counted, not stored) or values to write
//   x      values, x[0] = first year; cnt counts ("ir", "iw", "cr"; may be
//          null for the ring-width modes)
//   ncall  read calls of this file (0 before the first; -999 after the end);
//          the first call blanks hdr
//   echo   unit that text lines are echoed to (<= 0: none), read modes only
//   title  blanked on every call; a read puts its first text line into it
//   tag    3 characters written at the tag columns by the write modes
//   maxlen capacity of x (and cnt)
//   hdr    three 85-character header lines: the first three text lines of a
//          read call go into their columns 1-80
// Stops the program after 25 text lines in one read call.
void trrw(std::string& id, int& first, int& n, float* x, int* cnt, int& ncall, int unit, int echo,
          std::string_view mode, std::string& title, std::string_view tag, int maxlen,
          std::array<std::string, 3>& hdr);

// datar: reads one self-described block from `unit`, starting at the line the
// unit stands on.  Every line before the descriptor line whose columns 1-3 are
// not "n  " (the descriptor line included) becomes `title`; the descriptor
// "(2(2x,i8),t23,a)" gives the count, the first year and the 8-character
// layout of the values that follow.  n = -999 when the file ends or a line
// cannot be read before the values; a failure inside the values is reported on
// the console and n keeps the descriptor's count.  At most maxlen values are
// stored.
void datar(std::string& title, int& n, float* x, int& first, int unit, int maxlen);

}  // namespace series
