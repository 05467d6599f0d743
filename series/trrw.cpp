// trrw: Tucson ring-width and index records (read "mr" "ir", write "mw" "iw" "cr").
#include "series/trrw.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "kernel/matview.h"
#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/strings.h"
#include "kernel/units.h"

namespace series {

namespace {

using kernel::Layout;

constexpr int line_width = 80;     // columns of a record line that are read
constexpr int max_text_lines = 25; // text lines one read call accepts
constexpr int rw_end = -9999;      // end of a ring-width series in thousandths
constexpr int rw_end_hundredths = 999;  // end of a ring-width series in hundredths
constexpr int ix_filler = 9990;    // index filler; this or more ends an index series

// Layouts by the width of the year field: 4 (years -999 and above), 5
// (-9999..-1001), 6 (-1000 and below -9999).
int year_width(int year) {
  if (year >= -999) return 4;
  if (year <= -1001 && year >= -9999) return 5;
  return 6;
}

const Layout& rw_layout(int yw, bool tagged) {
  static const Layout l4("(a8,i4,10i6)"), l5("(a7,i5,10i6)"), l6("(a6,i6,10i6)");
  static const Layout t4("(a8,i4,10i6,t75,a)"), t5("(a7,i5,10i6,t75,a)"), t6("(a6,i6,10i6,t75,a)");
  if (yw == 4) return tagged ? t4 : l4;
  if (yw == 5) return tagged ? t5 : l5;
  return tagged ? t6 : l6;
}

const Layout& ix_read_layout(int yw) {
  static const Layout l4("(a6,t7,i4,10(i4,i3))"), l5("(a5,t6,i5,10(i4,i3))"), l6("(a4,t5,i6,10(i4,i3))");
  return yw == 4 ? l4 : (yw == 5 ? l5 : l6);
}

const Layout& ix_write_layout(int yw) {
  static const Layout l4("(a6,i4,10(i4,i3),2x,a)"), l5("(a5,i5,10(i4,i3),2x,a)"), l6("(a4,i6,10(i4,i3),2x,a)");
  return yw == 4 ? l4 : (yw == 5 ? l5 : l6);
}

// Nearest integer of 1000 x, halves away from zero.  A value that is not a
// number is written as the missing mark; one too large for any field is held
// at the integer range (the field then shows that it overflowed).
int thousandths(float x) {
  if (std::isnan(x)) return -9990;
  const float v = 1000.0f * x;
  if (v >= 2.0e9f) return 2000000000;
  if (v <= -2.0e9f) return -2000000000;
  return static_cast<int>(std::lround(v));
}

bool blank_columns(const std::string& line, int from, int to) {
  for (int c = from; c <= to; ++c)
    if (line[static_cast<std::size_t>(c - 1)] != ' ') return false;
  return true;
}

void read_series(std::string& id, int& first, int& n, float* x, int* cnt, int& ncall, int unit,
                 int echo, bool index, std::string& title, int maxlen, std::array<std::string, 3>& hdr) {
  static const Layout echo_first("(/t10,'title of data:'/1x,a)");
  static const Layout console_first("(/1x,'title of data:'/1x,a)");
  static const Layout text_line("(1x,a)");
  static const Layout block_title("(/t10,'title of data:  ',a/)");

  n = 0;
  int data_lines = 0;
  int text_lines = 0;
  ncall = std::max(ncall, 0) + 1;
  if (ncall == 1)
    for (auto& h : hdr) kernel::blank(h);
  // counts are kept unless the caller switched them off by the identifier
  const bool keep_counts = index && cnt != nullptr && id.substr(0, 6) != "******";
  int slots = 10;  // slots of the current line that belong to the series
  int from = 0;    // first slot (0-based) of the current line

  std::string line(line_width, ' ');
  std::string idread(8, ' ');
  std::array<int, 20> fields{};
  for (;;) {
    kernel::blank(line);
    if (kernel::uread_line(unit, line, line_width) != kernel::ReadStatus::ok) {
      n = kernel::end_marker;
      ncall = kernel::end_marker;
      return;
    }
    if (n == 0 && line[line_width - 1] == '#') {
      kernel::ubackspace(unit);
      datar(line, n, x, first, unit, maxlen);
      kernel::setstr(id, std::string_view(line).substr(0, 8));
      if (echo > 0) kernel::uwrite(echo, block_title, {line});
      return;
    }
    if (index ? blank_columns(line, 7, 10) : blank_columns(line, 9, 12)) continue;

    int yw = 4;
    if (index) {
      if (line[5] == '-') yw = 5;
      else if (line[4] == '-') yw = 6;
    } else {
      if (line[7] == '-') yw = 5;
      else if (line[6] == '-') yw = 6;
    }
    int year = 0;
    kernel::ReadStatus st;
    if (index)
      st = kernel::read_text(line, ix_read_layout(yw), {idread, year, std::span<int>(fields)});
    else
      st = kernel::read_text(line, rw_layout(yw, false), {idread, year, std::span<int>(fields.data(), 10)});

    if (st != kernel::ReadStatus::ok) {  // a text line
      ++text_lines;
      if (text_lines > max_text_lines) kernel::stop("sbr trrw:  over 25 text lines");
      if (text_lines == 1) {
        if (echo > 0) kernel::uwrite(echo, echo_first, {line});
        kernel::uwrite(kernel::console_out, console_first, {line});
        kernel::setstr(title, line);
      } else {
        if (echo > 0) kernel::uwrite(echo, text_line, {line});
        kernel::uwrite(kernel::console_out, text_line, {line});
      }
      if (text_lines <= 3) {
        auto& h = kernel::vec(hdr)(text_lines);
        std::copy_n(line.begin(), std::min<std::size_t>(line_width, h.size()), h.begin());
      }
      continue;
    }

    ++data_lines;
    if (data_lines == 1) {
      kernel::setstr(id, idread);
      first = year;
      const int p = decade_place(year);
      slots = 10 - p;
      from = index ? p : 0;
    } else {
      slots = 10;
      from = 0;
    }
    // Values past the capacity of x are counted but not stored, so that the
    // caller sees the true length and can report it.
    if (!index) {
      for (int s = 0; s < slots; ++s) {
        const int v = fields[static_cast<std::size_t>(s)];
        if (v == rw_end) {
          const int stored = std::min(n, maxlen);
          for (int k = 0; k < stored; ++k) x[k] *= 0.1f;
          return;
        }
        if (v == rw_end_hundredths) return;
        if (n < maxlen) x[n] = static_cast<float>(v) * 0.01f;
        ++n;
      }
    } else {
      for (int s = from; s < 10; ++s) {
        const int v = fields[static_cast<std::size_t>(2 * s)];
        if (v >= ix_filler) return;
        if (n < maxlen) {
          x[n] = static_cast<float>(v) * 0.001f;
          if (keep_counts) cnt[n] = fields[static_cast<std::size_t>(2 * s + 1)];
        }
        ++n;
      }
    }
  }
}

void write_ringwidths(const std::string& id8, int first, int n, const float* x, int unit,
                      const std::string& tag3) {
  int year = first;
  int slots = 10 - decade_place(first);
  int k = 0;
  for (;;) {
    std::array<int, 10> vals{};
    int m = 0;
    bool ended = false;
    while (m < slots && k < n) {
      int v = thousandths(x[k++]);
      if (v == rw_end_hundredths) v = 1000;  // cannot be taken for the end marker
      vals[static_cast<std::size_t>(m++)] = v;
    }
    if (m < slots) {
      vals[static_cast<std::size_t>(m++)] = rw_end;
      ended = true;
    }
    const bool tagged = m == 10;
    const std::span<const int> used(vals.data(), static_cast<std::size_t>(m));
    if (tagged)
      kernel::uwrite(unit, rw_layout(year_width(year), true), {id8, year, used, tag3});
    else
      kernel::uwrite(unit, rw_layout(year_width(year), false), {id8, year, used});
    if (ended) return;
    year += m;
    slots = 10;
  }
}

void write_indices(const std::string& id8, int first, int n, const float* x, const int* cnt, int unit,
                   bool cru, const std::string& tag3) {
  static const Layout cru4("(a6,2i4)"), cru5("(a6,2i5)");
  if (cru) {
    const int last = first + n - 1;
    kernel::uwrite(unit, (first <= -1000 || last <= -1000) ? cru5 : cru4, {id8, first, last});
  }
  const bool own_counts = cnt != nullptr && cnt[0] > 0;
  int year = first;
  int from = decade_place(first);
  int k = 0;
  for (;;) {
    std::array<int, 20> pairs{};
    for (int s = 0; s < 10; ++s) pairs[static_cast<std::size_t>(2 * s)] = ix_filler;
    int s = from;
    while (s < 10 && k < n) {
      pairs[static_cast<std::size_t>(2 * s)] = thousandths(x[k]);
      pairs[static_cast<std::size_t>(2 * s + 1)] = own_counts ? cnt[k] : 1;
      ++s;
      ++k;
    }
    kernel::uwrite(unit, ix_write_layout(year_width(year)), {id8, year, std::span<const int>(pairs), tag3});
    year += s - from;
    if (k == n) {
      if (s == 10 && !cru) {  // a closing filler line marks the end for a reader
        std::array<int, 20> fill{};
        for (int t = 0; t < 10; ++t) fill[static_cast<std::size_t>(2 * t)] = ix_filler;
        kernel::uwrite(unit, ix_write_layout(year_width(year)), {id8, year, std::span<const int>(fill), tag3});
      }
      return;
    }
    from = 0;
  }
}

}  // namespace

int decade_place(int year) {
  const int r = year % 10;
  return r < 0 ? r + 10 : r;
}

void trrw(std::string& id, int& first, int& n, float* x, int* cnt, int& ncall, int unit, int echo,
          std::string_view mode, std::string& title, std::string_view tag, int maxlen,
          std::array<std::string, 3>& hdr) {
  kernel::blank(title);
  if (mode == "mr" || mode == "ir") {
    read_series(id, first, n, x, cnt, ncall, unit, echo, mode == "ir", title, maxlen, hdr);
    return;
  }
  // Never read past the caller's array.
  const int count = std::min(n, maxlen);
  if (count < 1) return;
  std::string id8(8, ' ');
  kernel::setstr(id8, id);
  std::string tag3(3, ' ');
  kernel::setstr(tag3, tag);
  if (mode == "mw")
    write_ringwidths(id8, first, count, x, unit, tag3);
  else
    write_indices(id8, first, count, x, cnt, unit, mode == "cr", tag3);
}

}  // namespace series
