#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "options/rdfree.h"
#include "plots/style.h"

namespace plots {

Screen& screen() {
  static Screen s;
  return s;
}

namespace {

using kernel::Layout;

void show(const Layout& l, std::initializer_list<kernel::Arg> args = {}) {
  kernel::uwrite(kernel::console_out, l, args);
}

using Ask = std::function<void()>;

// What the drawing can honour.  Colour map 0 has entries 0-15, the library
// draws line styles 1-8 and symbols up to 126 ([0-126] of the question),
// colour parts are 0-255; the widths go as far as the question offers.
constexpr int last_colour = 15, first_style = 1, last_style = 8, max_width = 8, last_symbol = 126, max_part = 255;
// An axis keeps to max_intervals major intervals and max_minor minor ones
// between two major ticks: finer ticks make a drawing pass run for minutes,
// or end the program inside the library.
constexpr float max_intervals = 1000.0f;
constexpr int max_minor = 100;

bool any_int(int) { return true; }
bool colour(int v) { return v >= 0 && v <= last_colour; }
bool symbol(int v) { return v >= 0 && v <= last_symbol; }

// An answer that is not a number: the message, then the question again.
void again() {
  static const Layout l("(/13x,'not a number: re-enter the value')");
  show(l);
}

// One integer in free form (lines without a value are passed over); a
// number that `ok` refuses asks again.
int free_int(const Ask& ask, bool (*ok)(int) = any_int) {
  for (;;) {
    ask();
    int v[1] = {0};
    const auto st = options::rdfree(kernel::answer(), [](std::string& l) { return kernel::try_answer(l); }, v);
    if (st == kernel::ReadStatus::ok) {
      if (ok(v[0])) return v[0];
      continue;
    }
    if (st == kernel::ReadStatus::end) kernel::stop(" *** end of input at a plot style question");
    again();
  }
}

// One real in free form (lines without a value are passed over); a number
// that `ok` refuses asks again.
float free_real(const Ask& ask, const std::function<bool(float)>& ok) {
  ask();
  for (;;) {
    const std::string line = kernel::answer();
    const auto p = line.find_first_not_of(" \t");
    if (p == std::string::npos) continue;
    const char* s = line.c_str() + p;
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    // a number the style set cannot hold is no answer either
    if (end != s && (*end == '\0' || *end == ' ' || *end == ',' || *end == '\t') && std::isfinite(v) &&
        std::fabs(v) <= 1.0e30) {
      if (ok(static_cast<float>(v))) return static_cast<float>(v);
    } else {
      again();
    }
    ask();
  }
}

// An integer from the first four columns, blanks counting as nothing; a
// number that `ok` refuses asks again.
int i4(const Ask& ask, bool (*ok)(int)) {
  static const Layout l("(i4)");
  for (;;) {
    ask();
    int v = 0;
    if (kernel::read_text(kernel::answer(), l, {v}) != kernel::ReadStatus::ok)
      again();
    else if (ok(v))
      return v;
  }
}

void colour_table() {
  static const Layout l(
      "(/13x,'color table ______________________________________________'/"
      "13x,'white(0) red(1)  yellow(2)  green(3)  aquamarine(4) pink(5) '/"
      "13x,'wheat(6)  grey(7)  browm(8)  blue(9)  blueviolet(10)'/"
      "13x,'cyan(11)  turquoise(12)  magenta(13)  salmon(14)  black(15)'/"
      "13x,'___________________________________________________________',/)");
  show(l);
}

const Layout& to() {
  static const Layout l("(13x,'to > ',$)");
  return l;
}

// The settings that differ only in their question, the value they set, how
// the answer is read (free form, or the first four columns) and the values
// the drawing takes.
struct Setting {
  const char* question;
  int& (*field)(Style&);
  bool free;
  bool (*ok)(int);
};

const std::array<Setting, 6> settings = {{
    {"(13x,'select new frame color [0-15] : ',$)", [](Style& s) -> int& { return s.framecol; }, true, colour},
    {"(/13x,'select new text color: [0-15] : ',$)", [](Style& s) -> int& { return s.textcol; }, true, colour},
    {"(13x,'select new line color: [0-15] : ',$)", [](Style& s) -> int& { return s.col[0]; }, false, colour},
    {"(13x,'select new curve color: [0-15] : ',$)", [](Style& s) -> int& { return s.col[1]; }, false, colour},
    {"(/13x,'select new line style: [0-8] : ',$)", [](Style& s) -> int& { return s.lsty[0]; }, false,
     [](int v) { return v >= first_style && v <= last_style; }},
    {"(/13x,'select new curve width: [0-8]  : ',$)", [](Style& s) -> int& { return s.lsty[1]; }, false,
     [](int v) { return v >= 0 && v <= max_width; }},
}};

bool minor_ok(int v) { return v >= 0 && v <= max_minor; }

}  // namespace

bool ticks_fit(float tick, float lo, float hi) {
  return tick == 0.0f || std::fabs(hi - lo) / std::fabs(tick) <= max_intervals;
}

float answer_real(const std::function<void()>& ask, const std::function<bool(float)>& ok) {
  return free_real(ask, ok);
}

void kvlpltstyle(Style& st, int option) {
  switch (option) {
    case 2: case 3: case 4: case 5: case 21: colour_table(); break;
    case 1: {
      static const Layout l("(/13x,'color table (background only) ____________________________'/"
                            "13x,'black(0) white(1)  user defined (2)'/"
                            "13x,'___________________________________________________________',/)");
      show(l);
      break;
    }
    default: break;
  }
  switch (option) {
    case 99:
      st.bg = {255, 255, 255};
      st.blackbg = 0;
      st.lsty[0] = 1;
      st.lsty[1] = 2;
      st.col[0] = 15;
      st.col[1] = 1;
      st.col[2] = 9;
      st.textcol = 15;
      st.framecol = 15;
      st.sym[0] = 20;
      st.symcol[0] = 9;
      st.device = screen().device;
      break;
    case 1: {
      static const Layout q("(/13x,'select new background color [0/1/2] : ',$)");
      const int v = free_int([&] { show(q); });
      if (v == 0) {
        st.bg = {0, 0, 0};
        st.blackbg = 1;
      } else if (v == 1) {
        st.bg = {255, 255, 255};
        st.blackbg = 0;
      } else if (v == 2) {
        static const Layout r("(13x,'enter red value [0-255] > ',$)");
        static const Layout g("(13x,'enter green value [0-255] > ',$)");
        static const Layout b("(13x,'enter blue value [0-255] > ',$)");
        const auto part = [](int p) { return p >= 0 && p <= max_part; };
        st.bg[0] = free_int([&] { show(r); }, part);
        st.bg[1] = free_int([&] { show(g); }, part);
        st.bg[2] = free_int([&] { show(b); }, part);
        st.blackbg = 0;
      }
      break;
    }
    case 2: case 3: case 4: case 5: case 6: case 7: {
      const Setting& set = settings[static_cast<std::size_t>(option - 2)];
      static std::vector<Layout> q;  // parsed once, in the order of settings
      if (q.empty())
        for (const Setting& s : settings) q.emplace_back(s.question);
      const Layout& l = q[static_cast<std::size_t>(option - 2)];
      const Ask ask = [&] { show(l); };
      set.field(st) = set.free ? free_int(ask, set.ok) : i4(ask, set.ok);
      break;
    }
    case 8: case 10: case 12: {
      static const Layout q("(/13x,'change ',a,' axis major tics from: ',f6.0)");
      float& t = option == 8 ? st.xtick : option == 10 ? st.ytick : st.ztick;
      show(q, {option == 8 ? "x" : option == 10 ? "y" : "z", t});
      // the lower panel of some pages draws the z range with the y interval
      t = free_real([] { show(to()); }, [&](float v) {
        if (option == 8) return ticks_fit(v, st.xmin, st.xmax);
        return ticks_fit(v, st.zmin, st.zmax) && (option == 12 || ticks_fit(v, st.ymin, st.ymax));
      });
      break;
    }
    case 9: case 11: case 13: {
      static const Layout q("(/13x,'change ',a,' axis minor tics from: ',i4)");
      int& t = option == 9 ? st.nxsub : option == 11 ? st.nysub : st.nzsub;
      show(q, {option == 9 ? "x" : option == 11 ? "y" : "z", t});
      const Ask ask = [] { show(to()); };
      t = option == 9 ? free_int(ask, minor_ok) : i4(ask, minor_ok);
      break;
    }
    case 14: case 15: case 16: case 17: case 18: case 19: {
      static const Layout q("(/13x,'change ',a,' axis ',a,' value from: ',f8.3)");
      float* lim[] = {&st.xmax, &st.xmin, &st.ymax, &st.ymin, &st.zmax, &st.zmin};
      float& t = *lim[option - 14];
      const float other = *lim[option % 2 == 0 ? option - 13 : option - 15];
      show(q, {option <= 15 ? "x" : option <= 17 ? "y" : "z", option % 2 == 0 ? "max" : "min", t});
      // an empty range has no window; the axis intervals must fit the new one
      t = free_real([] { show(to()); }, [&](float v) {
        if (v == other) return false;
        if (option <= 15) return ticks_fit(st.xtick, v, other);
        return ticks_fit(st.ytick, v, other) && (option <= 17 || ticks_fit(st.ztick, v, other));
      });
      break;
    }
    case 20: case 21: {
      static const Layout sym("(/13x,'change symbol [0-126, 32 = no symbol]: ',i4)");
      static const Layout col("(/13x,'change symbol color from: ',i4)");
      int& t = option == 20 ? st.sym[0] : st.symcol[0];
      show(option == 20 ? sym : col, {t});
      t = free_int([] { show(to()); }, option == 20 ? symbol : colour);
      break;
    }
    default: break;
  }
}

}  // namespace plots
