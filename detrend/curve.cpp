// curve, trend: the negative exponential by a pattern search on its rate and
// the least-squares straight line.
#include "detrend/curve.h"

#include <cmath>

#include "kernel/matview.h"

namespace detrend {

namespace {

constexpr int min_values = 20;        // values the exponential needs
constexpr int max_cycles = 34;        // search cycles before it gives up
constexpr double start_step = 0.0005; // first step on b
constexpr double end_step = 5e-7;     // the search ends once the halved step is at most this
constexpr double rate_floor = 1e-8;   // start b of a series that does not fall
constexpr double overflow_rate = 112.8;  // |b|*n above this would overflow the exponential
constexpr double sum_big = 1e15, sum_small = 1e-15;  // range of the sums of e and e*e
constexpr double max_asymptote = 9999;  // largest acceptable d
constexpr float failed = -999.0f;     // fit(1) and slot 2 of a failed search

// The least-squares a, d and sum of squares of one trial rate.
struct Trial {
  bool ok;
  double a, d, ss;
};

Trial evaluate(double beta, int n, std::span<const float> y, std::span<float> e) {
  const auto yv = kernel::vec(y);
  const auto ev = kernel::vec(e);
  if (std::fabs(beta) * n > overflow_rate) return {false, 0, 0, 0};
  double se = 0, sy = 0, see = 0, sey = 0;
  for (int t = 1; t <= n; ++t) {
    ev(t) = static_cast<float>(std::exp(-beta * t));
    const double et = ev(t), yt = yv(t);
    se += et;
    sy += yt;
    see += et * et;
    sey += et * yt;
  }
  auto out = [](double s) { return s > sum_big || s < sum_small; };
  if (out(se) || out(see)) return {false, 0, 0, 0};
  const double den = n * see - se * se;
  // e constant (a rate of exactly 0) leaves a and d without a unique solution
  if (den == 0) return {false, 0, 0, 0};
  const double d = (see * sy - sey * se) / den;
  const double a = (sy - n * d) / se;
  double ss = 0;
  for (int t = 1; t <= n; ++t) {
    const double r = yv(t) - d - a * ev(t);
    ss += r * r;
  }
  if (!std::isfinite(ss)) return {false, 0, 0, 0};
  return {true, a, d, ss};
}

}  // namespace

FitNote curve(int n, std::span<const float> y, std::span<float> fit, std::span<float, 7> coef) {
  const auto yv = kernel::vec(y);
  const auto fitv = kernel::vec(fit);
  auto fail = [&] {
    fitv(1) = failed;
    coef[1] = failed;
  };
  if (n < min_values) {
    fail();
    return {FitNote::few_values, n};
  }

  double s1 = 0, s2 = 0;
  for (int t = 1; t <= 10; ++t) s1 += yv(t);
  for (int t = n - 9; t <= n; ++t) s2 += yv(t);
  s1 /= 10;
  s2 /= 10;
  // a decade mean that is not positive has no logarithm: start as for a rising series
  double b = (s1 > 0 && s2 > 0) ? (std::log(s1) - std::log(s2)) / (n - 10) : 0.0;
  if (b <= 0) b = rate_floor;

  // fit holds the exponential terms of the trial in work
  Trial best = evaluate(b, n, y, fit);
  if (!best.ok) {
    fail();
    return {};
  }
  double h = start_step;
  bool reducing = false;
  int cycle = 0;
  bool done = false;
  for (cycle = 1; cycle <= max_cycles; ++cycle) {
    const double bmid = b;
    bool moved = false;
    for (const double trial : {bmid - h, bmid + h}) {
      const Trial tr = evaluate(trial, n, y, fit);
      if (!tr.ok) {
        fail();
        return {};
      }
      if (tr.ss < best.ss) {
        best = tr;
        b = trial;
        moved = true;
      }
    }
    if (!moved) reducing = true;
    if (reducing) {
      h /= 2;
      if (h <= end_step) {
        done = true;
        break;
      }
    } else {
      h *= 2;
    }
  }
  if (!done) {
    fail();
    return {FitNote::no_convergence, 0};
  }

  double sy = 0;
  for (int t = 1; t <= n; ++t) sy += yv(t);
  const double a = best.a, d = best.d;
  if (!(d <= max_asymptote && a > 0 && b >= 0)) b = 0;
  coef[0] = static_cast<float>(a);
  coef[1] = static_cast<float>(b);
  coef[4] = static_cast<float>(d);
  coef[5] = static_cast<float>(cycle);
  coef[6] = static_cast<float>(sy);
  for (int t = 1; t <= n; ++t) fitv(t) = static_cast<float>(a * std::exp(-b * t) + d);
  return {};
}

void trend(int n, std::span<const float> y, std::span<float> fit, float& slope, float& intercept) {
  const auto yv = kernel::vec(y);
  const auto fitv = kernel::vec(fit);
  double st = 0, stt = 0, sty = 0, sy = 0;
  for (int t = 1; t <= n; ++t) {
    const double yt = yv(t);
    st += t;
    stt += static_cast<double>(t) * t;
    sty += t * yt;
    sy += yt;
  }
  const double den = stt - st * st / n;
  // one value has no slope: the line is the value itself
  const double b = den > 0 ? (sty - st * sy / n) / den : 0.0;
  slope = static_cast<float>(b);
  intercept = static_cast<float>(sy / n - st * b / n);
  for (int t = 1; t <= n; ++t) fitv(t) = static_cast<float>(static_cast<double>(slope) * t + intercept);
}

}  // namespace detrend
