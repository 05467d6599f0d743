// query: per-option questions.
#include "options/query.h"

#include <functional>
#include <optional>
#include <vector>

#include "kernel/matview.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/strings.h"
#include "kernel/units.h"
#include "options/accepted.h"
#include "options/helpq.h"
#include "options/optdefs.h"
#include "state/curvecodes.h"

namespace options {

namespace {

using kernel::Layout;

void out(const Layout& l, std::initializer_list<kernel::Arg> a = {}) {
  kernel::uwrite(kernel::console_out, l, a);
}

// ask: one main question until an accepted value comes (by `accept`, else by
// the option's rule); RETURN takes the default where the question has one.
// Help shows page `helpn`.
int ask(const Layout& q, const Option& d, int ret, int helpn, const std::function<bool(int)>& accept = nullptr) {
  static const Layout rcsno("(/1x,'*** rcs option not allowed for 2nd ','detrending ***')");
  for (;;) {
    kernel::uwrite(kernel::console_out, q);
    std::string a = typed(10);
    const char c = a[0];
    if (d.slash && c == '/') kernel::stop("", kernel::exit_normal);
    if (d.help && (c == 'h' || c == 'H')) {
      helpq(helpn);
      continue;
    }
    int v = 0;
    if (c == ' ') {
      if (!d.hasret) continue;
      v = ret;
    } else if (!readint(a, v)) {
      continue;
    }
    if (d.k == 5 && v == curves::regional) {  // the only refusal with a message
      out(rcsno);
      continue;
    }
    if (!(accept ? accept(v) : d.accept(v))) continue;
    return v;
  }
}

// The main question of option d, its values accepted by `accept` when given.
int ask(const Option& d, bool (*accept)(int) = nullptr) {
  static std::vector<Layout> q;  // parsed once, index k - 1
  if (q.empty())
    for (int k = 1; k <= nlines; ++k) q.emplace_back(option(k).question);
  return ask(kernel::vec(q)(d.k), d, d.ret, d.k <= noptions ? d.k : 20, accept ? accept : d.accept);
}

// par: a parameter question (sensitivity or window width): '/' stops, RETURN
// gives nothing (the caller asks its main question again), no help.
std::optional<int> par(const Layout& q, bool (*accept)(int)) {
  for (;;) {
    out(q);
    std::string a = typed(10);
    if (a[0] == '/') kernel::stop("", kernel::exit_normal);
    if (a[0] == ' ') return std::nullopt;
    int v = 0;
    if (readint(a, v) && accept(v)) return v;
  }
}

// yesno: a y/<n> question on switch sw: sw = 0, then 1 on y or Y; RETURN is no.
bool yesno(const Layout& q, int& sw) {
  sw = 0;
  for (;;) {
    out(q);
    const char c = typed(1)[0];
    if (c == 'y' || c == 'Y') {
      sw = 1;
      return true;
    }
    if (c == ' ' || c == 'n' || c == 'N') return false;
  }
}

// The window question of a smoother curve; nullopt on RETURN.
std::optional<int> window(int curve, bool first) {
  static const Layout qsens("(/1x,'enter variable span tweeter sensitivity.'/ 1x,'it ranges from 0 to 9, from most sensitive'/ 1x,'to least sensitive: suggested default is 5,'/ 1x,'but you will probably want to experiment.'/ 1x,'so enter your tweeter sensitivity now', t45,'==> ',$)");
  static const Layout qlow("(/1x,'enter the lowess window width'/ 1x,'fixed for all series: a positive integer >2'/ 1x,'and less then the shortest series length, or'/ 1x,'percent of series length: a negative integer'/ 1x,'between -1 and -100, inclusive', t45,'==> ',$)");
  static const Layout qmed("(/1x,'enter the median window width'/ 1x,'fixed for all series: a positive odd integer >2'/ 1x,'and less then the shortest series length, or'/ 1x,'percent of series length: a negative integer'/ 1x,'between -1 and -100, inclusive', t45,'==> ',$)");
  if (curve == curves::supersmooth && first) return par(qsens, tweeter_ok);
  if (curve == curves::lowessflt) return par(qlow, lowess_width_ok);
  return par(qmed, median_width_ok);
}

// plot_question: the plot question that follows option d's main answer v, if
//   it has one for v.
void plot_question(const Option& d, int v, Icommands& t) {
  static std::vector<std::optional<Layout>> q(nlines + 1);  // parsed once, index k
  if (d.plotq.empty() || (d.plotwhen && !d.plotwhen(v))) return;
  auto& l = q[static_cast<std::size_t>(d.k)];
  if (!l) l.emplace(d.plotq);
  int sw = 0;
  yesno(*l, sw);
  t[d.plotcell] = sw;
}

// Options 4 and 5: the curve, its window, its plot switch.
void detrending(int n, Icommands& t) {
  static const Layout rcshead("(/ 1x,'rcs growth curve option (/ to exit, ', 'h for help):')");
  static const Layout sechead("(/ 1x,'second detrending option (/ to exit, ', 'h for help):')");
  const bool first = n == 4;
  const Cell cv = first ? det1 : det2, par = first ? det1par : det2par;
  const bool rcs = !first && t[det1] == curves::regional;
  if (!first) out(rcs ? rcshead : sechead);
  for (;;) {
    // the regional curve must name a growth curve: 0 and -1 ask again
    const int v = ask(option(n), rcs ? rcs_curve_ok : nullptr);
    t[cv] = v;
    // the regional curve's default where the second curve is none, or first
    // differences, which the regional curve cannot take
    if (first && v == curves::regional && !rcs_curve_ok(t[det2])) t[det2] = curves::regional_second;
    // the second detrending asks no sensitivity for the super smoother
    if (v == curves::lowessflt || v == curves::medianflt || (first && v == curves::supersmooth)) {
      const std::optional<int> w = window(v, first);
      if (!w) continue;
      t[par] = *w;
    }
    break;
  }
  plot_question(option(n), t[cv], t);
}

}  // namespace

std::string typed(std::size_t n) {
  std::string a = kernel::answer();
  a.resize(n, ' ');
  return a;
}

bool readint(std::string& answer, int& v) {
  std::string fmt(20, ' ');
  kernel::intfrm(answer, fmt);
  const std::optional<Layout> l = Layout::runtime(fmt.substr(0, fmt.find(')') + 1));
  if (!l) return false;
  int r = 0;
  if (kernel::read_text(answer, *l, {r}) != kernel::ReadStatus::ok) return false;
  v = r;
  return true;
}

void query(int n, Icommands& t, std::string& mask) {
  static const Layout head("(/1x,'input control parameters from keyboard'/ 1x,'hit <ret> for any specified default <parameters>')");
  static const Layout idxhead("(/ 1x,'compute detrended tree rings (/ to exit, h for help):')");
  static const Layout idxdiff("( 1x,'indices or ratios (rt/gt)',t38,' 1'/ 1x,'residuals or differences (rt-gt)',t38,'<2>', t45,'==> ',$)");
  static const Layout idxratio(option(8).question);
  static const Layout bootq("(/ 1x,'compute bootstrap confidence limits?'/ 1x,'be advised that no mean chronology'/ 1x,'variance stabilization is allowed if'/ 1x,'bootstrop limits are computed . . so'/ 1x,'compute bootstrap confidence limits? y/<n>',t45,'==> ',$)");
  static const Layout bootplq("(/ 1x,'plot the bootstrap results? y/<n>',t45,'==> ',$)");
  static const Layout nostab("(/ 1x,'bootstrap limits will be calculated.'/ 1x,'no variance stabilization is allowed.')");
  static const Layout lastq("(1x,'last year (<ret> for none)',t45,'==> ',$)");
  static const Layout lapq("(1x,'enter the running rbar window overlap', t45,'==> ',$)");
  static const Layout maskq(option(15).question);

  if (n < 1 || n > noptions) n = 1;
  out(head);
  const Option& d = option(n);
  int sw = 0;
  switch (n) {
    case 3: {
      const int v = ask(d);
      t[transform] = v;
      t[indexcalc] = v == 0 ? 1 : 2;  // differences for transformed data
      plot_question(d, v, t);
      break;
    }
    case 4:
    case 5:
      detrending(n, t);
      break;
    case 8: {
      out(idxhead);
      const bool ratios = t[transform] == 0;
      t[indexcalc] = ask(ratios ? idxratio : idxdiff, d, ratios ? 1 : 2, 8);
      break;
    }
    case 12: {
      t[meanchron] = t[bootplot] = t[bootstrap] = t[bootspl] = 0;
      const int v = ask(d);
      t[meanchron] = v;
      if (v != 0) {
        int b = 0;
        if (yesno(bootq, b)) {
          t[bootstrap] = 1;
          t[bootspl] = 20;
          t[stabilize] = 0;  // bootstrap limits and stabilization exclude each other
          yesno(bootplq, sw);
          t[bootplot] = sw;
        }
      }
      break;
    }
    case 13: {
      const int v = ask(d);
      t[stabilize] = v;
      if (v != 0 && t[bootstrap] == 1) {
        out(nostab);
        t[stabilize] = 0;
      }
      break;
    }
    case 14: {
      const int first = ask(d);
      t[cpfirst] = first;
      t[cplast] = ask(lastq, d, 0, 14, [first](int v) { return period_ok(first, v); });
      break;
    }
    case 15:
      kernel::blank(mask);
      for (;;) {
        out(maskq);
        std::string a = typed(8);
        if (a[0] == '/') kernel::stop("", kernel::exit_normal);
        if (a[0] == 'h' || a[0] == 'H') {
          helpq(15);
          continue;
        }
        mask = a;
        break;
      }
      t[stcflag] = 0;
      break;
    case 16:
      t[rbarwin] = ask(d);
      t[rbarlap] = ask(lapq, d, 0, 16, rbarlap_ok);
      plot_question(d, t[rbarwin], t);
      break;
    case 20: {
      const int v = ask(d);
      t[standdyn] = v;
      plot_question(d, v, t);
      if (v >= 2) {
        t[rmwindow] = ask(option(21));
        t[pgcthresh] = ask(option(22));
        if (v == 3) t[sethresh] = ask(option(23));
      }
      break;
    }
    default: {  // one value, and the plot question if the option has one
      const int v = ask(d);
      t[d.cells[0]] = v;
      plot_question(d, v, t);
    }
  }
}

}  // namespace options
