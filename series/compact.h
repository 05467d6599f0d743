// compact: the compact series format, one block per series: a header line
// with the length, first year, identifier, a power-of-ten exponent and the read
// layout of the values, then the values as integers in fixed-width fields.
#pragma once

#include <string>
#include <string_view>

namespace series {

// datw: writes x(1..n) (first year `first`) as one compact block on unit,
//   identifier id (its first 40 characters, trailing blanks dropped), tag in
//   columns 82-84.  Writes nothing when n <= 0.
// out: iv(1..n) the stored integers (iv holds at least n entries).
void datw(std::string_view id, const float* x, int* iv, int n, int first, int unit, std::string_view tag,
          int maxlen);

// cdf: reads the next compact block from unit into x(1..n), first, id (8).
//   Up to three text lines may stand before a header: the first is returned in
//   title (blank otherwise) and shown on the console; a fourth stops the
//   program.  Blank lines are passed over.  ncall is raised by one per block.
//   At the end of the file n = ncall = -999 and id, title come back blank.
// Stops the program (message, pause) on a series longer than maxlen and on
// values that cannot be read with the header's layout.
void cdf(std::string& id, float* x, int& first, int& n, int& ncall, int unit, int maxlen, std::string& title);

// datr: reads the next block whose header is in one of three forms: the
//   compact header ending in '~', a header ending in '@' (layout built from
//   its fields, exponent 0) or a '|' line followed by values in free format.
// out: id, n (0 when no header is found before the end of the file), x(1..n),
//   first.  A fault inside the values is shown on the console and n is
//   returned as the header gave it.
void datr(std::string& id, int& n, float* x, int& first, int unit, int maxlen);

// ten raised to the integer k in single precision, formed by repeated
// multiplication as the compact format's writers and readers scale by it.
float pow10i(int k);

}  // namespace series
