#include "kernel/qn.h"

#include <algorithm>
#include <array>
#include <string>

#include "kernel/consts.h"
#include "kernel/capacity.h"
#include "kernel/console.h"
#include "kernel/matview.h"

namespace kernel {

namespace {

// Private work areas, maxlen entries each (the longest series), read 1-based
// through views.  They carry nothing of meaning from call to call.
std::array<float, maxlen> y_sorted;   // sorted copy of x
std::array<int, maxlen> left_col;     // first candidate column of each row
std::array<int, maxlen> right_col;    // last candidate column of each row
std::array<int, maxlen> p_count;      // entries of each row below the trial value
std::array<int, maxlen> q_count;      // one more than the entries not above it
std::array<float, maxlen> cand;       // candidate values (0-based)
std::array<int, maxlen> cand_w;       // and their weights
std::array<float, maxlen> pull_b;     // copy partitioned by pull
// Pending parts of sortq.  The smaller part is always sorted first, so at
// most log2(n) of them wait at once.
std::array<std::array<int, 2>, maxlen> sort_stack;

// Small-sample factor of Qn.
float qn_factor(int n) {
  static constexpr float small[] = {0.399f, 0.994f, 0.512f, 0.844f, 0.611f, 0.857f, 0.669f, 0.872f};
  if (n <= 9) return small[n - 2];
  float fn = static_cast<float>(n);
  return n % 2 == 1 ? fn / (fn + 1.4f) : fn / (fn + 3.8f);
}

}  // namespace

void sortq(std::span<const float> a, int n, std::span<float> b) {
  need_capacity(maxlen, n, "sortq", "values");
  need_capacity(a.size(), n, "sortq", "values");
  need_capacity(b.size(), n, "sortq", "sorted values");
  if (n <= 0) return;
  std::copy_n(a.begin(), n, b.begin());
  const VecView<float> v = vec(b);
  auto& stack = sort_stack;
  int sp = 0;
  int l = 1, r = n;
  for (;;) {
    while (r - l >= 1) {
      float pivot = v((l + r) / 2);
      int i = l, j = r;
      do {
        while (v(i) < pivot) ++i;
        while (pivot < v(j)) --j;
        if (i <= j) {
          std::swap(v(i), v(j));
          ++i;
          --j;
        }
      } while (i <= j);
      if (j - l >= r - i) {  // left part l..j is the larger
        if (j - l >= 1) stack[sp++] = {l, j};
        l = i;
      } else {
        if (r - i >= 1) stack[sp++] = {i, r};
        r = j;
      }
    }
    if (sp == 0) return;
    --sp;
    l = stack[sp][0];
    r = stack[sp][1];
  }
}

float pull(std::span<const float> a, int n, int k) {
  need_capacity(maxlen, n, "pull", "values");
  need_capacity(a.size(), n, "pull", "values");
  if (k < 1 || k > n) stop(" pull: place " + std::to_string(k) + " outside 1.." + std::to_string(n));
  const VecView<float> b = vec(pull_b).first(n);
  std::copy_n(a.begin(), n, b.begin());
  int l = 1, r = n;
  while (l < r) {
    float ax = b(k);
    int i = l, j = r;
    do {
      while (b(i) < ax) ++i;
      while (ax < b(j)) --j;
      if (i <= j) {
        std::swap(b(i), b(j));
        ++i;
        --j;
      }
    } while (i <= j);
    if (j < k) l = i;
    if (k < i) r = j;
  }
  return b(k);
}

float whimed(std::span<float> a, std::span<int> iw, int n) {
  if (n < 1) return 0.0f;  // no candidate
  need_capacity(maxlen, n, "whimed", "values");
  need_capacity(a.size(), n, "whimed", "values");
  need_capacity(iw.size(), n, "whimed", "weights");
  int total = 0;
  for (int i = 0; i < n; ++i) total += iw[i];
  int below = 0;  // weight already passed below the candidates
  int m = n;
  for (;;) {
    float trial = pull(a, m, m / 2 + 1);
    int wl = 0, we = 0;
    for (int i = 0; i < m; ++i) {
      if (a[i] < trial)
        wl += iw[i];
      else if (a[i] == trial)
        we += iw[i];
    }
    bool keep_below;
    if (2 * (below + wl) > total) {
      keep_below = true;
    } else if (2 * (below + wl + we) > total) {
      return trial;
    } else {
      keep_below = false;
      below += wl + we;
    }
    int kept = 0;
    for (int i = 0; i < m; ++i) {
      if (keep_below ? a[i] < trial : a[i] > trial) {
        a[kept] = a[i];
        iw[kept] = iw[i];
        ++kept;
      }
    }
    m = kept;
  }
}

float qn(std::span<const float> x, int n) {
  need_capacity(maxlen, n, "qn", "values");
  need_capacity(x.size(), n, "qn", "values");
  if (n < 2) return 0.0f;  // no pair, no small-sample factor
  const VecView<float> y = vec(y_sorted).first(n);
  sortq(x, n, std::span<float>(y.data(), static_cast<std::size_t>(n)));
  const VecView<int> lc = vec(left_col).first(n), rc = vec(right_col).first(n);
  const VecView<int> pc = vec(p_count).first(n), qc = vec(q_count).first(n);

  // Entry (i, j) of the n-by-n table is y(i) - y(n+1-j); D is the entry at
  // place knew of the whole table in ascending order.
  int h = n / 2 + 1;
  int k = h * (h - 1) / 2;
  int knew = k + n * (n + 1) / 2;
  for (int i = 1; i <= n; ++i) {
    lc(i) = n - i + 2;
    rc(i) = n;
  }
  int nl = n * (n + 1) / 2;  // entries known to lie below the candidates
  int nr = n * n;            // entries known to lie at or below the upper bound
  bool found = false;
  float d = 0.0f;
  while (nr - nl > n && !found) {
    int m = 0;
    for (int i = 2; i <= n; ++i) {
      if (lc(i) <= rc(i)) {
        int w = rc(i) - lc(i) + 1;
        cand[m] = y(i) - y(n + 1 - (lc(i) + w / 2));
        cand_w[m] = w;
        ++m;
      }
    }
    float trial = whimed(cand, cand_w, m);

    int j = 0;
    for (int i = n; i >= 1; --i) {
      while (j < n && y(i) - y(n - j) < trial) ++j;
      pc(i) = j;
    }
    j = n + 1;
    for (int i = 1; i <= n; ++i) {
      while (y(i) - y(n - j + 2) > trial) --j;
      qc(i) = j;
    }
    int sump = 0, sumq = 0;
    for (int i = 1; i <= n; ++i) {
      sump += pc(i);
      sumq += qc(i) - 1;
    }
    if (knew <= sump) {
      std::copy_n(pc.begin(), n, rc.begin());
      nr = sump;
    } else if (knew > sumq) {
      std::copy_n(qc.begin(), n, lc.begin());
      nl = sumq;
    } else {
      d = trial;
      found = true;
    }
  }
  if (!found) {
    // At most n candidates are left.
    int m = 0;
    for (int i = 2; i <= n; ++i)
      for (int j = lc(i); j <= rc(i) && m < maxlen; ++j) cand[m++] = y(i) - y(n - j + 1);
    d = pull(cand, m, knew - nl);
  }
  return (2.2219f * qn_factor(n)) * d;
}

}  // namespace kernel
