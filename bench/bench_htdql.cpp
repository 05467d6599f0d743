// bench_htdql: eigenpairs of a 500×500 correlation matrix, as the principal
// component analysis of a large data file asks for them.
//   usage: bench_htdql [repetitions]   (default 5)
// Prints the time of each run, the fastest, and a check of the result
// (largest eigenvalue, eigenvalue sum against the order, worst |A·v - λ·v|).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "kernel/htdql.h"

namespace {

constexpr int order = 500;  // series
constexpr int years = 800;  // common period

// Correlation matrix of `order` synthetic series sharing a common signal.
std::vector<float> correlation_matrix() {
  std::mt19937 gen(20240);
  std::normal_distribution<double> g(0, 1);
  std::vector<double> x(static_cast<std::size_t>(order) * years);
  std::vector<double> common(years);
  for (auto& c : common) c = g(gen);
  for (int s = 0; s < order; ++s) {
    const double share = 0.3 + 0.5 * s / order;
    double mean = 0, ss = 0;
    for (int t = 0; t < years; ++t) mean += (x[s * years + t] = share * common[t] + g(gen));
    mean /= years;
    for (int t = 0; t < years; ++t) ss += (x[s * years + t] -= mean) * x[s * years + t];
    const double scale = 1 / std::sqrt(ss);
    for (int t = 0; t < years; ++t) x[s * years + t] *= scale;
  }
  std::vector<float> r(static_cast<std::size_t>(order) * order);
  for (int p = 0; p < order; ++p)
    for (int q = 0; q <= p; ++q) {
      double c = 0;
      for (int t = 0; t < years; ++t) c += x[p * years + t] * x[q * years + t];
      r[p + q * order] = r[q + p * order] = static_cast<float>(c);
    }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::vector<float> a = correlation_matrix();
  std::vector<float> z, d(order), e(order);
  double best = 1e30;
  int n = order;
  for (int r = 0; r < reps; ++r) {
    z = a;
    n = order;
    const auto t0 = std::chrono::steady_clock::now();
    if (!kernel::htdql(n, order, d.data(), e.data(), z.data())) n = 0;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    best = std::min(best, s);
    std::printf("run %d: %.3f s\n", r + 1, s);
  }
  if (n != order) {
    std::printf("htdql failed\n");
    return 1;
  }
  double sum = 0, worst = 0;
  for (int j = 0; j < order; ++j) {
    sum += d[j];
    for (int i = 0; i < order; ++i) {
      double av = 0;
      for (int k = 0; k < order; ++k) av += static_cast<double>(a[i + k * order]) * z[k + j * order];
      worst = std::max(worst, std::fabs(av - static_cast<double>(d[j]) * z[i + j * order]));
    }
  }
  std::printf("order %d, fastest of %d: %.3f s\n", order, reps, best);
  std::printf("largest eigenvalue %.4f, sum %.4f (order %d), worst |A·v - λ·v| %.2e\n", d[0], sum, order, worst);
  return 0;
}
