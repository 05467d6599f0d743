// release_stage: growth-release detection of the raw series, right after gap
// filling.
#include "driver/relstage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "autoregression/nowacki.h"
#include "driver/run.h"
#include "kernel/console.h"
#include "kernel/consts.h"
#include "kernel/layout.h"
#include "kernel/matview.h"
#include "kernel/units.h"
#include "options/rdfree.h"
#include "state/commands.h"
#include "state/store.h"

namespace driver {

using kernel::Layout;

namespace {

// One number question: asked until a value from lo to hi is typed.
int ask_number(const Layout& q, int lo, int hi) {
  // There is no other way out: the question repeats until an in-range number is read.
  for (;;) {
    kernel::uwrite(kernel::console_out, q);
    int v[1] = {0};
    // An answer that rdfree cannot read as one number is asked again.
    if (options::rdfree(kernel::answer(), [](std::string&) { return false; }, v) != kernel::ReadStatus::ok) continue;
    // Both bounds are accepted, for example 5 and 50 for the window.
    if (v[0] >= lo && v[0] <= hi) return v[0];
  }
}

}  // namespace

bool release_dialogue(int& w, int& pct, int& k, char& pref) {
  static const Layout change("(/' change release detection settings? y/<n>',t45,'==> ',$)");
  static const Layout window("(' running mean window width (5-50)',t45,'==> ',$)");
  static const Layout thresh("(' percent growth change threshold (5-200)',t45,'==> ',$)");
  static const Layout sethr("(' standard error threshold (0-5)',t45,'==> ',$)");
  static const Layout prefq("(' prefilter with 3-point binomial? y/<n>',t45,'==> ',$)");
  kernel::uwrite(kernel::console_out, change);
  const std::string a = kernel::answer();
  // Any answer but y or Y leaves all four settings as they were.
  if (a.empty() || (a[0] != 'y' && a[0] != 'Y')) return false;
  w = ask_number(window, 5, 50);
  pct = ask_number(thresh, 5, 200);
  k = ask_number(sethr, 0, 5);
  for (;;) {
    kernel::uwrite(kernel::console_out, prefq);
    const std::string p = kernel::answer();
    const char c = p.empty() ? ' ' : p[0];
    // A blank answer counts as no. Letters other than y and n ask again.
    if (c == ' ' || c == 'n' || c == 'N') {
      pref = 'N';
      return true;
    }
    if (c == 'y' || c == 'Y') {
      pref = 'Y';
      return true;
    }
  }
}

void release_stage() {
  const auto& t = options::table();
  // Only dynamic standardisation modes 2 and 3 detect releases.
  if (t[options::standdyn] != 2 && t[options::standdyn] != 3) return;
  auto& s = series::store();
  // the work copy and nowacki's three vectors, one series at a time
  std::vector<float> x(kernel::maxlen), rm(kernel::maxlen), se(kernel::maxlen), pgc(kernel::maxlen);
  // plotsw is held outside the series loop, so any change to it carries over to the later series.
  int plotsw = t[options::standplot];
  const auto ids = kernel::vec(s.idents);
  for (int j = 1; j <= s.nseries; ++j) {
    // Each series starts from the option values, so settings changed in the dialogue apply only to
    // reruns of that series.
    int w = t[options::rmwindow], pct = t[options::pgcthresh], k = t[options::sethresh];
    char pref = 'N';
    for (;;) {
      int first = s.detail(j, series::ify);
      // The length is capped at maxlen so the copy fits the work vectors.
      int n = std::min(s.detail(j, series::ily) - first + 1, kernel::maxlen);
      const int row = s.row_of_year(first);
      // Each rerun copies afresh from the store, so nowacki never sees the output of an earlier
      // pass.
      for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = s.xser(row + i, j);
      autoregression::nowacki(t[options::standdyn], x, ids(j), first, n, w, pct, k, pref, rm, se, pgc,
                              kernel::maxlen, plotsw, commands().batch());
      // The series is rerun only while plotting is on and the dialogue returns new settings.
      if (plotsw <= 0 || !release_dialogue(w, pct, k, pref)) break;
    }
  }
}

}  // namespace driver
