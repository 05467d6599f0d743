// gamoeba, amoeba, ametry, gamoff, hughdi, gexp: least-squares fits of the
// family A*(t+P)^B*exp(C*(t+P)) + D by the downhill simplex, and the
// log-linear start values of the Hugershoff and general exponential curves.
#include "detrend/amoeba.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <string>

#include "kernel/console.h"
#include "kernel/layout.h"
#include "kernel/pearsn.h"
#include "kernel/units.h"

namespace detrend {

namespace {

// The five model parameters of a parameter vector in the order of its type.
struct Model {
  double a, b, c, p, d;
};

// Unpacks a parameter vector into all five model parameters: type 1 holds A, C, D with B and P
// fixed at 0, type 2 holds A, C, P, D with B fixed at 1, and any other type holds all five in
// order.
Model model(std::span<const float> x, int type) {
  switch (type) {
    case 1: return {x[0], 0.0, x[1], 0.0, x[2]};
    case 2: return {x[0], 1.0, x[1], x[2], x[3]};
    default: return {x[0], x[1], x[2], x[3], x[4]};
  }
}

// Start steps of vertices 2..ndim+1, by type and parameter (A B C P D).
constexpr float step_a = 1.0f, step_b = 1.0f, step_c = -0.01f, step_p = 1.0f, step_d = 0.1f;
// Row type-1 holds the steps of that type's free parameters in its parameter order, padded with
// zeros to the five columns.
constexpr std::array<std::array<float, simplex_np>, 3> steps{{
    {step_a, step_c, step_d, 0, 0},
    {step_a, step_c, step_p, step_d, 0},
    {step_a, step_b, step_c, step_p, step_d},
}};

// Moves the best vertex into row 1 by swapping rows; the column sums in psum are unchanged by a
// swap.
void swap_best(kernel::MatView<float> p, std::span<float> y, int ndim, int ilo) {
  const auto yv = kernel::vec(y);
  if (ilo == 1) return;
  std::swap(yv(1), yv(ilo));
  for (int j = 1; j <= ndim; ++j) std::swap(p(1, j), p(ilo, j));
}

// psum(j) is the sum of parameter j over all ndim+1 vertices; ametry keeps it current and amoeba
// recomputes it after a shrink.
void column_sums(kernel::MatView<float> p, std::span<float> psum, int ndim) {
  const auto psumv = kernel::vec(psum);
  for (int j = 1; j <= ndim; ++j) {
    float s = 0;
    for (int i = 1; i <= ndim + 1; ++i) s += p(i, j);
    psumv(j) = s;
  }
}

// Swaps the exponent letter E for D, so fatal messages show numbers in Fortran double-precision
// form.
std::string dform(double v) {
  std::string s = kernel::edit_exp(v, 17, 10);
  std::replace(s.begin(), s.end(), 'E', 'D');
  return s;
}

}  // namespace

float gamoff(std::span<const float> x, int nmax, int n, std::span<const float> t, std::span<const float> yobs,
             int type) {
  if (n > nmax) {
    static const kernel::Layout big("(/' in gamoff ne > nemax: ',2i10)");
    kernel::uwrite(kernel::console_out, big, {n, nmax});
    kernel::pause("bye.");
    kernel::stop();
  }
  const Model m = model(x, type);
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const double s = t[i] + m.p;
    // s = 0 is accepted; only a negative t + P stops the program.
    if (s < 0) {
      kernel::say("");
      kernel::say(" in gamoff tmd \u2264 0 at xd." + dform(s) + dform(t[i]));
      kernel::pause("this is a fatal condition.");
      kernel::stop();
    }
    // B*ln s only when B is not 0, so a type-1 model is defined at s = 0 too
    const double f = m.a * std::exp(m.c * s + (m.b != 0 ? m.b * std::log(s) : 0.0)) + m.d;
    const double r = f - yobs[i];
    sum += r * r;
  }
  // An overflowing model (infinite or undefined sum) is the worst possible
  // vertex, never a value that breaks the ordering of the simplex.
  if (!(sum <= FLT_MAX)) return FLT_MAX;
  return static_cast<float>(sum);
}

float ametry(kernel::MatView<float> p, std::span<float> y, std::span<float> psum, int ndim, int ihi, float fac,
             int type, int nmax, int n, std::span<const float> t, std::span<const float> yobs) {
  const auto yv = kernel::vec(y), psumv = kernel::vec(psum);
  std::array<float, simplex_np> ptry{};
  const auto ptryv = kernel::vec(ptry);
  // The trial is the centroid of the other vertices, moved through it by fac. For example, ndim =
  // 3 and fac = -1 give fac1 = 2/3 and fac2 = 5/3, so ptry = (2/3)psum - (5/3)p(ihi) = 2*centroid
  // - p(ihi), the reflection.
  const float fac1 = (1.0f - fac) / static_cast<float>(ndim);
  const float fac2 = fac1 - fac;
  for (int j = 1; j <= ndim; ++j) ptryv(j) = psumv(j) * fac1 - p(ihi, j) * fac2;
  // the offset P never goes below 0
  if (type >= 2 && ptryv(ndim - 1) <= 0) ptryv(ndim - 1) = 0;
  const float ytry = gamoff(std::span<const float>(ptry.data(), ndim), nmax, n, t, yobs, type);
  // Only a strictly better trial replaces the vertex, and psum is updated by the difference rather
  // than resummed.
  if (ytry < yv(ihi)) {
    yv(ihi) = ytry;
    for (int j = 1; j <= ndim; ++j) {
      psumv(j) += ptryv(j) - p(ihi, j);
      p(ihi, j) = ptryv(j);
    }
  }
  return ytry;
}

bool amoeba(kernel::MatView<float> p, std::span<float> y, std::span<float> psum, int ndim, int& iter, float ftol,
            int type, int nmax, int n, std::span<const float> t, std::span<const float> yobs) {
  const auto yv = kernel::vec(y);
  const int mpts = ndim + 1;
  iter = 0;
  column_sums(p, psum, ndim);
  for (;;) {
    // Finds the best (ilo), worst (ihi) and second-worst (inhi) vertex, seeding ihi and inhi from
    // the first two rows so that they differ.
    int ilo = 1, ihi, inhi;
    if (yv(1) > yv(2)) {
      ihi = 1;
      inhi = 2;
    } else {
      ihi = 2;
      inhi = 1;
    }
    for (int i = 1; i <= mpts; ++i) {
      if (yv(i) <= yv(ilo)) ilo = i;
      if (yv(i) > yv(ihi)) {
        inhi = ihi;
        ihi = i;
      } else if (yv(i) > yv(inhi) && i != ihi) {
        inhi = i;
      }
    }
    const float hi = yv(ihi), lo = yv(ilo);
    const float den = std::fabs(lo) + std::fabs(hi);
    // both values 0 is a perfect fit: converged
    const float rtol = den > 0 ? 2.0f * std::fabs(hi - lo) / den : 0.0f;
    if (rtol < ftol) {
      swap_best(p, y, ndim, ilo);
      return false;
    }
    // The limit is tested before a step that can use up to ndim+2 evaluations, so iter may end
    // slightly above simplex_itmax.
    if (iter >= simplex_itmax) {
      swap_best(p, y, ndim, ilo);
      return true;
    }
    // Counts the reflection and a possible second trial up front; the plain-reflection branch
    // takes one back.
    iter += 2;
    float ytry = ametry(p, y, psum, ndim, ihi, -1.0f, type, nmax, n, t, yobs);
    // A reflection at least as good as the best vertex is tried again, expanded to twice the
    // distance.
    if (ytry <= yv(ilo)) {
      ytry = ametry(p, y, psum, ndim, ihi, 2.0f, type, nmax, n, t, yobs);
    } else if (ytry >= yv(inhi)) {
      const float ysave = yv(ihi);
      ytry = ametry(p, y, psum, ndim, ihi, 0.5f, type, nmax, n, t, yobs);
      // The contraction replaced nothing, so every vertex except the best is moved halfway toward
      // it and evaluated again, using ndim evaluations.
      if (ytry >= ysave) {
        for (int i = 1; i <= mpts; ++i) {
          if (i == ilo) continue;
          std::array<float, simplex_np> mid{};
          const auto midv = kernel::vec(mid);
          for (int j = 1; j <= ndim; ++j) {
            midv(j) = 0.5f * (p(i, j) + p(ilo, j));
            p(i, j) = midv(j);
          }
          yv(i) = gamoff(std::span<const float>(mid.data(), ndim), nmax, n, t, yobs, type);
        }
        iter += ndim;
        column_sums(p, psum, ndim);
      }
    } else {
      --iter;
    }
  }
}

bool gamoeba(kernel::MatView<float> p, std::span<float> y, std::span<float> psum, int ndim, int& iter, int type,
             int nmax, int n, std::span<const float> t, std::span<const float> yobs, std::span<float> fit,
             float& sse) {
  const auto yv = kernel::vec(y), fitv = kernel::vec(fit);
  // The step row for this type, taken through the one-based view.
  const auto step = kernel::vec(kernel::vec(steps)(type));
  std::array<float, simplex_np> v{};
  const auto vv = kernel::vec(v);
  for (int j = 1; j <= ndim; ++j) vv(j) = p(1, j);
  yv(1) = gamoff(std::span<const float>(v.data(), ndim), nmax, n, t, yobs, type);
  // Vertex k+1 holds step(k) in parameter k and 0 in all the others. It is not offset from the
  // start point in row 1.
  for (int k = 1; k <= ndim; ++k) {
    for (int j = 1; j <= ndim; ++j) {
      p(k + 1, j) = j == k ? step(j) : 0.0f;
      vv(j) = p(k + 1, j);
    }
    yv(k + 1) = gamoff(std::span<const float>(v.data(), ndim), nmax, n, t, yobs, type);
  }
  const bool limit = amoeba(p, y, psum, ndim, iter, simplex_ftol, type, nmax, n, t, yobs);

  // After amoeba, row 1 holds the best parameters.
  for (int j = 1; j <= ndim; ++j) vv(j) = p(1, j);
  const Model m = model(std::span<const float>(v.data(), ndim), type);
  const float a = static_cast<float>(m.a), b = static_cast<float>(m.b), c = static_cast<float>(m.c);
  const float pp = static_cast<float>(m.p), d = static_cast<float>(m.d);
  for (int i = 1; i <= n; ++i) {
    // The curve is evaluated at positions P + 1..P + n, not at t.
    const float s = pp + static_cast<float>(i);
    fitv(i) = a * std::exp(c * s + (b != 0 ? b * std::log(s) : 0.0f)) + d;
  }
  // y(1) is the objective value at the best vertex, because amoeba swapped that vertex into row 1.
  sse = yv(1);
  return limit;
}

void hughdi(std::span<const float> t, std::span<const float> y, int n, std::span<float> fit,
            std::span<float, 7> coef, float marker) {
  // Normal equations of ln y = alpha + beta ln t + gamma t.
  double m[3][4] = {};
  int used = 0;
  for (int i = 0; i < n; ++i) {
    if (!(t[i] > 0 && y[i] > 0 && y[i] != marker)) continue;
    const double row[3] = {1.0, std::log(static_cast<double>(t[i])), static_cast<double>(t[i])};
    const double ly = std::log(static_cast<double>(y[i]));
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) m[r][c] += row[r] * row[c];
      m[r][3] += row[r] * ly;
    }
    ++used;
  }
  // Three unknowns need at least three usable points.
  bool solved = used >= 3;
  double sol[3] = {};
  if (solved) {
    double scale = 0;
    // The largest diagonal entry scales the pivot test, making the singularity test relative.
    for (int r = 0; r < 3; ++r) scale = std::max(scale, std::fabs(m[r][r]));
    // Gaussian elimination with partial pivoting, followed by back substitution.
    for (int c = 0; c < 3 && solved; ++c) {
      int piv = c;
      for (int r = c + 1; r < 3; ++r)
        if (std::fabs(m[r][c]) > std::fabs(m[piv][c])) piv = r;
      if (std::fabs(m[piv][c]) <= 1e-12 * scale) {
        solved = false;
        break;
      }
      for (int k = 0; k < 4; ++k) std::swap(m[c][k], m[piv][k]);
      for (int r = c + 1; r < 3; ++r) {
        const double f = m[r][c] / m[c][c];
        for (int k = c; k < 4; ++k) m[r][k] -= f * m[c][k];
      }
    }
    if (solved) {
      for (int r = 2; r >= 0; --r) {
        double s = m[r][3];
        for (int k = r + 1; k < 3; ++k) s -= m[r][k] * sol[k];
        sol[r] = s / m[r][r];
      }
    }
  }
  double a = 0, b = 0, c = 0;
  if (solved) {
    a = std::exp(sol[0]);
    b = sol[1];
    c = sol[2];
    for (int i = 0; i < n; ++i) {
      fit[i] = static_cast<float>(a * std::pow(static_cast<double>(t[i]), b) * std::exp(c * t[i]));
      // Any non-finite fitted value sends the fit to the flat fallback.
      if (!std::isfinite(fit[i])) solved = false;
    }
  }
  if (!solved) {
    // No unique (or no finite) solution: the flat start through the mean.
    double s = 0;
    // The fallback mean runs over all n values, markers and non-positive values included.
    for (int i = 0; i < n; ++i) s += y[i];
    a = n > 0 ? s / n : 0.0;
    b = c = 0;
    for (int i = 0; i < n; ++i) fit[i] = static_cast<float>(a);
  }
  double sd = 0, sf = 0;
  for (int i = 0; i < n; ++i) {
    if (y[i] == marker) continue;
    sd += static_cast<double>(y[i]) - fit[i];
    sf += fit[i];
  }
  // g equals the sum of y over the sum of the fit, over the non-marker points. For example, sums
  // of 120 and 100 give g = 1.2, which scales both a and the curve. A zero fit sum gives g = 0,
  // and then no scaling is done.
  const double g = sf != 0 ? sd / sf + 1.0 : 0.0;
  if (g != 0) {
    a *= g;
    for (int i = 0; i < n; ++i) fit[i] = static_cast<float>(g * fit[i]);
  }
  coef[0] = static_cast<float>(a);
  coef[1] = static_cast<float>(b);
  coef[2] = static_cast<float>(c);
}

void gexp(std::span<const float> y, int n, std::span<float> fit, std::span<float> w1, std::span<float> w2,
          std::span<float, 7> coef, float marker) {
  const auto yv = kernel::vec(y);
  const auto fitv = kernel::vec(fit);
  // Prints the message between blank lines, waits for the user, then stops the program.
  auto fatal = [](std::string_view text) {
    kernel::say("");
    kernel::say(text);
    kernel::say("");
    kernel::pause(" ");
    kernel::stop();
  };
  if (n < 1) fatal(" *** n .le. 0 in sbr gexp ***");
  int m = 0;
  for (int i = 1; i <= n; ++i) {
    if (!(yv(i) > 0 && yv(i) != marker)) continue;
    // Positions and ln(y/t) are packed densely into w1 and w2, so m counts the usable values.
    w1[m] = static_cast<float>(i);
    w2[m] = std::log(yv(i) / static_cast<float>(i));
    ++m;
  }
  if (m < 1) fatal(" *** n1 .le. 0 in sbr gexp ***");
  // pearsn gives slope 0 and the mean as intercept when t or ln(y/t) has no spread
  float r, intercept, k;
  kernel::pearsn(std::span<const float>(w1.data(), m), std::span<const float>(w2.data(), m), m, r, intercept, k);
  // Since ln(y/t) = ln a + k t, the intercept gives a = exp(intercept) and the slope is k.
  const double a = std::exp(static_cast<double>(intercept));
  for (int i = 1; i <= n; ++i) fitv(i) = static_cast<float>(a * i * std::exp(static_cast<double>(k) * i));
  coef[0] = static_cast<float>(a);
  coef[1] = k;
}

}  // namespace detrend
