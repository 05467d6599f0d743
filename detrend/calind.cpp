// calind: indices of a series against its growth curve.
#include "detrend/calind.h"

#include "kernel/consts.h"
#include "kernel/moment.h"

namespace detrend {

void calind(std::span<float> x, std::span<const float> f, int n, int mode) {
  for (int i = 0; i < n; ++i) x[i] = x[i] / f[i];
  if (mode != 2) return;

  float mr, sr, md, sd, adev, var, skew, kurt, sens, ac1;
  kernel::moment(x, n, mr, adev, sr, var, skew, kurt, sens, ac1);
  for (int i = 0; i < n; ++i) x[i] = x[i] * f[i] - f[i];
  kernel::moment(x, n, md, adev, sd, var, skew, kurt, sens, ac1);
  // No spread in the ratios or the differences (sdev -99): the rescaling has
  // no meaning, and every index is the mean ratio.
  if (sr == kernel::undefined || sd == kernel::undefined) {
    for (int i = 0; i < n; ++i) x[i] = mr;
    return;
  }
  for (int i = 0; i < n; ++i) x[i] = (x[i] - md) / sd * sr + mr;
}

}  // namespace detrend
