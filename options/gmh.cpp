#include "options/gmh.h"
#include "state/curvecodes.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace options {

namespace {

// One label: option k names it for every code from lo to hi.
struct Entry {
  int k;
  int lo;
  int hi;
  const char* text;
};

constexpr int lowest = INT_MIN;
constexpr int highest = INT_MAX;

// Options 4 and 5 share the curve labels; options 21-23 are the release
// settings of option 20.  Within one option the ranges never overlap.
constexpr Entry entries[] = {
    {1, 1, 1, "!tucson ring-width format"},
    {1, 2, 2, "!uea cru tree-ring format"},
    {1, 3, 3, "!tucson tree-ring index format"},
    {1, 4, 4, "!tree-ring compact data format"},
    {1, 5, 5, "!user-defined data format"},

    {2, 0, 0, "!missing values estimated (no plots)"},
    {2, lowest, -1, "!missing values estimated (w/ plots)"},
    {2, 1, highest, "!missing values estimated (w/ plots)"},

    // Negative codes: the same transformation with its plots.  4 is the
    // spread/level power transformation (levels are the later value of each
    // pair), 5 the adaptive one with the mean of each pair as its level.
    {3, 0, 0, "!no data transformation (no plots)"},
    {3, 1, 1, "!log (rt) transform (no plots)"},
    {3, 2, 2, "!log (rt+1/6) transform (no plots)"},
    {3, 3, 3, "!inverse hypersine transform (no plots)"},
    {3, 4, 4, "!spread/level power transform (no plots)"},
    {3, 5, 5, "!adaptive power transform (no plots)"},
    {3, -1, -1, "!log (rt) transform (w/ plots)"},
    {3, -2, -2, "!log (rt+1/6) transform (w/ plots)"},
    {3, -3, -3, "!inverse hypersine transform (w/ plots)"},
    {3, -4, -4, "!spread/level power transform (w/ plots)"},
    {3, -5, -5, "!adaptive power transform (w/ plots)"},

    {4, -5, -5, "!    friedman super smoother & alpha"},
    {4, -4, -4, "!    lowess filter and percent length"},
    {4, -3, -3, "!    median filter and window length"},
    {4, -2, -2, "!    regional curve method (briffa rcs)"},
    {4, -1, -1, "!    tree-ring first-differences"},
    {4, 0, 0, "!    no detrending performed"},
    {4, 1, 1, "!    neg expon curve (k>0), no = opt 4"},
    {4, 2, 2, "!    neg expon curve (k>0), no = opt 5"},
    {4, 3, 3, "!    neg expon curve (any k)"},
    {4, 4, 4, "!    linear regression, any slope curve"},
    {4, 5, 5, "!    linear regression, neg slope only"},
    {4, 6, 6, "!    horizontal line through mean"},
    {4, 7, 7, "!    hugershoff growth curve"},
    {4, 8, 8, "!    general negative exponential curve"},
    {4, 10, highest, "!    spline curve (fixed 50% cutoff)"},
    {4, lowest, -10, "!    spline curve (pct n 50% cutoff)"},

    {6, 0, 0, "!no detrending - raw data or differences"},
    {6, 1, 1, "!non-robust detrending methods used"},
    {6, 2, 2, "!robust detrending methods used"},

    {7, 0, 0, "!no interactive detrending"},
    {7, 1, 1, "!interactive filling of gaps"},
    {7, 2, 2, "!interactive detrending used"},
    {7, 3, 3, "!interactive gap and detrend"},

    {8, 0, 0, "!no indices - raw data or differences used"},
    {8, 1, 1, "!tree-ring indices or ratios (rt/gt)"},
    {8, 2, 2, "!residuals or differences (rt-gt)"},

    {9, 0, 0, "!no autoregressive modeling done"},
    {9, 1, 1, "!non-robust autoregressive modeling"},
    {9, 2, 2, "!robust ar modeling (no plots)"},
    {9, 3, 3, "!robust ar + outliers removed (no plots)"},
    {9, -2, -2, "!robust ar modeling (w/ plots)"},
    {9, -3, -3, "!robust ar + outliers removed (w/ plots)"},

    // The user-supplied labels are cut to 50 characters (no closing parenthesis).
    {10, 0, 0, "!minimum aic pooled ar model order fit (no plots)"},
    {10, 1, highest, "!user-supplied pooled ar model order fit (no plots)"},
    {10, -1, -1, "!minimum aic pooled ar model order fit (w/ plots)"},
    {10, lowest, -2, "!user-supplied pooled ar model order fit (w/ plots)"},

    {11, 0, 0, "!pooled ar order fit to all series"},
    {11, -1, -1, "!each series order fit by minimum aic"},
    {11, 1, highest, "!supplied ar order fit to all series"},

    // Combined code of meanchron and bootstrap (see wlf).
    {12, 0, 0, "!no mean chronologies computed"},
    {12, 1, 1, "!non-robust (arithmetic) mean chronology"},
    {12, 2, 3, "!robust (biweight) mean chronology"},
    {12, 5, 5, "!jth quantile tree-ring chronology"},
    {12, 6, 6, "!arithmetic mean with bootstrap limits"},
    {12, 7, 7, "!robust mean with bootstrap limits"},
    {12, 8, 8, "!jth quantile with bootstrap limits"},

    {13, 0, 0, "!no variance stabilization performed"},
    {13, 1, 1, "!rbar weighted stabilization method"},
    {13, 2, 2, "!rbar weighted & 67%n spline stabilization"},
    {13, 10, highest, "!spline stabilized (fixed 50% cutoff)"},
    {13, lowest, -10, "!spline stabilized (pct n 50% cutoff)"},

    {14, lowest, 0, "!no common period analysis performed"},
    {14, 1, highest, "!first and last years of common period"},

    {15, lowest, highest, "!site-tree-core separation mask"},

    {16, 0, 0, "!no running rbar analysis performed"},
    {16, 1, highest, "!running rbar window/overlap (no plots)"},
    {16, lowest, -1, "!running rbar window/overlap (w/ plots)"},

    {17, 1, 1, "!summary statistics of ensemble printed"},
    {17, 2, 2, "!summary & series statistics printed"},
    {17, 3, 3, "!summary, series & long list chronology"},
    {17, 4, 4, "!summary, series, long list, curve plts"},
    {17, 5, 5, "!full output plus interactive detrending"},

    {18, 0, 0, "!no individual core series saved"},
    {18, 1, 1, "!series saved in tucson raw data format"},
    {18, 2, 2, "!series saved in tucson index format"},
    {18, 3, 3, "!series saved in uea cru index format"},
    {18, 4, 4, "!series saved in rlh compact data format"},
    {18, 5, 5, "!series saved in space-delimited columns"},
    {18, 6, 6, "!series saved in tab-delimited columns"},
    {18, 7, 7, "!series saved in comma-delimited columns"},

    {19, 0, 0, "!no spaghetti and mean chronology plots"},
    {19, 1, 1, "!spaghetti plots of all series"},
    {19, 2, 2, "!mean chronology plots"},
    {19, 3, 3, "!spaghetti and mean chronology plots"},

    {20, 0, 0, "!no stand dynamics analyses done"},
    {20, 1, 1, "!endogenous outlier analysis done"},
    {20, 2, 2, "!nowacki/abrams release detection"},
    {20, 3, 3, "!nowacki/abrams (modified by quellan)"},

    {21, lowest, highest, "!running mean window width"},
    {22, lowest, highest, "!percent growth change threshold"},
    {23, lowest, highest, "!standard error limit threshold"},
};

const char* lookup(int k, int code) {
  const int row = (k == 5) ? 4 : k;
  for (const Entry& e : entries)
    if (e.k == row && code >= e.lo && code <= e.hi) return e.text;
  return "";
}

}  // namespace

void gmh(int k, int code, std::string& label) {
  const char* text = (k < 1 || k > 23) ? "!bloody hell if i know!" : lookup(k, code);
  // A label is at most 50 characters; longer table texts are cut there.
  const std::size_t n = std::min(std::strlen(text), static_cast<std::size_t>(label_len));
  label.assign(label.size(), ' ');
  label.replace(0, std::min(n, label.size()), text, std::min(n, label.size()));
}

const char* passprefix(int k, int det1) {
  if (k == 4) return "1st-";
  return det1 == curves::regional ? "rcs-" : "2nd-";
}

}  // namespace options
