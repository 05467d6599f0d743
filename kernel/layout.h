// layout: the one engine for every formatted line the program writes or reads.
//
// A layout is a Fortran-style edit list, for example "(a8,i4,10i6,t75,a)".
// Grammar (kernel/layout.md describes every item and rule):
//   aN a iW fW.D eW.D nX tN /  'literal'  n(group)  and a final $ or \ (prompt).
// Parse a constant layout once:   static const kernel::Layout hdr("(a6,2i4)");
// Parse text built at run time or read from a file:
//   std::optional<kernel::Layout> l = kernel::Layout::runtime(text);
//
// Strings are the program's fixed-length texts: a std::string whose size() is
// its declared length (blank padded).  On input an `a` item fills the whole
// string (Fortran rules: aN with N >= len takes the rightmost len characters,
// with N < len it pads with blanks on the right).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kernel {

// One parsed edit item.
struct Edit {
  enum Kind : std::uint8_t {
    A,        // aN (w = N) or a (w = 0: the whole string)
    I,        // iW
    F,        // fW.D
    E,        // eW.D
    X,        // nX: n blanks out / n columns skipped in
    T,        // tN: go to column N
    Slash,    // end of record
    Literal,  // 'text'
    Open,     // start of a group, `rep` times; `jump` is the index of its Close
    Close,    // end of a group; `jump` is the index of its Open
  };
  Kind kind = A;
  int w = 0;    // width (or count for X, column for T)
  int d = 0;    // decimals for F and E
  int rep = 1;  // repeat count for data edits and groups
  int jump = 0; // matching bracket for Open / Close
  std::string text;  // Literal text
};

class Layout {
 public:
  Layout() = default;
  // Parses a layout that is part of the program; a fault in it is a
  // programming error and stops the program with a message.
  explicit Layout(std::string_view text);
  // Parses a layout that came from outside (a typed answer, a data file):
  // repeat counts and widths are bounded, nesting is bounded; nullopt when the
  // text is not a valid layout.
  static std::optional<Layout> runtime(std::string_view text);

  const std::vector<Edit>& edits() const { return edits_; }
  bool prompt() const { return prompt_; }    // final $ or backslash
  int reversion() const { return revert_; }  // index where reversion starts
  bool has_data() const { return has_data_; }
  const std::string& source() const { return source_; }

 private:
  static std::optional<Layout> parse(std::string_view text, bool bounded, std::string* why);
  std::vector<Edit> edits_;
  bool prompt_ = false;
  bool has_data_ = false;
  int revert_ = 0;
  std::string source_;
};

// A value to write.  Arrays expand to their elements in order.
class Arg {
 public:
  enum Kind : std::uint8_t { Int, Real, Double, Text, Reals, Ints, Doubles };
  Arg(int v) : kind_(Int), i_(v) {}
  Arg(float v) : kind_(Real), f_(v) {}
  Arg(double v) : kind_(Double), d_(v) {}
  Arg(const char* s) : kind_(Text), s_(s) {}
  Arg(std::string_view s) : kind_(Text), s_(s) {}
  Arg(const std::string& s) : kind_(Text), s_(s) {}
  Arg(std::span<const float> v) : kind_(Reals), fv_(v) {}
  Arg(std::span<const int> v) : kind_(Ints), iv_(v) {}
  Arg(std::span<const double> v) : kind_(Doubles), dv_(v) {}
  Kind kind() const { return kind_; }
  std::size_t count() const;
  // element k of an array argument (k = 0 for a scalar)
  int as_int(std::size_t k) const;
  double as_real(std::size_t k) const;  // float arguments are widened exactly
  bool is_float(std::size_t k) const;   // single precision value
  std::string_view as_text() const { return s_; }

 private:
  Kind kind_;
  int i_ = 0;
  float f_ = 0;
  double d_ = 0;
  std::string_view s_;
  std::span<const float> fv_;
  std::span<const int> iv_;
  std::span<const double> dv_;
};

// A place to read into.  Arrays take their elements in order.
class Ref {
 public:
  enum Kind : std::uint8_t { Int, Real, Double, Text, Reals, Ints };
  Ref(int& v) : kind_(Int), i_(&v) {}
  Ref(float& v) : kind_(Real), f_(&v) {}
  Ref(double& v) : kind_(Double), d_(&v) {}
  Ref(std::string& s) : kind_(Text), s_(&s) {}
  Ref(std::span<float> v) : kind_(Reals), fv_(v) {}
  Ref(std::span<int> v) : kind_(Ints), iv_(v) {}
  Kind kind() const { return kind_; }
  std::size_t count() const;
  void set_int(std::size_t k, int v) const;
  void set_real(std::size_t k, double v) const;
  std::string* text() const { return s_; }

 private:
  Kind kind_;
  int* i_ = nullptr;
  float* f_ = nullptr;
  double* d_ = nullptr;
  std::string* s_ = nullptr;
  std::span<float> fv_;
  std::span<int> iv_;
};

// Formats the values by the layout.  Records are separated by '\n' and the
// text ends with '\n' unless the layout is a prompt (final $).
std::string format(const Layout& layout, std::initializer_list<Arg> args = {});
std::string format(const Layout& layout, std::span<const Arg> args);
// As format, without the final line end: the lines of a message for say()
// or stop(), which end it themselves.
std::string message_text(const Layout& layout, std::initializer_list<Arg> args = {});

// Read status: ok, end of the input before the layout was satisfied, or a
// field that could not be read (a non-digit in an integer field and the like).
enum class ReadStatus { ok, end, error };

// Reads from the given records (internal read).  The first record is records[0];
// a '/' or reversion moves to the next one; running out of records gives
// ReadStatus::end.  A record shorter than the layout is padded with blanks.
ReadStatus read_records(std::span<const std::string> records, const Layout& layout,
                        std::initializer_list<Ref> refs);
ReadStatus read_records(std::span<const std::string> records, const Layout& layout,
                        std::span<const Ref> refs);
// Reads one line (an internal read of a one-record text).
ReadStatus read_text(std::string_view text, const Layout& layout, std::initializer_list<Ref> refs);

// The edit rules on their own, for tests and for code that builds fields by hand.
std::string edit_int(int v, int w);                  // iW (w = 0: minimal width)
std::string edit_fixed(double v, int w, int d);      // fW.D
std::string edit_exp(double v, int w, int d);        // eW.D
bool parse_int_field(std::string_view field, int& v);               // blanks ignored
bool parse_real_field(std::string_view field, int d, double& v);    // blanks ignored

}  // namespace kernel
