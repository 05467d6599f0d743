// prepare: prepare_store, align_store, complete_title, complete_headers.
#include "driver/prepare.h"

#include <algorithm>
#include <array>

#include "state/commands.h"
#include "state/yeartable.h"
#include "kernel/consts.h"
#include "kernel/strings.h"
#include "state/icommands.h"
#include "state/store.h"

namespace driver {

void prepare_store(series::Tsi1& st, int transform) {
  for (int row = 1; row <= series::maxser; ++row) {
    // The column loop runs first, so the four fields set below are not wiped by it.
    for (int col = 1; col <= 10; ++col) st.detail(row, col) = 0;
    st.detail(row, series::itn) = transform;
    st.detail(row, series::icu) = 1;
    st.detail(row, series::ics) = 1;
    st.detail(row, series::cpa) = row;
  }
  for (auto& id : st.idents) kernel::blank(id);
  st.records = 0;
}

void align_store(series::Tsi1& st, Tsi2& tab) {
  const int ns = st.nseries;
  // With no series, neither the year table nor the store is touched.
  if (ns < 1) return;
  // Row ns+1 of detail holds the first and last year of all series.
  const int f = st.detail(ns + 1, series::ify);
  const int l = st.detail(ns + 1, series::ily);
  // Reading has stopped on any span beyond the capacity; the clamps only keep
  // a faulty row from writing past a column.
  const int years = std::clamp(l - f + 1, 0, series::maxlen);
  for (int col = 1; col <= 12; ++col)
    for (int row = 1; row <= years; ++row) tab.crntab(row, col) = kernel::missing;
  for (int j = 1; j <= ns; ++j) {
    // Example: F 1900 and ify 1910 give shift 10, so values move to rows 11 onward and rows 1-10
    // become missing.
    const int shift = std::clamp(st.detail(j, series::ify) - f, 0, series::maxlen);
    if (shift == 0) continue;
    // n is capped at maxlen-shift so that x[k+shift] stays inside the column.
    const int n = std::clamp(st.detail(j, series::ily) - st.detail(j, series::ify) + 1, 0,
                             series::maxlen - shift);
    float* x = st.column(j);
    // Source and target overlap, so copying forwards would overwrite values before they are moved.
    for (int k = n - 1; k >= 0; --k) x[k + shift] = x[k];  // from the last value backwards
    std::fill(x, x + shift, kernel::missing);
  }
}

void complete_title(std::string& datatitle, const std::string& name) {
  // An empty or all-blank title gives npos, which is not below 6, so it is filled.
  if (datatitle.find_first_not_of(' ') < 6) return;
  int k = 0;
  kernel::csr(name, k, 2);
  kernel::setstr(datatitle, name.substr(0, static_cast<std::size_t>(k)) + " -- no data title -- ");
}

void complete_headers(std::array<std::string, 3>& hdr, const std::string& datatitle) {
  static const std::array<const char*, 3> missing_text{"1st itrdb line missing", "2nd itrdb line missing",
                                                       "3rd itrdb line missing"};
  constexpr std::size_t keep = 58;   // columns taken from the title or line 1
  constexpr std::size_t width = 80;  // columns filled; 81-85 carry the kind label later
  for (std::size_t i = 0; i < hdr.size(); ++i) {
    std::string& h = hdr[i];
    // Padding comes first, so a short or empty line counts as blank and copy_n has 80 columns to
    // write.
    if (h.size() < width) h.resize(width, ' ');
    if (h.find_first_not_of(' ') < 6) continue;
    std::string text = i == 0 ? datatitle : hdr[0];
    text.resize(keep, ' ');
    text += missing_text[i];
    // Only columns 1-80 are written; anything from column 81 on stays.
    std::copy_n(text.begin(), width, h.begin());
  }
}

}  // namespace driver
