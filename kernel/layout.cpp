// layout: parser, writer and reader of the program's edit lists.
#include "kernel/layout.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

#include "kernel/console.h"

namespace kernel {

namespace {

// Bounds for layouts that come from outside the program.
constexpr int max_repeat = 5000;   // a repeat count or width read from a file
// max_width and max_repeat are checked only for bounded (runtime) layouts. max_depth and max_items
// hold for every layout, and number() refuses anything above 1000000 in all cases.
constexpr int max_width = 1000;    // the widest field
constexpr int max_depth = 8;       // nesting of groups
// This is compared with the count of entries already produced, in which each group counts twice,
// once for its Open and once for its Close.
constexpr int max_items = 500;     // edit items in one layout

Edit make_edit(Edit::Kind k) {
  Edit e;
  e.kind = k;
  return e;
}

// s is the layout text and p the cursor into it. bounded selects the runtime limits, why holds the
// first failure message, and depth is the current group nesting.
struct Parser {
  std::string_view s;
  std::size_t p = 0;
  bool bounded;
  std::string why;
  int depth = 0;

  void skip() {
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
  }
  bool digit() const { return p < s.size() && std::isdigit(static_cast<unsigned char>(s[p])); }
  // A blank is skipped after every digit, so "1 2" reads as 12. A number above 1000000 fails with
  // its own message.
  bool number(int& v) {
    if (!digit()) return false;
    long long x = 0;
    while (digit()) {
      x = x * 10 + (s[p] - '0');
      if (x > 1000000) { why = "number too large"; return false; }
      ++p;
      skip();
    }
    v = static_cast<int>(x);
    return true;
  }
  // Only the first message is kept, so callers that fail in turn as they unwind do not overwrite
  // the real cause. It returns false so that it can be returned directly.
  bool fail(const char* w) {
    if (why.empty()) why = w;
    return false;
  }
};

bool check_bound(Parser& ps, int v, int limit) {
  if (ps.bounded && v > limit) return ps.fail("count or width out of bounds");
  return true;
}

bool parse_list(Parser& ps, std::vector<Edit>& out, bool& prompt, bool& has_data);

// parse_literal: a quoted text from its opening quote q at ps.p; a doubled
//   quote stands for one.
bool parse_literal(Parser& ps, std::vector<Edit>& out) {
  // The text is taken verbatim, blanks included, because skip() is never called inside the
  // literal. For example, 'it''s' becomes the text it's.
  const char q = ps.s[ps.p];
  ++ps.p;
  std::string text;
  for (;;) {
    if (ps.p >= ps.s.size()) return ps.fail("unterminated literal");
    if (ps.s[ps.p] == q) {
      if (ps.p + 1 < ps.s.size() && ps.s[ps.p + 1] == q) {
        text += q;
        ps.p += 2;
        continue;
      }
      ++ps.p;
      break;
    }
    text += ps.s[ps.p++];
  }
  Edit e = make_edit(Edit::Literal);
  e.text = std::move(text);
  out.push_back(std::move(e));
  return true;
}

// parse_group: a group repeated rep times, from its '(' at ps.p to its ')'.
bool parse_group(Parser& ps, int rep, std::vector<Edit>& out, bool& prompt, bool& has_data) {
  // depth counts the groups that are open. A ninth level fails.
  if (++ps.depth > max_depth) return ps.fail("groups nested too deeply");
  ++ps.p;
  // The two entries point at each other: Open.jump gives the index of its Close, and Close.jump
  // gives the index of its Open. The walker uses Open.jump to step past the body once its repeats
  // are done.
  std::size_t open = out.size();
  Edit e = make_edit(Edit::Open);
  e.rep = rep;
  out.push_back(e);
  bool inner_data = false;
  if (!parse_list(ps, out, prompt, inner_data)) return false;
  --ps.depth;
  Edit cl = make_edit(Edit::Close);
  cl.jump = static_cast<int>(open);
  out[open].jump = static_cast<int>(out.size());
  out.push_back(cl);
  has_data = has_data || inner_data;
  return true;
}

// parse_edit: one edit descriptor (a, i, f/e/d/g, x, t) from its letter at
//   ps.p, with the count rep before it (has_rep when one was written).
bool parse_edit(Parser& ps, int rep, bool has_rep, std::vector<Edit>& out, bool& has_data) {
  // The letter is read in either case, and blanks after it are skipped. Both d and g become E, so
  // dW.D and gW.D are written and read exactly as eW.D.
  char k = static_cast<char>(std::tolower(static_cast<unsigned char>(ps.s[ps.p])));
  ++ps.p;
  ps.skip();
  Edit e = make_edit(Edit::A);
  e.rep = rep;
  switch (k) {
    case 'a': {
      e.kind = Edit::A;
      int w = 0;
      // The width of a is optional. A plain a keeps w = 0, which means the whole text, both when
      // writing and when reading.
      if (ps.digit() && !ps.number(w)) return false;
      if (!check_bound(ps, w, max_width)) return false;
      e.w = w;
      has_data = true;
      break;
    }
    case 'i': {
      e.kind = Edit::I;
      if (!ps.number(e.w)) return ps.fail("i needs a width");
      if (!check_bound(ps, e.w, max_width)) return false;
      ps.skip();
      // For iW.M, the M is stored in d.
      if (ps.p < ps.s.size() && ps.s[ps.p] == '.') {  // iW.M: at least M digits
        ++ps.p;
        ps.skip();
        if (!ps.number(e.d)) return ps.fail("i.m needs digits");
      }
      has_data = true;
      break;
    }
    case 'f':
    case 'e':
    case 'd':
    case 'g': {
      e.kind = (k == 'f') ? Edit::F : Edit::E;
      if (!ps.number(e.w)) return ps.fail("real edit needs a width");
      if (!check_bound(ps, e.w, max_width)) return false;
      ps.skip();
      if (ps.p < ps.s.size() && ps.s[ps.p] == '.') {
        ++ps.p;
        ps.skip();
        if (!ps.number(e.d)) return ps.fail("real edit needs decimals");
      } else {
        // A real edit without decimals has d = 0. When reading, that means a field without a point
        // is taken as a whole number.
        e.d = 0;
      }
      if (!check_bound(ps, e.d, max_width)) return false;
      // This limit holds whether or not the layout is bounded.
      if (e.d >= 100) return ps.fail("too many decimals");
      has_data = true;
      break;
    }
    case 'x':
      e.kind = Edit::X;
      // The count before x is the width of the skip, and rep is reset to 1 so the walker performs
      // it once: 5x moves five columns.
      e.w = has_rep ? rep : 1;
      e.rep = 1;
      break;
    case 't': {
      e.kind = Edit::T;
      ps.skip();
      int sign = 0;  // tl / tr
      if (ps.p < ps.s.size() && (ps.s[ps.p] == 'l' || ps.s[ps.p] == 'L')) { sign = -1; ++ps.p; }
      else if (ps.p < ps.s.size() && (ps.s[ps.p] == 'r' || ps.s[ps.p] == 'R')) { sign = 1; ++ps.p; }
      ps.skip();
      if (!ps.number(e.w)) return ps.fail("t needs a column");
      if (!check_bound(ps, e.w, max_width)) return false;
      if (sign == 0 && e.w < 1) return ps.fail("t needs a column of 1 or more");
      // tlN and trN become relative X moves of -N and +N (tl3 gives X with w = -3). A plain tN
      // stays an absolute column, counted from 1.
      if (sign != 0) { e.kind = Edit::X; e.w *= sign; }
      break;
    }
    default:
      return ps.fail("unknown edit");
  }
  out.push_back(std::move(e));
  return true;
}

// Parses items up to the matching ')' (or the end of a top-level list).
bool parse_list(Parser& ps, std::vector<Edit>& out, bool& prompt, bool& has_data) {
  for (;;) {
    ps.skip();
    // The top-level list also has to end with ')'. Running out of text before that fails.
    if (ps.p >= ps.s.size()) return ps.fail("missing ')'");
    char c = ps.s[ps.p];
    if (c == ')') {
      ++ps.p;
      return true;
    }
    if (c == ',') {
      ++ps.p;
      continue;
    }
    if (static_cast<int>(out.size()) > max_items) return ps.fail("too many items");
    if (c == '/') {
      out.push_back(make_edit(Edit::Slash));
      ++ps.p;
      continue;
    }
    // '$' and '\' write nothing. They only mark the layout as a prompt, whose last record gets no
    // line end.
    if (c == '$' || c == '\\') {
      prompt = true;
      ++ps.p;
      continue;
    }
    if (c == ':') {  // colon: stops output when the list is used up; we stop there anyway
      ++ps.p;
      continue;
    }
    if (c == '\'' || c == '"') {
      if (!parse_literal(ps, out)) return false;
      continue;
    }
    // A count may come before a group or an edit. Without one, rep is 1 and has_rep stays false,
    // so a bare x moves one column.
    int rep = 1;
    bool has_rep = false;
    if (ps.digit()) {
      if (!ps.number(rep)) return false;
      has_rep = true;
      if (!check_bound(ps, rep, max_repeat)) return false;
      ps.skip();
      if (ps.p >= ps.s.size()) return ps.fail("layout ends after a count");
      c = ps.s[ps.p];
    }
    const bool ok = c == '(' ? parse_group(ps, rep, out, prompt, has_data) : parse_edit(ps, rep, has_rep, out, has_data);
    if (!ok) return false;
  }
}

}  // namespace

// The layout has to open with '(' after any leading blanks. source_ keeps the full text as it was
// given.
std::optional<Layout> Layout::parse(std::string_view text, bool bounded, std::string* why) {
  Parser ps{text, 0, bounded, {}, 0};
  ps.skip();
  Layout l;
  l.source_ = std::string(text);
  if (ps.p >= text.size() || text[ps.p] != '(') {
    if (why) *why = "layout must begin with '('";
    return std::nullopt;
  }
  ++ps.p;
  if (!parse_list(ps, l.edits_, l.prompt_, l.has_data_)) {
    if (why) *why = ps.why;
    return std::nullopt;
  }
  ps.skip();
  // anything after the closing parenthesis is ignored, as a compiler does
  // reversion: to the group that closes last before the end, or the start
  l.revert_ = 0;
  // revert_ becomes the Open of the group met first from the end, and that group's repeat count is
  // reused on reversion. For example, "(a4, 3(f6.2))" gives the edits A, Open, F, Close, so
  // revert_ = 1: every later record is written with three f6.2 fields.
  for (int k = static_cast<int>(l.edits_.size()) - 1; k >= 0; --k) {
    if (l.edits_[k].kind == Edit::Close) {
      // the outermost group that ends here: walk out while the enclosing Open
      // is itself closed just after
      int open = l.edits_[k].jump;
      l.revert_ = open;
      break;
    }
  }
  // The last Close found from the end may be nested inside a later-closing
  // group only if that group's Close comes after it, which cannot be since we
  // scanned from the end: the first Close seen is the last right parenthesis.
  // If it is an inner one (…(a,(b)) ), its enclosing group closes later, so
  // the first Close from the end is always top-level.
  return l;
}

// This constructor is for layouts written in the program itself. It applies no bounds, and a parse
// failure ends the run with exit_internal and the reason.
Layout::Layout(std::string_view text) {
  std::string why;
  auto l = parse(text, false, &why);
  if (!l) stop(std::string(" *** internal layout fault: ") + std::string(text) + " (" + why + ")", exit_internal);
  *this = std::move(*l);
}

// Layouts that come from files get the bounds applied. The reason for a failure is dropped, so the
// caller sees only nullopt.
std::optional<Layout> Layout::runtime(std::string_view text) { return parse(text, true, nullptr); }

// ---------------------------------------------------------------- arguments

std::size_t Arg::count() const {
  // Scalars and text count as one element each.
  switch (kind_) {
    case Reals: return fv_.size();
    case Ints: return iv_.size();
    case Doubles: return dv_.size();
    default: return 1;
  }
}
// Reals are truncated toward zero. Text and any other kind read as 0.
int Arg::as_int(std::size_t k) const {
  switch (kind_) {
    case Int: return i_;
    case Ints: return iv_[k];
    case Real: return static_cast<int>(f_);
    case Reals: return static_cast<int>(fv_[k]);
    case Double: return static_cast<int>(d_);
    case Doubles: return static_cast<int>(dv_[k]);
    default: return 0;
  }
}
// Text and any other kind read as 0.
double Arg::as_real(std::size_t k) const {
  switch (kind_) {
    case Int: return i_;
    case Ints: return iv_[k];
    case Real: return f_;
    case Reals: return fv_[k];
    case Double: return d_;
    case Doubles: return dv_[k];
    default: return 0;
  }
}
bool Arg::is_float(std::size_t /*element*/) const { return kind_ == Real || kind_ == Reals; }

// Only Reals and Ints are arrays. Every other kind, Double included, holds one element.
std::size_t Ref::count() const {
  switch (kind_) {
    case Reals: return fv_.size();
    case Ints: return iv_.size();
    default: return 1;
  }
}
// Text and any kind not listed leave the value unwritten.
void Ref::set_int(std::size_t k, int v) const {
  switch (kind_) {
    case Int: *i_ = v; break;
    case Ints: iv_[k] = v; break;
    case Real: *f_ = static_cast<float>(v); break;
    case Reals: fv_[k] = static_cast<float>(v); break;
    case Double: *d_ = v; break;
    default: break;
  }
}
// Integer targets take the value truncated toward zero.
void Ref::set_real(std::size_t k, double v) const {
  switch (kind_) {
    case Real: *f_ = static_cast<float>(v); break;
    case Reals: fv_[k] = static_cast<float>(v); break;
    case Double: *d_ = v; break;
    case Int: *i_ = static_cast<int>(v); break;
    case Ints: iv_[k] = static_cast<int>(v); break;
    default: break;
  }
}

// ---------------------------------------------------------------- edit rules

std::string edit_int(int v, int w) {
  // A width of 0 or less gives the bare digits. A number too wide for its field gives w asterisks:
  // 12345 in i4 prints "****".
  std::string s = std::to_string(v);
  if (w <= 0) return s;
  if (static_cast<int>(s.size()) > w) return std::string(w, '*');
  return std::string(w - s.size(), ' ') + s;
}

namespace {
// Zeros pad the magnitude to at least m digits, and the sign is placed before them afterward. For
// example, -7 in i4.2 gives " -07".
std::string edit_int_min(int v, int w, int m) {
  if (m <= 0) return edit_int(v, w);
  std::string digits = std::to_string(v < 0 ? -static_cast<long long>(v) : static_cast<long long>(v));
  if (static_cast<int>(digits.size()) < m) digits = std::string(m - digits.size(), '0') + digits;
  if (v == 0 && m == 0) digits.clear();
  std::string s = (v < 0 ? "-" : "") + digits;
  if (static_cast<int>(s.size()) > w) return std::string(w, '*');
  return std::string(w - s.size(), ' ') + s;
}
}  // namespace

// fW.D: a value below 1 in magnitude keeps its leading zero when the field
// has room for it ("-0.50" in f5.2) and drops it otherwise ("-.50" in f4.2).
std::string edit_fixed(double v, int w, int d) {
  // NaN and infinity fill the field with asterisks.
  if (!std::isfinite(v)) return std::string(w, '*');
  char buf[400];
  // The magnitude is formatted first and the sign is added afterward, so the leading zero can
  // still be dropped. When d is 0, a point is appended: 3.0 in f4.0 gives "  3.".
  std::snprintf(buf, sizeof buf, "%.*f", d, std::fabs(v));
  std::string body = buf;
  if (d == 0) body += '.';
  // A negative zero is printed without a sign.
  bool neg = std::signbit(v) && v != 0.0;
  // a negative value that rounds to zero keeps its sign, as compilers print it
  std::string s = (neg ? "-" : "") + body;
  if (static_cast<int>(s.size()) > w && body.size() > 1 && body[0] == '0' && body[1] == '.') {
    body.erase(0, 1);
    s = (neg ? "-" : "") + body;
  }
  if (static_cast<int>(s.size()) > w) return std::string(w, '*');
  return std::string(w - s.size(), ' ') + s;
}

// eW.D: 0.dddE+xx, or 0.ddd+xxx for an exponent beyond two digits.
std::string edit_exp(double v, int w, int d) {
  // Nonfinite values, and a field without any decimals, give asterisks.
  if (!std::isfinite(v) || d < 1) return std::string(w, '*');
  bool neg = std::signbit(v) && v != 0.0;
  std::string digits;
  int expo = 0;
  if (v == 0.0) {
    digits.assign(d, '0');
    expo = 0;
  } else {
    char buf[400];
    // d-1 decimals in %e give d significant digits, which are collected without the point. The
    // exponent grows by 1 for the 0.ddd form. For example, 1234.5 in e10.3 gives digits 123 and
    // exponent 4, so the field reads " 0.123E+04".
    std::snprintf(buf, sizeof buf, "%.*e", d - 1, std::fabs(v));
    // buf: "d.ddde+XX"
    const char* ep = std::strchr(buf, 'e');
    for (const char* c = buf; c < ep; ++c)
      if (std::isdigit(static_cast<unsigned char>(*c))) digits += *c;
    expo = std::atoi(ep + 1) + 1;
  }
  char ex[16];
  int ae = expo < 0 ? -expo : expo;
  // A three-digit exponent takes the place of the E. A larger one cannot be shown, so the field
  // becomes asterisks.
  if (ae <= 99) std::snprintf(ex, sizeof ex, "E%c%02d", expo < 0 ? '-' : '+', ae);
  else if (ae <= 999) std::snprintf(ex, sizeof ex, "%c%03d", expo < 0 ? '-' : '+', ae);
  else return std::string(w, '*');
  std::string s = std::string(neg ? "-" : "") + "0." + digits + ex;
  // When the field is too narrow, the leading 0 is dropped as a last resort, before falling back
  // to asterisks.
  if (static_cast<int>(s.size()) > w) s = std::string(neg ? "-" : "") + "." + digits + ex;
  if (static_cast<int>(s.size()) > w) return std::string(w, '*');
  return std::string(w - s.size(), ' ') + s;
}

// Blanks are removed anywhere in the field, so " 1 2" reads as 12, and an empty field reads as 0.
// The bound of 2147483648 lets -2147483648 pass before the final range check.
bool parse_int_field(std::string_view field, int& v) {
  std::string t;
  for (char c : field)
    if (c != ' ') t += c;
  if (t.empty()) { v = 0; return true; }
  std::size_t i = 0;
  bool neg = false;
  if (t[0] == '+' || t[0] == '-') { neg = t[0] == '-'; i = 1; }
  if (i >= t.size()) { v = 0; return true; }  // a lone sign reads as zero
  long long x = 0;
  for (; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    x = x * 10 + (t[i] - '0');
    if (x > 2147483648LL) return false;
  }
  if (neg) x = -x;
  if (x > std::numeric_limits<int>::max() || x < std::numeric_limits<int>::min()) return false;
  v = static_cast<int>(x);
  return true;
}

// Blanks are removed, and the mantissa is digits with at most one point. An exponent starts at e,
// d, q or a bare sign, so "1.5-3" reads as 1.5e-3. A letter with nothing after it means exponent
// 0.
bool parse_real_field(std::string_view field, int d, double& v) {
  std::string t;
  for (char c : field)
    if (c != ' ') t += c;
  if (t.empty()) { v = 0; return true; }
  std::size_t i = 0;
  std::string mant;
  bool neg = false;
  if (t[i] == '+' || t[i] == '-') { neg = t[i] == '-'; ++i; }
  bool point = false;
  int ndig = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (std::isdigit(static_cast<unsigned char>(c))) { mant += c; ++ndig; }
    else if (c == '.' && !point) { point = true; mant += c; }
    else break;
  }
  long expo = 0;
  if (i < t.size()) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i])));
    if (c == 'e' || c == 'd' || c == 'q') ++i;
    else if (c != '+' && c != '-') return false;
    if (i >= t.size()) { expo = 0; }
    else {
      bool eneg = false;
      if (t[i] == '+' || t[i] == '-') { eneg = t[i] == '-'; ++i; }
      if (i >= t.size()) return false;
      long e = 0;
      for (; i < t.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
        e = e * 10 + (t[i] - '0');
        if (e > 100000) return false;
      }
      expo = eneg ? -e : e;
    }
  }
  if (ndig == 0) {
    if (point) return false;
    v = 0;
    return true;
  }
  // Without a point, the field carries d implied decimals. "1234" read with f6.2 gives 1234e-2,
  // which is 12.34.
  if (!point) expo -= d;
  std::string num = mant + "e" + std::to_string(expo);
  char* endp = nullptr;
  double x = std::strtod(num.c_str(), &endp);
  // An exponent above 100000 fails above, and a value that overflows to infinity fails here.
  if (!std::isfinite(x)) return false;
  v = neg ? -x : x;
  return true;
}

// ---------------------------------------------------------------- the engine

namespace {

// Walks a layout, handing each data edit (expanded by its repeat count) and
// each control edit to the visitor.  The visitor's data callback returns false
// when the list is used up.  Reversion restarts at the layout's reversion point.
struct Walker {
  // more reports whether any list element is left. data handles one element and returns false on
  // an error. revert_record ends the current record before reversion starts again.
  const Layout& l;
  std::function<bool()> more;                 // items left?
  std::function<void(const Edit&)> control;   // X, T, Slash, Literal
  std::function<bool(const Edit&)> data;      // false: stop (error)
  std::function<void()> revert_record;        // end the record on reversion

  // A layout without data edits is walked exactly once. Otherwise the passes repeat until the list
  // is used up. A pass from the reversion point that consumes nothing fails, which keeps the loop
  // from going on without end.
  bool run() {
    const auto& ed = l.edits();
    const int n = static_cast<int>(ed.size());
    if (!l.has_data()) return walk(0, n);
    int start = 0;
    for (;;) {
      consumed = 0;
      if (!walk(start, n)) return false;
      if (stopped || !more()) return true;
      if (start != 0 && consumed == 0) return false;  // reversion part holds no data edit
      revert_record();
      start = l.reversion();
    }
  }

  // consumed counts the data items of the current pass. stopped is set when the list runs out in
  // the middle of a pass, and it ends every open level of walk.
  long consumed = 0;
  bool stopped = false;

  // Walks edits [b, e); handles groups recursively.
  bool walk(int b, int e) {
    const auto& ed = l.edits();
    for (int k = b; k < e && !stopped; ++k) {
      const Edit& x = ed[k];
      switch (x.kind) {
        case Edit::Open: {
          int close = x.jump;
          for (int r = 0; r < x.rep && !stopped; ++r)
            if (!walk(k + 1, close)) return false;
          // k jumps to the Close, and the loop's ++k then moves past it.
          k = close;
          break;
        }
        case Edit::Close:
          break;
        case Edit::A:
        case Edit::I:
        case Edit::F:
        case Edit::E:
          for (int r = 0; r < x.rep; ++r) {
            // Output stops at the first data edit that finds no element. Literals and moves before
            // it have already been applied, so in "(i3,' end',i3)" with one value, " end" is still
            // written.
            if (!more()) { stopped = true; return true; }
            if (!data(x)) return false;
            ++consumed;
          }
          break;
        default:
          control(x);
          break;
      }
    }
    return true;
  }
};

// Output record being built.
struct OutRecord {
  // pos can move back (tl) and then overwrite. Writing beyond the end first pads buf with blanks.
  std::string buf;
  std::size_t pos = 0;
  void put(std::string_view s) {
    if (buf.size() < pos + s.size()) buf.resize(pos + s.size(), ' ');
    buf.replace(pos, s.size(), s);
    pos += s.size();
  }
};

}  // namespace

// Arguments are taken one element at a time in order, and empty arrays are skipped. Records are
// joined by '\n', and the last record also gets one unless the layout is a prompt.
std::string format(const Layout& layout, std::span<const Arg> args) {
  std::string out;
  OutRecord rec;
  std::size_t ai = 0, ak = 0;  // argument and element within it
  auto skip_empty = [&] {
    while (ai < args.size() && ak >= args[ai].count()) { ++ai; ak = 0; }
  };
  auto end_record = [&] {
    out += rec.buf;
    out += '\n';
    rec = OutRecord{};
  };
  Walker w{layout,
           [&] { skip_empty(); return ai < args.size(); },
           [&](const Edit& e) {
             switch (e.kind) {
               case Edit::X:
                 if (e.w >= 0) rec.pos += e.w;
                 else rec.pos = (static_cast<std::size_t>(-e.w) > rec.pos) ? 0 : rec.pos + e.w;
                 break;
               // tN is a 1-based column, so position N-1.
               case Edit::T: rec.pos = static_cast<std::size_t>(e.w - 1); break;
               case Edit::Slash: end_record(); break;
               case Edit::Literal: rec.put(e.text); break;
               default: break;
             }
           },
           [&](const Edit& e) {
             skip_empty();
             const Arg& a = args[ai];
             std::size_t k = ak++;
             switch (e.kind) {
               case Edit::A: {
                 // An argument that is not text writes blanks of the field width. A longer text is
                 // cut to its first w characters, and a shorter one is right-justified: "ab" in a4
                 // gives "  ab".
                 std::string_view s = a.kind() == Arg::Text ? a.as_text() : std::string_view{};
                 if (e.w == 0) rec.put(s);
                 else if (static_cast<int>(s.size()) >= e.w) rec.put(s.substr(0, e.w));
                 else rec.put(std::string(e.w - s.size(), ' ') + std::string(s));
                 break;
               }
               case Edit::I: rec.put(edit_int_min(a.as_int(k), e.w, e.d)); break;
               case Edit::F: rec.put(edit_fixed(a.as_real(k), e.w, e.d)); break;
               case Edit::E: rec.put(edit_exp(a.as_real(k), e.w, e.d)); break;
               default: break;
             }
             return true;
           },
           [&] { end_record(); }};
  // The result of the walk is not checked: whatever was built so far is returned.
  w.run();
  out += rec.buf;
  if (!layout.prompt()) out += '\n';
  return out;
}

std::string format(const Layout& layout, std::initializer_list<Arg> args) {
  return format(layout, std::span<const Arg>(args.begin(), args.size()));
}

std::string message_text(const Layout& layout, std::initializer_list<Arg> args) {
  std::string text = format(layout, args);
  // Only one trailing line end is removed.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

namespace {

ReadStatus read_core(const std::function<ReadStatus(std::string&)>& next, const Layout& layout,
                     std::span<const Ref> refs) {
  std::string rec;
  std::size_t pos = 0;
  // The first record is read before the walk begins. Without one, its status (such as end) comes
  // back at once and no Ref is written.
  ReadStatus st = next(rec);
  if (st != ReadStatus::ok) return st;
  std::size_t ri = 0, rk = 0;
  bool failed = false;
  ReadStatus why = ReadStatus::ok;
  auto skip_empty = [&] {
    while (ri < refs.size() && rk >= refs[ri].count()) { ++ri; rk = 0; }
  };
  // The field is w characters from pos, padded with blanks past the end of the record. pos
  // advances even past that end.
  auto field = [&](int w) {
    std::string f;
    if (pos < rec.size()) f = rec.substr(pos, static_cast<std::size_t>(w));
    if (static_cast<int>(f.size()) < w) f.append(w - f.size(), ' ');
    pos += w;
    return f;
  };
  // After a failure, no more records are read. A source that cannot supply the next record, at a
  // slash or on reversion, marks the read as failed with its own status.
  auto new_record = [&] {
    if (failed) return;
    ReadStatus s = next(rec);
    pos = 0;
    if (s != ReadStatus::ok) { failed = true; why = s; }
  };
  Walker w{layout,
           [&] { skip_empty(); return !failed && ri < refs.size(); },
           [&](const Edit& e) {
             switch (e.kind) {
               case Edit::X:
                 if (e.w >= 0) pos += e.w;
                 else pos = (static_cast<std::size_t>(-e.w) > pos) ? 0 : pos + e.w;
                 break;
               case Edit::T: pos = static_cast<std::size_t>(e.w - 1); break;
               case Edit::Slash: new_record(); break;
               // On reading, a literal skips as many columns as its text is long.
               case Edit::Literal: pos += e.text.size(); break;
               default: break;
             }
           },
           [&](const Edit& e) {
             if (failed) return false;
             skip_empty();
             const Ref& r = refs[ri];
             std::size_t k = rk++;
             switch (e.kind) {
               case Edit::A: {
                 // Only a text Ref can take an A field. A field wider than the target keeps its
                 // rightmost characters, and a narrower one is padded with blanks on the right.
                 // With a target 3 long, "hello" read with a5 becomes "llo".
                 std::string* s = r.text();
                 if (!s) { failed = true; why = ReadStatus::error; return false; }
                 int len = static_cast<int>(s->size());
                 int wdt = e.w == 0 ? len : e.w;
                 std::string f = field(wdt);
                 if (wdt >= len) *s = f.substr(static_cast<std::size_t>(wdt - len));
                 else *s = f + std::string(len - wdt, ' ');
                 break;
               }
               case Edit::I: {
                 int v = 0;
                 if (!parse_int_field(field(e.w), v)) { failed = true; why = ReadStatus::error; return false; }
                 r.set_int(k, v);
                 break;
               }
               case Edit::F:
               case Edit::E: {
                 double v = 0;
                 if (!parse_real_field(field(e.w), e.d, v)) { failed = true; why = ReadStatus::error; return false; }
                 r.set_real(k, v);
                 break;
               }
               default: break;
             }
             return true;
           },
           [&] { new_record(); }};
  bool ok = w.run();
  // The source's own status takes precedence. A parse failure returns error.
  if (failed) return why == ReadStatus::ok ? ReadStatus::error : why;
  if (!ok) return ReadStatus::error;
  skip_empty();
  if (ri < refs.size()) return ReadStatus::error;  // the layout holds no data edit for them
  return ReadStatus::ok;
}

}  // namespace

ReadStatus read_records(std::span<const std::string> records, const Layout& layout, std::span<const Ref> refs) {
  std::size_t next = 0;
  return read_core(
      [&](std::string& rec) {
        // Records are handed out in order, and end is returned once they are used up.
        if (next >= records.size()) return ReadStatus::end;
        rec = records[next++];
        return ReadStatus::ok;
      },
      layout, refs);
}

ReadStatus read_records(std::span<const std::string> records, const Layout& layout,
                        std::initializer_list<Ref> refs) {
  return read_records(records, layout, std::span<const Ref>(refs.begin(), refs.size()));
}

ReadStatus read_text(std::string_view text, const Layout& layout, std::initializer_list<Ref> refs) {
  // The text is a single record, so a layout that needs a second one, through a slash or
  // reversion, gets end.
  std::string one(text);
  return read_records(std::span<const std::string>(&one, 1), layout, refs);
}

// used by units.cpp
ReadStatus read_from(const std::function<ReadStatus(std::string&)>& next, const Layout& layout,
                     std::span<const Ref> refs) {
  // This is the same engine for any source of records that returns ok, end or error for each line.
  return read_core(next, layout, refs);
}

}  // namespace kernel
