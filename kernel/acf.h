// acf: sample autocorrelations, partial autocorrelations and two-standard-error
// limits of a series.  Arrays are 0-based spans: x[i-1] is x(i), and the
// results for lag k stand in ac[k-1], pac[k-1], se[k-1] (k = 1..nlag+1).
#pragma once

#include <span>

namespace kernel {

// acf1: over the N entries with mask(i) > 0: ac(k) = sum of z(i)*z(i-k) over the
//   pairs with both masks > 0, divided by N (z standardized with divisor N);
//   pac by Durbin-Levinson; se(1) = 2/sqrt(N), se(k) = 2*sqrt(1 + 2*sum of
//   ac(1..k-1)^2)/sqrt(N).  nlag+1 may not exceed maxlen.
// side effects: x is standardized during the work and restored (used entries
//   up to rounding; skipped entries are never touched).
// With no used entry, or all used values equal, ac and pac are 0 and se is
//   2/sqrt(N) (0 without entries); a recursion step that would divide by zero
//   gives pac 0.
void acf1(std::span<float> x, std::span<const int> mask, int n, int nlag, std::span<float> ac,
          std::span<float> pac, std::span<float> se);

// acf: the same with every entry of x(1..n) used.
void acf(std::span<float> x, int n, int nlag, std::span<float> ac, std::span<float> pac,
         std::span<float> se);

}  // namespace kernel
