// pool: one autoregressive model for all series of the data file at once.
#pragma once

#include <array>
#include <span>
#include <vector>

namespace autoregression {

constexpr int poolmax = 10;   // highest pooled order
constexpr int npsi = 100;     // impulse response weights after psi(0)
constexpr int nshown = 50;    // impulse response weights the report shows
constexpr float noaic = -99.0f;  // the criterion of an order that cannot be fitted

// The pooled model and everything its report and plot show.  Index k of an
// array is lag or order k (c[0] is C(0)); phitab[m][i] is phi(m, i).
struct PoolFit {
  std::array<float, poolmax + 1> c{};    // pooled sums C(0..10)
  std::array<float, poolmax + 1> r{};    // r(0) = 1, r(k) = C(k) / C(0)
  std::array<std::array<float, poolmax + 1>, poolmax + 1> phitab{};  // Yule-Walker rows
  std::array<float, poolmax + 1> s2{};   // innovation sums
  std::array<float, poolmax + 1> aic{};  // -99 where the order cannot be fitted
  int p = 0;
  std::array<float, poolmax> phi{};      // phi(1..p) at phi[0..p-1]
  float rsq = 0.0f, vinfl = 1.0f;        // r-squared and variance inflation as fractions
  std::array<float, npsi + 1> psi{};     // impulse response psi(0..100)
  std::array<float, (poolmax + 1) * 4> plot{};  // 11 x 4 plot matrix, column by column
};

// poolsums: C(k), k = 0..10, the sum over every ordered pair (i, j) with
//   sel(i) = 1 (j any series, i itself included) of x(t, i) x(t + k, j) over
//   the years t from the later first year to the earlier last year minus k.
//   Formed from the yearly totals of the selected and of all series plus each
//   pair's edge terms; accumulated in double.  use(i) = 0 leaves series i out
//   altogether.  x: leading dimension maxlen; iyr: the detail table
//   (maxser + 2 rows), row nser + 1 the span of all series.
void poolsums(const float* x, int nser, int maxlen, int maxser, const int* iyr, std::span<const int> sel,
              std::span<const int> use, std::span<float> c);

// poolfit: Durbin-Levinson on c(0..10) with the order by `poolorder` (0 the
//   first minimum of AIC(m) = nyrs ln s2(m) + 2(m + 1), 1-10 fixed); then the
//   r-squared, the inflation, the impulse response and the plot matrix.
//   A sum C(0) or s2(m) <= 0 takes no logarithm or division: such an order
//   cannot be taken (its AIC is -99) and C(0) <= 0 gives order 0.
PoolFit poolfit(std::span<const float> c, int nyrs, int poolorder);

// The outcome of pool: the model, and the offsets (first year of the series
// less that of the data set) of the series left out because their span does
// not fit the store, in series order.
struct PoolResult {
  PoolFit fit;
  std::vector<int> left_out;
};

// pool: centres every selected series on its mean over its span (in x), forms
//   the pooled sums and the model (order by `poolorder`).  A series whose
//   span does not fit the store (first year before that of the data set) is
//   left out (the caller shows it).
PoolResult pool(float* x, int nser, int nyrs, int maxlen, int maxser, const int* iyr, std::span<const int> sel,
                int poolorder);

}  // namespace autoregression
