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

// An answer that is not a number: the message, then the question again.
void again() {
  static const Layout l("(/13x,'not a number: re-enter the value')");
  show(l);
}

// One integer in free form (lines without a value are passed over).
int free_int(const Ask& ask) {
  for (;;) {
    ask();
    int v[1] = {0};
    const auto st = options::rdfree(kernel::answer(), [](std::string& l) { return kernel::try_answer(l); }, v);
    if (st == kernel::ReadStatus::ok) return v[0];
    if (st == kernel::ReadStatus::end) kernel::stop(" *** end of input at a plot style question");
    again();
  }
}

// One real in free form (lines without a value are passed over).
float free_real(const Ask& ask) {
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
        std::fabs(v) <= 1.0e30)
      return static_cast<float>(v);
    again();
    ask();
  }
}

// An integer from the first four columns, blanks counting as nothing.
int i4(const Ask& ask) {
  static const Layout l("(i4)");
  for (;;) {
    ask();
    int v = 0;
    if (kernel::read_text(kernel::answer(), l, {v}) == kernel::ReadStatus::ok) return v;
    again();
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

// The settings that differ only in their question, the value they set and
// how the answer is read (free form, or the first four columns).
struct Setting {
  const char* question;
  int& (*field)(Style&);
  bool free;
};

const std::array<Setting, 6> settings = {{
    {"(13x,'select new frame color [0-15] : ',$)", [](Style& s) -> int& { return s.framecol; }, true},
    {"(/13x,'select new text color: [0-15] : ',$)", [](Style& s) -> int& { return s.textcol; }, true},
    {"(13x,'select new line color: [0-15] : ',$)", [](Style& s) -> int& { return s.col[0]; }, false},
    {"(13x,'select new curve color: [0-15] : ',$)", [](Style& s) -> int& { return s.col[1]; }, false},
    {"(/13x,'select new line style: [0-8] : ',$)", [](Style& s) -> int& { return s.lsty[0]; }, false},
    {"(/13x,'select new curve width: [0-8]  : ',$)", [](Style& s) -> int& { return s.lsty[1]; }, false},
}};

}  // namespace

float answer_real(const std::function<void()>& ask) { return free_real(ask); }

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
        st.bg[0] = free_int([&] { show(r); });
        st.bg[1] = free_int([&] { show(g); });
        st.bg[2] = free_int([&] { show(b); });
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
      set.field(st) = set.free ? free_int(ask) : i4(ask);
      break;
    }
    case 8: case 10: case 12: {
      static const Layout q("(/13x,'change ',a,' axis major tics from: ',f6.0)");
      float& t = option == 8 ? st.xtick : option == 10 ? st.ytick : st.ztick;
      show(q, {option == 8 ? "x" : option == 10 ? "y" : "z", t});
      t = free_real([] { show(to()); });
      break;
    }
    case 9: case 11: case 13: {
      static const Layout q("(/13x,'change ',a,' axis minor tics from: ',i4)");
      int& t = option == 9 ? st.nxsub : option == 11 ? st.nysub : st.nzsub;
      show(q, {option == 9 ? "x" : option == 11 ? "y" : "z", t});
      const Ask ask = [] { show(to()); };
      t = option == 9 ? free_int(ask) : i4(ask);
      break;
    }
    case 14: case 15: case 16: case 17: case 18: case 19: {
      static const Layout q("(/13x,'change ',a,' axis ',a,' value from: ',f8.3)");
      float* lim[] = {&st.xmax, &st.xmin, &st.ymax, &st.ymin, &st.zmax, &st.zmin};
      float& t = *lim[option - 14];
      show(q, {option <= 15 ? "x" : option <= 17 ? "y" : "z", option % 2 == 0 ? "max" : "min", t});
      t = free_real([] { show(to()); });
      break;
    }
    case 20: case 21: {
      static const Layout sym("(/13x,'change symbol [0-126, 32 = no symbol]: ',i4)");
      static const Layout col("(/13x,'change symbol color from: ',i4)");
      int& t = option == 20 ? st.sym[0] : st.symcol[0];
      show(option == 20 ? sym : col, {t});
      t = free_int([] { show(to()); });
      break;
    }
    default: break;
  }
}

}  // namespace plots
