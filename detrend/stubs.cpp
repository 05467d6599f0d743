// Temporary bodies until each routine lands.
#include <algorithm>

#include "detrend/amoeba.h"
#include "detrend/calind.h"
#include "detrend/curve.h"
#include "detrend/detrend1.h"
#include "detrend/smoothers.h"
#include "detrend/sstat.h"

namespace detrend {

// Fits the mean of y(1..n) as a flat line: every coefficient is 0 except coef[4], which holds the
// mean. opt becomes 6, while n and width stay as passed, and n 0 gives a mean of 0.
void detrend1(std::span<float> y, std::span<float> fit, std::span<float> w1, std::span<float> w2, int& n,
              std::span<float, ncoef> coef, int& opt, int maxlen, int maxser, int& width) {
  std::fill(coef.begin(), coef.end(), 0.0f);
  float s = 0;
  for (int i = 0; i < n; ++i) s += y[i];
  const float m = n > 0 ? s / static_cast<float>(n) : 0.0f;
  for (int i = 0; i < n; ++i) fit[i] = m;
  coef[4] = m;
  opt = 6;
}
// The body is empty, so p, y, psum, iter, fit and sse keep whatever the caller left in them.
void gamoeba(kernel::MatView<float> p, std::span<float> y, std::span<float> psum, int ndim, int& iter, int type,
             int nmax, int n, std::span<const float> t, std::span<const float> yobs, std::span<float> fit,
             float& sse) {}
// Also empty, so the simplex p and iter are unchanged.
void amoeba(kernel::MatView<float> p, std::span<float> y, std::span<float> psum, int ndim, int& iter, float ftol,
            int type, int nmax, int n, std::span<const float> t, std::span<const float> yobs) {}
// Returns 0 for every input and writes nothing.
float ametry(kernel::MatView<float> p, std::span<float> y, std::span<float> psum, int ndim, int ihi, float fac,
             int type, int nmax, int n, std::span<const float> t, std::span<const float> yobs) {
  return 0;
}
// Returns 0 for every input.
float gamoff(std::span<const float> x, int nmax, int n, std::span<const float> t, std::span<const float> yobs,
             int type) {
  return 0;
}
// Empty, so fit and coef are not written.
void hughdi(std::span<const float> t, std::span<const float> y, int n, std::span<float> fit,
            std::span<float, 7> coef, float marker) {}
// Empty, so fit, coef and the work areas are not written.
void gexp(std::span<const float> y, int n, std::span<float> fit, std::span<float> w1, std::span<float> w2,
          std::span<float, 7> coef, float marker) {}
// The smoother bodies are empty: no output span or reference is written, so ok, ier and iter keep
// the caller's values.
void lowess(std::span<const float> y, std::span<float> ys, int n, float f) {}
void lowest(std::span<const float> x, std::span<const float> y, int n, float xs, float& ys, int nleft, int nright,
            std::span<float> w, bool userw, std::span<const float> rw, bool& ok) {}
void msmoor(std::span<float> x, std::span<float> y, std::span<float> work, int n, int& w, int& ier, int& iter,
            int maxlen) {}
void msmoo(std::span<const float> x, std::span<float> y, std::span<float> work, int n, int& w, int& ier,
           int maxlen) {}
void supsmu(int n, std::span<const float> x, std::span<const float> y, std::span<const float> w, int iper,
            float span, float alpha, std::span<float> smo, kernel::MatView<float> sc) {}
void smooth(int n, std::span<const float> x, std::span<const float> y, std::span<const float> w, float span,
            int iper, float vsmlsq, std::span<float> smo, std::span<float> acvr) {}
// This sstat prints nothing and leaves serstats as it was.
void sstat(std::span<const float> x, std::span<float> serstats, std::span<const int> detail,
           std::span<const std::string> idents, int nseries, int maxlen, int maxser, int unit, int printout) {}

}  // namespace detrend
