// frame: what every plot routine shares: the calls into the plotting library
// (through one adapter that tests can record), the drawing pass, the
// plot-options menu loop, lalign and the save name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kernel/layout.h"
#include "kernel/strings.h"
#include "plots/style.h"

namespace plots {

// ---- the adapter: every call into the plotting library goes through here ----
namespace pl {

// One library call as a test sees it: its name, its numbers, its texts and,
// for lines, points and bars, its coordinate lists.
struct Call {
  std::string fn;
  std::vector<double> num;
  std::vector<std::string> text;
  std::vector<double> x, y, y2;
};
// While `on`, every call is appended to `calls` (the library is still called).
struct Recording {
  bool on = false;
  std::vector<Call> calls;
};
Recording& recording();

void sdev(const std::string& device);
void sfnam(const std::string& file);
void spause(bool pause);
void scol0(int icol, int r, int g, int b);
void scolbg(int r, int g, int b);
void init();
void fontld(int set);
void font(int f);
void ssub(int nx, int ny);
void adv(int page);
void vpor(double xmin, double xmax, double ymin, double ymax);
void wind(double xmin, double xmax, double ymin, double ymax);
void col0(int icol);
void axes(double x0, double y0, const char* xopt, double xtick, int nxsub, const char* yopt, double ytick,
          int nysub);
void lab(const std::string& xlab, const std::string& ylab, const std::string& title);
void mtex(const char* side, double disp, double pos, double just, const std::string& text);
void lsty(int style);
void width(double w);
void line(const std::vector<double>& x, const std::vector<double>& y);
void poin(const std::vector<double>& x, const std::vector<double>& y, int code);
void erry(const std::vector<double>& x, const std::vector<double>& ymin, const std::vector<double>& ymax);
void psty(int pattern);
void fill(const std::vector<double>& x, const std::vector<double>& y);
void end();

}  // namespace pl

// The viewport of a panel, as fractions of the page.
struct Viewport {
  double x0, x1, y0, y1;
};

// panel_frame: a new page with one panel: the viewport v, the world window of
//   the style's x range and y from ylo to yhi, the axes in the frame colour
//   (xopt for the x axis; the y axis labelled upright) and the labels in the
//   text colour.
void panel_frame(const Style& st, const Viewport& v, double ylo, double yhi, const char* xopt,
                 const std::string& xlab, const std::string& ylab, const std::string& title);

// ---- texts and names ----

// lalign: left-justifies s in place: when its first character is blank, the
//   text from its first non-blank character on moves to column 1 and the
//   freed columns at the end are blanked; other strings are left alone.
void lalign(std::string& s);

// trimmed: s without its trailing blanks (the kernel's).
using kernel::trimmed;

// aligned: s left-justified by lalign, without its trailing blanks (as the
//   library draws a title or label).
std::string aligned(std::string s);

// file_safe: an identifier from a data file as part of a file name: every
//   character but letters, digits, '-', '_' and '.' becomes '_', and so does a
//   leading point, so that the name stays in the working folder.
std::string file_safe(std::string s);

// rem10: the remainder of v divided by 10, with the sign of v.
float rem10(float v);

// round_out: an x range rounded out to tens: lo down to a multiple of 10
//   (for negative years too), hi to hi + 10 - rem10(hi) (one on a multiple
//   moves up by 10).
void round_out(float& lo, float& hi);

// input_name: true when a save name names an input of the run (a data file,
// the file names file, a command log): the series layer's test of the run's
// inputs unless another is installed (a test may install its own).
using InputTest = bool (*)(const std::string& name);
extern InputTest input_name;

// ---- the drawing pass and the menu ----

// pass: one drawing pass on the style set's device, into `file` when it is
//   not empty: device, colour map 0 entries 0 and 15 by the black-background
//   flag, background, init, extended fonts and font 1, nx by ny subpages, then
//   `panels`, then end; the device name goes back to the screen device.  A
//   screen pass of a batch run (st.batch) does not wait on its window.
void pass(Style& st, const std::string& file, int nx, int ny, const std::function<void()>& panels);

// The particulars of a routine's plot-options menu.
struct MenuSpec {
  const kernel::Layout* box;      // the menu lines
  int laststyle;                  // style options 1..laststyle go to kvlpltstyle
  const kernel::Layout* unknown;  // the message for any other number
  int* plotsw;                    // set to 0 on "n" (null: "n" is a plain return)
  // further numbers of the routine; true when the number was its own
  std::function<bool(int)> own;
  // the unknown message takes the two characters typed
  bool echo = false;
  // "n" carries this out instead of clearing *plotsw (when given)
  std::function<void()> no;
};

// page_file: the file a page saves into: `name` unless another page of the
//   run was saved there; then the first of name_2, name_3, ... (the number
//   before the extension) that no other page of the run holds.  A page saved
//   again goes to its own file.  `page` names the page (one per dialogue).
std::string page_file(const std::string& name, long page);

// dialogue: the frame of a plot routine: `prepare` (style reset and the
//   page), a screen pass through `draw`, then the menu until the user goes
//   on.  draw(file) draws one pass into file (empty: the screen device's own
//   output).  Save: the device becomes "psc" and draw(page_file(savename))
//   runs, with a console note when that is not savename; a name of an input
//   or a file that cannot be made gives a message and no pass.
// Answers: empty, c, C, y, Y return; n, N clear *plotsw (when given) and
//   return; s, S save; a number: 1..laststyle a style question, 0 a screen
//   pass, 99 prepare and a screen pass, a number of the routine's own, any
//   other number the unknown message; anything else a message and the menu
//   again.  The end of input ends the run (non-zero status).
void dialogue(Style& st, const std::function<void()>& prepare, const std::function<void(const std::string&)>& draw,
              const std::string& savename, const MenuSpec& spec);

// page_dialogue: dialogue whose every pass draws `panels` on one page.
void page_dialogue(Style& st, const std::function<void()>& prepare, const std::function<void()>& panels,
                   const std::string& savename, const MenuSpec& spec);

// The menu boxes more than one routine shows: the seventeen style options
// ("fit  color" at 5) with the routine's own reset line (the text between
// the bars), and the seven options of the bar-chart pages.
kernel::Layout style17_box(const std::string& reset);
const kernel::Layout& bars7_box();

// The pieces of layout text the 46-column menu boxes share: the heading and
// the first five option rows (up to "line color [4]" and "min. x [15]"), and
// the end of the box: a blank row, the reset row with `reset` between the
// bars, the rule, the save row and the bottom line.
std::string menu_top();
std::string menu_tail(const std::string& reset);

// screen_pass: a drawing pass on the screen device, or, when no screen can be
//   opened, nothing (one console note in the run).
void screen_pass(Style& st, const std::function<void(const std::string&)>& draw);

}  // namespace plots
