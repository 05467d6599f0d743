# A generated site with staggered spans: 1500 series ending in 2000 whose
# first years are spread over 300 years (1401-1700), as the cores of living
# trees of a site are.  Ring widths in hundredths, Tucson decade lines with
# the 999 stop, as in gensite.awk.  With -v mixed=1 a quarter of the series
# end instead in one of the last 100 years (trees dead or cores cut short),
# so the overlaps of a pair end in different years too.
# Usage: awk [-v mixed=1] -f genstagger.awk
BEGIN {
  srand(11);
  for (s = 1; s <= 1500; s++) {
    id = sprintf("S%05d", s);
    first = 1401 + int(300 * rand());
    last = mixed && rand() >= 0.75 ? 2000 - int(100 * rand()) : 2000;
    n = last - first + 1; y = first;
    line = sprintf("%-8s%4d", id, y);
    for (i = 0; i < n; i++) {
      v = int(100 + 80 * exp(-i / 150) + 40 * sin((y + i) / 7.0 + s) + 30 * rand());
      line = line sprintf("%6d", v);
      yr = y + i + 1;
      if (yr % 10 == 0) { print line; line = sprintf("%-8s%4d", id, yr) }
    }
    print line sprintf("%6d", 999);
  }
}
