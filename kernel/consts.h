// consts: capacities, markers and tolerances shared by every subsystem.
#pragma once

namespace kernel {

constexpr int maxlen = 5000;  // years a series (and the span of all series) may hold
constexpr int maxser = 1500;  // series a data file may hold

constexpr float missing = -9.99f;   // empty cell: outside a series' span, empty year-table cell
constexpr float undefined = -99.0f; // a statistic that cannot be computed
constexpr float undefined_rbar = -99.9f;  // a running rbar that cannot be computed
constexpr int end_marker = -999;    // end of a series in a file; a failed curve fit
constexpr float spline_short = -9998.0f;    // first fitted value of a spline given fewer than 4 values
constexpr float spline_singular = -9999.0f; // first fitted value of a spline whose system is not positive definite

// One tolerance ladder for tests and comparisons of single-precision results.
constexpr float tol_sngl = 1e-6f;

}  // namespace kernel
