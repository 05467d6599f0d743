// crnstats: the figures of the statistics tables of a mean chronology.
#include <algorithm>

#include "chronology/crnreport.h"
#include "kernel/acf.h"
#include "kernel/matview.h"
#include "kernel/memcof.h"
#include "kernel/mfs.h"
#include "kernel/moment.h"
#include "kernel/pearsn.h"
#include "state/store.h"

namespace chronology {

Moments chron_moments(std::span<const float> chron, std::span<const int> depth, int nyrs) {
  Moments m;
  kernel::moment1(chron, depth, nyrs, m.ave, m.adev, m.sdev, m.var, m.skew, m.kurt, m.sens, m.ac1);
  return m;
}

Acf chron_acf(std::span<const float> chron, std::span<const int> depth, int nyrs, std::span<float> work) {
  Acf a;
  // the routine standardizes its input for a while: give it a copy
  std::copy_n(chron.begin(), nyrs, work.begin());
  kernel::acf1(work, depth, nyrs, nlags, a.ac, a.pac, a.se);
  return a;
}

ArModel chron_armodel(std::span<const float> chron, std::span<const int> depth, int nyrs, int maxp, int fixed,
                      std::span<float> w1, std::span<float> w2, std::span<float> w3) {
  ArModel m;
  std::array<float, maxorder + 1> kept{};
  std::copy_n(chron.begin(), nyrs, w1.begin());
  kernel::memcof1(w1, depth, nyrs, std::min(maxp, maxorder + 1), m.p, m.rsq, m.phi, fixed, w2, w3, kept);
  return m;
}

namespace {

FiveNum summary(std::span<float> x, int n) {
  FiveNum f;
  kernel::mfs(x, n, f.median, f.uhinge, f.lhinge, f.hspread, f.xmin, f.xmax);
  return f;
}

// The full length of every series of the store, in w.
FiveNum segment_lengths(series::Tsi1& st, std::span<float> w) {
  const int n = st.nseries;
  const kernel::VecView<float> len{w.data(), n};
  for (int j = 1; j <= n; ++j) len(j) = static_cast<float>(st.detail(j, series::ily) - st.detail(j, series::ify) + 1);
  return summary(w, n);
}

}  // namespace

CrnTables crnstats(const CrnStats& c, series::Tsi1& st) {
  CrnTables t;
  t.moments = chron_moments(c.chron, c.depth, c.nyrs);
  t.scale = c.meanchron == 1 || c.meanchron == 2;
  if (t.scale && st.nseries >= 2) kernel::pearsn1(c.chron, c.sd, c.depth, c.nyrs, t.r, t.a, t.b);
  t.efficiency = c.meanchron == 2;
  if (t.efficiency) {
    // An empty list has no summary: mfs marks every figure -99 (undefined).
    t.gain = summary(c.gain, c.ngain);
    t.loss = summary(c.loss, c.nloss);
  }
  t.series = c.kind != 'b';
  if (!t.series) return t;
  t.segments = c.letter == 'n';
  if (t.segments) t.seglen = segment_lengths(st, c.w1);
  t.acf = chron_acf(c.chron, c.depth, c.nyrs, c.w1);
  t.ar = chron_armodel(c.chron, c.depth, c.nyrs, maxorder + 1, 0, c.w1, c.w2, c.w3);
  return t;
}

}  // namespace chronology
