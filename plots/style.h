// style: the plot style set of one plot page, its defaults and questions.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace plots {

// The device of every drawing pass but a save, and its output file when it
// is a file device (empty for a screen).  Tests put a file device here.
struct Screen {
  std::string device = "xwin";
  std::string file;
};
Screen& screen();

// Style: the settings a plot routine keeps for one call.
struct Style {
  std::string device = std::string(8, ' ');  // device of the next drawing pass
  std::array<int, 3> bg{255, 255, 255};       // background red, green, blue
  std::array<int, 20> lsty{};                 // 1 line style, 2 curve width
  std::array<int, 20> col{};                  // 1 line, 2 curve, 3 third colour
  int textcol = 15, framecol = 15;
  int nxsub = 0, nysub = 0, nzsub = 0;        // minor tick counts
  std::array<int, 20> sym{}, symcol{};
  float xtick = 0, ytick = 0, ztick = 0;      // major tick intervals
  float xmax = 0, xmin = 0, ymax = 0, ymin = 0, zmax = 0, zmin = 0;
  int blackbg = 0;                            // 1 when the background was chosen black
  bool batch = false;                         // a batch run: a page on the screen never waits
};

// kvlpltstyle: carries out style option `option` on st: 99 every default
//   (ticks and limits left alone, device the screen device), 1 to 21 the
//   console question of that setting, any other number nothing.
// An answer that cannot be read as the number asked for gives a message and
// the question again; a number the drawing cannot honour (a colour, line
// style, width or symbol outside the library's range, too fine ticks for the
// axis range, an empty range) asks again without one; the end of input ends
// the run.
void kvlpltstyle(Style& st, int option);

// answer_real: ask(), then one real in free form from the console; an answer
//   that is not a number gives a message and ask() again, a number that `ok`
//   refuses ask() again.  Plot routines use it for their own value questions.
float answer_real(const std::function<void()>& ask, const std::function<bool(float)>& ok);

// ticks_fit: an axis from lo to hi takes major interval `tick` (0: the
//   library's own) without more intervals than a drawing pass can draw.
bool ticks_fit(float tick, float lo, float hi);

}  // namespace plots
