// Simplex curve fits of the family A*(t+P)^B*exp(C*(t+P)) + D:
//   type 1 (negexpany) A, C, D free; type 2 (genexp) A, C, P, D; type 3
//   (hugershoff) A, B, C, P, D.  ndim = type + 2 free parameters.
#pragma once

#include <span>

#include "kernel/matview.h"

namespace detrend {

constexpr int simplex_mp = 6;      // rows (vertices) of the simplex table
constexpr int simplex_np = 5;      // columns (parameters) of the simplex table
constexpr int simplex_nmax = 2500; // values a simplex fit accepts
constexpr int simplex_itmax = 2000;  // objective evaluations of one minimisation
constexpr float simplex_ftol = 1e-5f;  // relative tolerance of the highest and lowest vertex

// gamoeba: row 1 of p (6 x 5) is the start point in the type's parameter
//   order; builds the start simplex from the constant step table, minimises
//   and returns row 1 = the best parameters, y(1..ndim+1) the objective
//   values, iter the evaluations used, fit(1..n) the fitted curve, sse the
//   best objective value.  t(1..n) are the positions, yobs(1..n) the series.
//   Returns true when the search stopped at its evaluation limit.
bool gamoeba(kernel::MatView<float> p, std::span<float> y, std::span<float> psum, int ndim, int& iter, int type,
             int nmax, int n, std::span<const float> t, std::span<const float> yobs, std::span<float> fit,
             float& sse);

// amoeba: downhill simplex minimisation of gamoff in place; on return the
//   best vertex is row 1.  Returns true when it stopped at the evaluation
//   limit (the caller tells the user, report::fit_note).
bool amoeba(kernel::MatView<float> p, std::span<float> y, std::span<float> psum, int ndim, int& iter, float ftol,
            int type, int nmax, int n, std::span<const float> t, std::span<const float> yobs);

// ametry: the trial point of vertex ihi by factor fac; replaces the vertex
//   when it is better.  Returns the objective at the trial point.
float ametry(kernel::MatView<float> p, std::span<float> y, std::span<float> psum, int ndim, int ihi, float fac,
             int type, int nmax, int n, std::span<const float> t, std::span<const float> yobs);

// gamoff: the sum of squared residuals of the model with parameters x (in
//   the type's order), summed in double precision.  Stops the program when
//   n > nmax or t + P < 0.
float gamoff(std::span<const float> x, int nmax, int n, std::span<const float> t, std::span<const float> yobs,
             int type);

// hughdi: start values of the Hugershoff curve: ln y = alpha + beta ln t +
//   gamma t over the points with t > 0, y > 0, y != marker; coef slots 1-3 :=
//   a, b, c; fit(1..n) the start curve scaled to the sum of the series.
//   Without a unique solution a = the mean, b = c = 0.
void hughdi(std::span<const float> t, std::span<const float> y, int n, std::span<float> fit,
            std::span<float, 7> coef, float marker);

// gexp: start values of the general exponential a*t*exp(k*t): slope of
//   ln(y/t) on t over the positive values; coef slot 1 := a, 2 := k;
//   fit(1..n) the start curve.  w1, w2 hold n values each (work).  Stops
//   the program when n < 1 or no value is positive.  No spread in t: k = 0.
void gexp(std::span<const float> y, int n, std::span<float> fit, std::span<float> w1, std::span<float> w2,
          std::span<float, 7> coef, float marker);

}  // namespace detrend
