// frame: the library adapter, the drawing pass, the plot-options menu loop,
// lalign and the save-name helpers that every plot routine uses.
#include "plots/frame.h"

#include <dlfcn.h>
#include <plplot/plplot.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "series/outname.h"
#include "kernel/console.h"
#include "kernel/strings.h"
#include "kernel/units.h"

namespace plots {

using kernel::Layout;

// ---------------------------------------------------------------- adapter

namespace pl {

// One recording serves every adapter call for the whole run; a test turns it on and reads its
// calls.
Recording& recording() {
  static Recording r;
  return r;
}

namespace {

// Records only the name, numbers and texts, leaving the coordinate lists empty. Each wrapper calls
// the library whether recording is on or not.
void note(const char* fn, std::vector<double> num = {}, std::vector<std::string> text = {}) {
  Recording& r = recording();
  if (r.on) r.calls.push_back({fn, std::move(num), std::move(text), {}, {}, {}});
}

}  // namespace

void sdev(const std::string& device) {
  note("sdev", {}, {device});
  plsdev(device.c_str());
}
void sfnam(const std::string& file) {
  note("sfnam", {}, {file});
  plsfnam(file.c_str());
}
void spause(bool pause) {
  note("spause", {pause ? 1.0 : 0.0});
  plspause(pause ? 1 : 0);
}
void scol0(int icol, int r, int g, int b) {
  note("scol0", {double(icol), double(r), double(g), double(b)});
  plscol0(icol, r, g, b);
}
void scolbg(int r, int g, int b) {
  note("scolbg", {double(r), double(g), double(b)});
  plscolbg(r, g, b);
}
void init() {
  note("init");
  plinit();
}
void fontld(int set) {
  note("fontld", {double(set)});
  plfontld(set);
}
void font(int f) {
  note("font", {double(f)});
  plfont(f);
}
void ssub(int nx, int ny) {
  note("ssub", {double(nx), double(ny)});
  plssub(nx, ny);
}
void adv(int page) {
  note("adv", {double(page)});
  pladv(page);
}
void vpor(double xmin, double xmax, double ymin, double ymax) {
  note("vpor", {xmin, xmax, ymin, ymax});
  plvpor(xmin, xmax, ymin, ymax);
}
void wind(double xmin, double xmax, double ymin, double ymax) {
  note("wind", {xmin, xmax, ymin, ymax});
  plwind(xmin, xmax, ymin, ymax);
}
void col0(int icol) {
  note("col0", {double(icol)});
  plcol0(icol);
}
void axes(double x0, double y0, const char* xopt, double xtick, int nxsub, const char* yopt, double ytick,
          int nysub) {
  note("axes", {x0, y0, xtick, double(nxsub), ytick, double(nysub)}, {xopt, yopt});
  plaxes(x0, y0, xopt, xtick, nxsub, yopt, ytick, nysub);
}
void lab(const std::string& xlab, const std::string& ylab, const std::string& title) {
  note("lab", {}, {xlab, ylab, title});
  pllab(xlab.c_str(), ylab.c_str(), title.c_str());
}
void mtex(const char* side, double disp, double pos, double just, const std::string& text) {
  note("mtex", {disp, pos, just}, {side, text});
  plmtex(side, disp, pos, just, text.c_str());
}
void lsty(int style) {
  note("lsty", {double(style)});
  pllsty(style);
}
void width(double w) {
  note("width", {w});
  plwidth(w);
}
// The point count passed to the library is x.size(), so y must hold at least as many values.
void line(const std::vector<double>& x, const std::vector<double>& y) {
  Recording& r = recording();
  if (r.on) r.calls.push_back({"line", {}, {}, x, y, {}});
  plline(static_cast<PLINT>(x.size()), x.data(), y.data());
}
void poin(const std::vector<double>& x, const std::vector<double>& y, int code) {
  Recording& r = recording();
  if (r.on) r.calls.push_back({"poin", {double(code)}, {}, x, y, {}});
  plpoin(static_cast<PLINT>(x.size()), x.data(), y.data(), code);
}
// The three lists go into x, y and y2 of the recorded call.
void erry(const std::vector<double>& x, const std::vector<double>& ymin, const std::vector<double>& ymax) {
  Recording& r = recording();
  if (r.on) r.calls.push_back({"erry", {}, {}, x, ymin, ymax});
  plerry(static_cast<PLINT>(x.size()), x.data(), ymin.data(), ymax.data());
}
void psty(int pattern) {
  note("psty", {double(pattern)});
  plpsty(pattern);
}
void fill(const std::vector<double>& x, const std::vector<double>& y) {
  Recording& r = recording();
  if (r.on) r.calls.push_back({"fill", {}, {}, x, y, {}});
  plfill(static_cast<PLINT>(x.size()), x.data(), y.data());
}
void end() {
  note("end");
  plend();
}

}  // namespace pl

// ---------------------------------------------------------------- texts

void lalign(std::string& s) {
  // An empty string, one starting with a non-blank or one of blanks only is returned unchanged.
  if (s.empty() || s[0] != ' ') return;
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return;
  const std::size_t len = s.size();
  // The text shifts left and is padded back to its old length: "  ab" becomes "ab  ".
  s = s.substr(b);
  s.resize(len, ' ');
}

std::string aligned(std::string s) {
  lalign(s);
  return trimmed(s);
}

std::string file_safe(std::string s) {
  for (char& c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) c = '_';
  // For example, ".hidden" becomes "_hidden", and "../x" becomes "_._x" once '/' is replaced as
  // well.
  if (!s.empty() && s[0] == '.') s[0] = '_';
  return s;
}

// fmod keeps the sign of v: rem10(-1852) is -2.
float rem10(float v) { return std::fmod(v, 10.0f); }

void round_out(float& lo, float& hi) {
  // lo - rem10(lo) and hi + 10 - rem10(hi); below zero the signed remainder
  // would move the minimum inward, so a negative remainder steps one ten further
  const float rl = rem10(lo);
  // Worked values: 1852 gives 1850, and -1852 gives -1852 + 2 - 10 = -1860.
  lo = lo - rl - (rl < 0 ? 10.0f : 0.0f);
  // A multiple of ten still moves: 1960 becomes 1970.
  hi = hi + 10.0f - rem10(hi);
}

InputTest input_name = &series::is_input_name;

// ---------------------------------------------------------------- screen

namespace {

// True when the X11 device can open its display.  The library ends the
// program when it cannot, so the display is tried first through Xlib itself.
bool display_opens() {
  const char* d = std::getenv("DISPLAY");
  // An unset or empty DISPLAY counts as no display, without loading anything.
  if (!d || !*d) return false;
  // Xlib is loaded at run time, so a missing library or missing symbol counts as no display
  // instead of stopping the program. XOpenDisplay(nullptr) reads DISPLAY itself.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (!x11) return false;
  using Open = void* (*)(const char*);
  using Close = int (*)(void*);
  auto open = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
  auto close = reinterpret_cast<Close>(dlsym(x11, "XCloseDisplay"));
  bool ok = false;
  if (open && close) {
    if (void* dpy = open(nullptr)) {
      close(dpy);
      ok = true;
    }
  }
  dlclose(x11);
  return ok;
}

// True when the library has a device of that name.
bool installed(const std::string& device) {
  constexpr int room = 200;  // more than the library's device count
  std::vector<const char*> menu(room), names(room);
  int n = room;
  const char** mp = menu.data();
  const char** np = names.data();
  // plgDevs fills both arrays and sets n to the number of devices it lists.
  plgDevs(&mp, &np, &n);
  for (int i = 0; i < n && i < room; ++i)
    if (names[static_cast<std::size_t>(i)] && device == names[static_cast<std::size_t>(i)]) return true;
  return false;
}

// Whether the screen device can draw: a file device always (tests), an
// installed interactive device when its display opens.  Decided once per
// device name.
bool screen_usable() {
  Screen& s = screen();
  // A screen bound to a file can always draw, without the display check.
  if (!s.file.empty()) return true;
  static std::string decided_for;
  static bool usable = false;
  // The answer is cached per device name and recomputed when the name changes; an empty name is
  // checked on every call.
  if (decided_for != s.device || decided_for.empty()) {
    decided_for = s.device;
    // Only the X11 device also needs its display to open; any other screen device only needs to be
    // installed.
    usable = s.device == "xwin" ? display_opens() && installed(s.device) : installed(s.device);
  }
  return usable;
}


}  // namespace

void pass(Style& st, const std::string& file, int nx, int ny, const std::function<void()>& panels) {
  // The style keeps the device name padded ("psc     "), so it is trimmed here.
  pl::sdev(trimmed(st.device));
  if (!file.empty()) pl::sfnam(file);
  // a page on the screen never waits on its window in batch mode
  if (file.empty() && st.batch) pl::spause(false);
  // The black-background flag swaps colour map entries 0 and 15 between black and white. The
  // background itself is set by st.bg just after.
  if (st.blackbg == 1) {
    pl::scol0(15, 255, 255, 255);
    pl::scol0(0, 0, 0, 0);
  } else {
    pl::scol0(0, 255, 255, 255);
    pl::scol0(15, 0, 0, 0);
  }
  pl::scolbg(st.bg[0], st.bg[1], st.bg[2]);
  // Device, file, pause and colours must be set before init; fonts and subpages come after it.
  pl::init();
  pl::fontld(1);
  pl::font(1);
  pl::ssub(nx, ny);
  panels();
  pl::end();
  // The device returns to the screen's, so the "psc" that a save sets lasts for that one pass
  // only.
  st.device = screen().device;
}

void screen_pass(Style& st, const std::function<void(const std::string&)>& draw) {
  if (!screen_usable()) {
    // Static, so the note appears at most once in a run, however many plots are skipped.
    static bool noted = false;
    if (!noted) {
      static const Layout note(
          "(/1x,'*** no display: plots are not shown on the screen; [s]ave still writes their files ***')");
      kernel::uwrite(kernel::console_out, note);
      noted = true;
    }
    return;
  }
  st.device = screen().device;
  draw(screen().file);
}

void page_dialogue(Style& st, const std::function<void()>& prepare, const std::function<void()>& panels,
                   const std::string& savename, const MenuSpec& spec) {
  // Every pass draws panels on a single subpage.
  dialogue(st, prepare, [&](const std::string& file) { pass(st, file, 1, 1, panels); }, savename, spec);
}

std::string menu_top() {
  return "(//15x,'|************* plot options menu **************|'/"
         "15x,'| replot             [0]  minor ticks y   [11] |'/"
         "15x,'| background color   [1]  major ticks z   [12] |'/"
         "15x,'| frame color        [2]  minor ticks z   [13] |'/"
         "15x,'| text color         [3]  max. x          [14] |'/"
         "15x,'| line color         [4]  min. x          [15] |'/";
}

std::string menu_tail(const std::string& reset) {
  return "15x,'|                                              |'/"
         "15x,'|" + reset + "|'/"
         "15x,'|----------------------------------------------|'/"
         "15x,'|    [s]ave   <[c]ontinue>  [n]o more plots    |'/"
         "15x,'|______________________________________________|')";
}

kernel::Layout style17_box(const std::string& reset) {
  // The style rows 5 to 10 go between the shared top and tail; the right column is empty past 17.
  return Layout(menu_top() +
                "15x,'| fit  color         [5]  max. y          [16] |'/"
                "15x,'| line style         [6]  min. y          [17] |'/"
                "15x,'| curve width        [7]                  [  ] |'/"
                "15x,'| major ticks x      [8]                  [  ] |'/"
                "15x,'| minor ticks x      [9]                  [  ] |'/"
                "15x,'| major ticks y     [10]                  [  ] |'/" +
                menu_tail(reset));
}

const kernel::Layout& bars7_box() {
  static const Layout l(
      "(//15x,'|************* plot options menu ***************|'/"
      "15x,'| replot             [0] line color         [4] |'/"
      "15x,'| background color   [1] bar fill  color    [5] |'/"
      "15x,'| frame color        [2] curve style        [6] |'/"
      "15x,'| text color         [3] curve width        [7] |'/"
      "15x,'|                                               |'/"
      "15x,'|              reset options  [99]              |'/"
      "15x,'|-----------------------------------------------|'/"
      "15x,'|             [s]ave   <[c]ontinue>             |'/"
      "15x,'|_______________________________________________|')");
  return l;
}

namespace {

// The files the pages of this run were saved into (absolute names), each
// with the page that saved it: one dialogue is one page.
std::map<std::string, long>& saved_pages() {
  // Keyed by absolute name, holding the number of the page last saved there.
  static std::map<std::string, long> m;
  return m;
}

std::string absolute_name(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(name, ec);
  // The normal form lets "./a.PLTS" and "a.PLTS" match; when the path cannot be made absolute, the
  // name stays as given.
  return ec ? name : p.lexically_normal().string();
}

}  // namespace

std::string page_file(const std::string& name, long page) {
  // The number goes before the last dot: "B12_FILL.PLTS" gives "B12_FILL_2.PLTS", and a name
  // without a dot gets "_2" at its end.
  const auto dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  // The loop stops at the first name that is unused or already held by this same page.
  for (int k = 1;; ++k) {
    const std::string n = k == 1 ? name : stem + "_" + std::to_string(k) + ext;
    const auto it = saved_pages().find(absolute_name(n));
    if (it == saved_pages().end() || it->second == page) return n;
  }
}

void dialogue(Style& st, const std::function<void()>& prepare, const std::function<void(const std::string&)>& draw,
              const std::string& savename, const MenuSpec& spec) {
  static const Layout ask("(/15x,' enter option number > ',$)");
  static const Layout i2("(i2)");
  static const Layout refused("(/13x,'*** plot not saved: ',a,' is an input file')");
  static const Layout cannot("(/13x,'*** plot not saved: cannot create ',a)");
  static const Layout renamed("(/13x,'plot saved as ',a,': ',a,' holds an earlier page of the run')");
  // Each dialogue takes the next page number. Every save in one dialogue shares that number, so
  // saving twice rewrites the same file.
  static long pages = 0;
  const long page = ++pages;
  prepare();
  screen_pass(st, draw);
  for (;;) {
    kernel::uwrite(kernel::console_out, *spec.box);
    kernel::uwrite(kernel::console_out, ask);
    // Answers are compared as two characters ("s " for s), since setstr puts them into this
    // two-blank string.
    std::string ans(2, ' ');
    kernel::setstr(ans, kernel::answer());
    const auto unknown = [&] {
      if (spec.echo)
        kernel::uwrite(kernel::console_out, *spec.unknown, {ans});
      else
        kernel::uwrite(kernel::console_out, *spec.unknown);
    };
    if (ans == "S " || ans == "s ") {
      const std::string given = trimmed(savename);
      const std::string name = page_file(given, page);
      // An input of the run is refused before any file is opened, so it is never overwritten.
      if (input_name(name)) {
        kernel::uwrite(kernel::console_out, refused, {name});
        continue;
      }
      {
        // the library ends the program on a file it cannot open: try first
        std::ofstream probe(name, std::ios::app);
        if (!probe) {
          kernel::uwrite(kernel::console_out, cannot, {name});
          continue;
        }
      }
      st.device = "psc     ";
      draw(name);
      // The name is recorded only after the pass, so a later page saving under the same name goes
      // to the next numbered file.
      saved_pages()[absolute_name(name)] = page;
      if (name != given) kernel::uwrite(kernel::console_out, renamed, {name, given});
      continue;
    }
    // Two blanks are the empty answer.
    if (ans == "C " || ans == "c " || ans == "  " || ans == "Y " || ans == "y ") return;
    if (ans == "N " || ans == "n ") {
      // A routine's own "n" action takes precedence over clearing plotsw.
      if (spec.no)
        spec.no();
      else if (spec.plotsw)
        *spec.plotsw = 0;
      return;
    }
    int opt = 0;
    // Anything that is not a two-digit number, letters included, gets the unknown message.
    if (kernel::read_text(ans, i2, {opt}) != kernel::ReadStatus::ok) {
      // a typo loses nothing: the message and the menu again
      unknown();
      continue;
    }
    if (opt >= 1 && opt <= spec.laststyle) {
      // Only the style changes here; the page is redrawn only after 0 or 99.
      kvlpltstyle(st, opt);
    } else if (opt == 0) {
      screen_pass(st, draw);
    } else if (opt == 99) {
      // prepare resets the style and rebuilds the page before the screen pass.
      prepare();
      screen_pass(st, draw);
    } else if (!(spec.own && spec.own(opt))) {
      unknown();
    }
  }
}

void panel_frame(const Style& st, const Viewport& v, double ylo, double yhi, const char* xopt,
                 const std::string& xlab, const std::string& ylab, const std::string& title) {
  // Each call starts a new page, so every pass draws its panel on a fresh page.
  pl::adv(0);
  pl::vpor(v.x0, v.x1, v.y0, v.y1);
  pl::wind(st.xmin, st.xmax, ylo, yhi);
  pl::col0(st.framecol);
  // The axes cross at the left end of x and at ylo. "v" in the y options draws the y labels
  // upright.
  pl::axes(st.xmin, ylo, xopt, st.xtick, st.nxsub, "abinstv", st.ytick, st.nysub);
  pl::col0(st.textcol);
  pl::lab(xlab, ylab, title);
}

}  // namespace plots
