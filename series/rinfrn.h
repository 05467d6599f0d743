// rinfrn: the UEA CRU series reader.
#pragma once

#include <string>

namespace series {

// rinfrn: reads the next UEA CRU series from unit: a header line (identifier,
//   first and last year) and the value/count pairs of its decade lines, the
//   values taken as hundredths.  Up to five unreadable lines may stand before
//   a header (the first is shown and returned in title); the sixth stops.
// out: id (8: the header's six characters and two blanks), first, n (the
//   number of years, or -999 at the end of the file), x(1..n), cnt(1..n).
//   ncall is raised by one per series and set to -999 at the end of the file.
// A header whose span exceeds maxlen returns that n without reading values
// (the caller stops on it); values that cannot be read stop the program.
void rinfrn(std::string& id, int& first, int& n, float* x, int* cnt, int& ncall, int unit, std::string& title,
            int maxlen);

}  // namespace series
