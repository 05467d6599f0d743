# A generated site: 1500 series of 600 years (1401-2000) of ring widths in
# hundredths, Tucson decade lines with the 999 stop.  Usage: awk -f gensite.awk
BEGIN {
  srand(7);
  for (s = 1; s <= 1500; s++) {
    id = sprintf("G%05d", s);
    first = 1401; n = 600; y = first; k = 0;
    line = sprintf("%-8s%4d", id, y);
    for (i = 0; i < n; i++) {
      v = int(100 + 80 * exp(-i / 150) + 40 * sin((y + i) / 7.0 + s) + 30 * rand());
      line = line sprintf("%6d", v); k++;
      yr = y + i + 1;
      if (yr % 10 == 0) { print line; line = sprintf("%-8s%4d", id, yr); k = 0 }
    }
    print line sprintf("%6d", 999);
  }
}
