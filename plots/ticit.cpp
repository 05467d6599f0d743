#include "plots/ticit.h"

#include <array>
#include <cmath>

namespace plots {

namespace {

constexpr std::array<double, 11> units{1.0, 1.2, 1.6, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0};
constexpr double tol = 5.0e-6;   // relative slack of a mark against the data
constexpr double bias = 1.0e-4;  // keeps a step just above a table value on it
constexpr int marks = 10;        // marks that ticit asks of scale

// The maximum raised to the next half or whole unit; on a whole unit it goes
// up by half a unit.
float raise(float v) {
  const float unit = v < 10.0f ? 1.0f : v < 100.0f ? 10.0f : 100.0f;
  const float r = std::fmod(v, unit);
  return r > 0.5f * unit ? v + unit - r : v + 0.5f * unit - r;
}

// Interval and minor count of a y or z axis, limits possibly moved by scale.
void yaxis(float& lo, float& hi, float& tick, int& nsub) {
  hi = raise(hi);
  const int span = static_cast<int>(hi - lo);
  struct Row { int upto; float tick; int nsub; };
  static constexpr std::array<Row, 6> rows{{{2, 0.5f, 4}, {4, 1.0f, 4}, {10, 2.0f, 4}, {50, 5.0f, 5},
                                           {100, 10.0f, 2}, {500, 100.0f, 5}}};
  for (const auto& r : rows)
    if (span <= r.upto) {
      tick = r.tick;
      nsub = r.nsub;
      return;
    }
  float step = 0.0f;
  int ifault = 0;
  scale(lo, hi, marks, lo, step, hi, ifault);
  tick = step;
  nsub = 5;
}

}  // namespace

void scale(float fmn, float fmx, int n, float& valmin, float& step, float& valmax, int& ifault) {
  ifault = 0;
  if (fmx < fmn || n < 2) {
    ifault = 1;
    return;
  }
  const double lo = fmn, hi = fmx;
  const double raw = (hi - lo) / (n - 1);
  if (raw <= 0.0) {  // no span: one unit step around the value
    step = 1.0f;
    valmin = static_cast<float>(std::floor(lo));
    valmax = valmin + static_cast<float>(n - 1);
    return;
  }
  int power = static_cast<int>(std::floor(std::log10(raw)));
  for (;;) {
    const double p10 = std::pow(10.0, power);
    for (double u : units) {
      const double s = u * p10;
      if (s * (1.0 + bias) < raw) continue;
      const double vmin = s * std::floor(lo / s + tol);
      const double vmax = vmin + (n - 1) * s;
      if (vmax >= hi - tol * std::fabs(hi)) {
        step = static_cast<float>(s);
        valmin = static_cast<float>(vmin);
        valmax = static_cast<float>(vmax);
        return;
      }
    }
    ++power;
  }
}

void ticit(float& xmin, float& xmax, float& ymin, float& ymax, float& zmin, float& zmax, int& nxsub, int& nysub,
           int& nzsub, float& xtick, float& ytick, float& ztick) {
  const int xspan = static_cast<int>(xmax - xmin);
  struct Row { int upto; float tick; int nsub; };
  static constexpr std::array<Row, 6> rows{{{50, 10.0f, 10}, {100, 20.0f, 5}, {200, 20.0f, 10}, {500, 50.0f, 5},
                                           {1000, 100.0f, 10}, {2000, 250.0f, 5}}};
  bool done = false;
  for (const auto& r : rows)
    if (xspan <= r.upto) {
      xtick = r.tick;
      nxsub = r.nsub;
      done = true;
      break;
    }
  if (!done) {
    float step = 0.0f;
    int ifault = 0;
    scale(xmin, xmax, marks, xmin, step, xmax, ifault);
    xtick = step;
    nxsub = 5;
  }
  yaxis(ymin, ymax, ytick, nysub);
  yaxis(zmin, zmax, ztick, nzsub);
}

void ticit(Style& st) {
  ticit(st.xmin, st.xmax, st.ymin, st.ymax, st.zmin, st.zmax, st.nxsub, st.nysub, st.nzsub, st.xtick, st.ytick,
        st.ztick);
}

}  // namespace plots
