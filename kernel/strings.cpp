// strings: blank, csr, intfrm, intfrm1, setstr.
#include "kernel/strings.h"

#include <algorithm>
#include <cstdlib>

namespace kernel {

void blank(std::string& s) { s.assign(s.size(), ' '); }

void setstr(std::string& dst, std::string_view src) {
  const std::size_t len = dst.size();
  const std::size_t m = std::min(len, src.size());
  std::copy_n(src.begin(), m, dst.begin());
  // Blanks everything past the copied characters, so dst keeps its declared length; a dst of 5 and
  // src "ab" give "ab   ".
  std::fill(dst.begin() + static_cast<std::ptrdiff_t>(m), dst.end(), ' ');
}

void csr(const std::string& s, int& k, int mode) {
  if (s.empty()) return;
  if (mode != 2 && mode != 3) {  // mode 1 and every other mode
    // The index of the first blank is the length of the first word; a leading blank gives 0.
    const auto b = s.find(' ');
    if (b != std::string::npos) {
      k = static_cast<int>(b);
      return;
    }
    mode = 2;
  }
  if (mode == 2) {
    const auto last = s.find_last_not_of(' ');
    if (last != std::string::npos) {
      k = static_cast<int>(last) + 1;
      return;
    }
  }
  // Reached in mode 3, or from mode 2 when s is all blank; there position 0 is a blank, so k
  // becomes 0.
  const auto stop = s.find_first_of(" .");
  if (stop != std::string::npos) k = static_cast<int>(stop);
}

void intfrm(std::string& s, std::string& fmt) {
  const std::size_t len = s.size();
  const auto firstnb = s.find_first_not_of(' ');
  const std::size_t lead = firstnb == std::string::npos ? 0 : firstnb;
  // Counts every non-blank character, inner ones included; for "  42 " lead is 2 and n is 2,
  // giving "42   " and "(i2)".
  const auto n = static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return c != ' '; }));
  if (lead > 0) {
    // characters lead+1 .. lead+n move to 1 .. n; the rest becomes blank
    std::string moved = s.substr(lead, n);
    moved.resize(len, ' ');
    s = moved;
  }
  const std::string layout = "(i" + std::to_string(n) + ")";
  if (fmt.size() < layout.size()) fmt.resize(layout.size());
  blank(fmt);
  std::copy(layout.begin(), layout.end(), fmt.begin());
}

void intfrm1(int v, std::string& fmt) {
  constexpr std::size_t cleared = 20;
  if (fmt.size() < cleared) fmt.resize(cleared);
  std::fill_n(fmt.begin(), cleared, ' ');
  if (v < -999999 || v > 999999) return;
  const long long a = std::llabs(static_cast<long long>(v));
  int w = 1;
  // Counts decimal digits: 305 gives 3, and the sign then makes -305 "(i4)"; the range check keeps
  // w at most 7, a single digit in fmt[2].
  for (long long t = a; t >= 10; t /= 10) ++w;
  if (v < 0) ++w;
  fmt[0] = '(';
  fmt[1] = 'i';
  fmt[2] = static_cast<char>('0' + w);
  fmt[3] = ')';
}

std::string trimmed(std::string_view s) {
  const auto last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

}  // namespace kernel
