// The batch detail file: per-series settings written at the end of every
// data file's pass and read back before the data file in a batch run.
#include <array>
#include <span>

#include "driver/run.h"
#include "state/commands.h"
#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/units.h"
#include "state/logunits.h"
#include "state/store.h"
#include "state/curvecodes.h"

namespace driver {

using kernel::Layout;

namespace {
const Layout& record_layout() {
  static const Layout l("(i4,2x,a8,10i6)");
  return l;
}

// The detail record of store series i as the file keeps it: first
// differences (det1) lose the first year.
std::array<int, 10> record_of(series::Tsi1& s, int i, int det1) {
  std::array<int, 10> v{};
  for (int c = 1; c <= 10; ++c) kernel::vec(v)(c) = s.detail(i, c);
  if (det1 == curves::firstdiff) kernel::vec(v)(series::ify) -= 1;
  return v;
}
}  // namespace

void write_detail_file() {
  static const Layout legend(
      "(1x,'num = number of series',t37,'ident = series identification'/"
      "1x,'ify = first year of time series',t39,'ily = last year of time series'/"
      "1x,'yfp = years from pith for rcs',t39,'itn = transform (>3 = power*1000)'/"
      "1x,'idt = series detrending options',t39,'ips = series ar model order options'/"
      "1x,'isb = stabilize variance options',t39,'icu = use (1) or do not use (0)'/"
      "1x,'ics = save (1) or do not save (0)',t39,'cpa = common period analysis series'/"
      "t20,'-- do not delete these lines --'/"
      "' num  ident      ify   ily   yfp   itn   idt   ips   isb   icu   ics   cpa')");
  static const Layout saved("(/' batch detail file saved: ',a)");
  Run& r = run();
  auto& s = series::store();
  const std::string name = r.out("_detail");
  make_output(series::ludet, name);
  kernel::uwrite(series::ludet, legend);
  // every series of the data file in its place: the series in the store
  // and, between them, those switched off, with the records they were read with
  auto off = r.off.begin();
  for (int place = 1, i = 1; i <= s.nseries || off != r.off.end(); ++place) {
    if (off != r.off.end() && off->place == place) {
      kernel::uwrite(series::ludet, record_layout(), {place, off->ident, std::span<const int>(off->cells)});
      ++off;
      continue;
    }
    const std::array<int, 10> v = record_of(s, i, options::table()[options::det1]);
    kernel::uwrite(series::ludet, record_layout(), {place, kernel::vec(s.idents)(i), std::span<const int>(v)});
    ++i;
  }
  kernel::uwrite(kernel::console_out, saved, {name40(name)});
  kernel::uclose(series::ludet);
}

void keep_left_out(int i) {
  Run& r = run();
  auto& s = series::store();
  // the place of store series i: the places of the switched-off records are passed over
  int place = 0;
  auto off = r.off.begin();
  for (int k = 0; k < i;) {
    ++place;
    if (off != r.off.end() && off->place == place) ++off;
    else ++k;
  }
  r.off.insert(off, {place, kernel::vec(s.idents)(i), record_of(s, i, options::table()[options::det1])});
}

bool read_detail_file() {
  static const Layout opened("(/' batch detail file opened:  ',a)");
  static const Layout report("(1x,'batch detail file processed: ',t35,a/)");
  static const Layout failed("(/' *** batch detail data file either not found or'/"
                             "' *** error in reading in data. defaults are used.')");
  static const Layout toomany("(/' *** batch detail file holds more than ',i4,' series records:'/"
                              "' *** the records after that are not used.')");
  Run& r = run();
  auto& s = series::store();
  const std::string name = r.out("_detail");
  r.suffix = "_detail";
  r.off.clear();
  if (!kernel::uopen(series::luaux, name, kernel::Open::old)) {
    kernel::uwrite(kernel::console_out, failed);
    return false;
  }
  kernel::uwrite(kernel::console_out, opened, {name40(name)});
  kernel::uwrite(series::luout, report, {name40(name)});
  std::string line;
  for (int k = 0; k < 8; ++k) {
    if (kernel::uread_line(series::luaux, line) != kernel::ReadStatus::ok) {
      kernel::uclose(series::luaux);
      kernel::stop_after_pause(" *** read error: batch detail file " + name + " has fewer than eight lines", kernel::exit_file);
    }
  }
  bool ok = true;
  for (int row = 1;; ++row) {
    if (kernel::uread_line(series::luaux, line) != kernel::ReadStatus::ok) break;
    int num = 0;
    std::string id(8, ' ');
    std::array<int, 10> v{};
    if (kernel::read_text(line, record_layout(), {num, id, std::span<int>(v)}) != kernel::ReadStatus::ok) {
      kernel::uwrite(kernel::console_out, failed);
      ok = false;
      break;
    }
    if (num == 0) break;
    if (row > series::maxser) {  // the table holds 1500 series: never write past it
      kernel::uwrite(kernel::console_out, toomany, {series::maxser});
      break;
    }
    kernel::vec(s.idents)(row) = id;
    for (int c = 1; c <= 10; ++c) s.detail(row, c) = kernel::vec(v)(c);
    s.records = row;
    if (kernel::vec(v)(series::icu) != 1) r.off.push_back({row, id, v});
  }
  kernel::uclose(series::luaux);
  return ok;
}

}  // namespace driver
