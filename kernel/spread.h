// spread: whether the used entries of a series differ at all.
#pragma once

#include <span>

namespace kernel {

// has_spread: true when two of the entries x(i), i = 1..n with mask(i) > 0
//   (every entry when mask is null), differ.  Equal values leave a rounding
//   residue in a computed variance rather than an exact zero, so the routines
//   that standardize or centre a series ask this instead.
inline bool has_spread(std::span<const float> x, const int* mask, int n) {
  const float* first = nullptr;
  for (int i = 0; i < n; ++i) {
    if (mask != nullptr && mask[i] <= 0) continue;
    if (first == nullptr)
      first = &x[static_cast<std::size_t>(i)];
    else if (x[static_cast<std::size_t>(i)] != *first)
      return true;
  }
  return false;
}

}  // namespace kernel
