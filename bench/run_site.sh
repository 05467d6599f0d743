#!/usr/bin/env bash
# Times a whole default run of korvel (wall time, peak memory) on a generated
# site of 1500 series of 600 years and on a real site with 217 series, and
# beside it a batch run of the autoregressive road with the robust cleaning
# method and the orders chosen per series by AICc (no detrending: det1 0).
# Usage: bash bench/run_site.sh [build-dir]   (not part of the tests)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build}")/korvel
data=$(realpath tests/data)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "${KEEP:-}" ] && trap - EXIT && echo "work: $work"

# 1500 series of 600 years (1401-2000) of ring widths in hundredths, 999 stop
awk 'BEGIN {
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
}' > "$work/gen1500.rwl"
cp "$data/ausl050.rwl" "$work/"

run() {
  local name=$1
  (cd "$work" && printf '%s\n' "$name" > files.txt &&
   printf '\nfiles.txt\nbenchmark\n\n\n\n\n' > answers.txt)
  if [ -x /usr/bin/time ]; then
    (cd "$work" && /usr/bin/time -f "$name: %e s wall, %M KB peak" "$bin" < answers.txt > /dev/null)
  else
    local t0 t1
    t0=$(date +%s.%N)
    (cd "$work" && "$bin" < answers.txt > /dev/null)
    t1=$(date +%s.%N)
    echo "$name: $(echo "$t1 - $t0" | bc) s wall"
  fi
}
# batch run from the command log of the default run, changed to det1 0,
# armethod 3 and serorder -1 (lines 5, 10 and 12 of the log)
run_ar() {
  local name=$1
  (cd "$work" && printf '%s\n' "$name" > files.txt &&
   sed -i -e '5s/^.\{18\}/0      0     0     /' -e '10s/^.\{18\}/3            0     /' \
       -e '12s/^.\{18\}/-1                 /' "${name}_log" &&
   printf '\nfiles.txt\nbenchmark\ny\n\n' > answers.txt)
  if [ -x /usr/bin/time ]; then
    (cd "$work" && /usr/bin/time -f "$name (armethod 3, serorder -1): %e s wall, %M KB peak" "$bin" < answers.txt > /dev/null)
  else
    local t0 t1
    t0=$(date +%s.%N)
    (cd "$work" && "$bin" < answers.txt > /dev/null)
    t1=$(date +%s.%N)
    echo "$name (armethod 3, serorder -1): $(echo "$t1 - $t0" | bc) s wall"
  fi
  grep -q "individual series autoregression analyses" "$work/${name}_out" || echo "$name: no autoregression in the report"
}

run gen1500.rwl
run_ar gen1500.rwl
run ausl050.rwl
run_ar ausl050.rwl
