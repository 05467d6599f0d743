#!/usr/bin/env bash
# Times regional curve standardization (wall time, peak memory) on the
# generated site of 1500 series of 600 years, with pith offsets 0-249 read
# from a pith offset file at the console, bootstrap limits on, and the
# regional curve a 67 per-cent spline (-67), a negative exponential (1) and
# a Hugershoff curve (7).
# Usage: bash bench/run_rcs.sh [build-dir]   (not part of the tests)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build}")/korvel
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "${KEEP:-}" ] && trap - EXIT && echo "work: $work"

awk -f bench/gensite.awk > "$work/gen1500.rwl"
awk 'BEGIN { print "pith offsets of the generated site"; for (s = 0; s < 1500; s++) print s % 250 }' > "$work/offs"

for det2 in -67 1 7; do
  # menu: first detrending -2, the regional curve det2, bootstrap limits
  # (no plots) on the arithmetic mean; go, continue; the pith offset file, "m" at its look, no
  # reformat, free form; RETURN at the end
  (cd "$work" && printf '%s\n' gen1500.rwl > files.txt &&
   printf '\nfiles.txt\nbenchmark\nn\n4\n-2\n\n5\n%s\n\n12\n1\ny\n\n\n\noffs\nm\n\n\n\n' "$det2" > answers.txt)
  if [ -x /usr/bin/time ]; then
    (cd "$work" && /usr/bin/time -f "gen1500.rwl rcs det2 $det2, bootstrap: %e s wall, %M KB peak" "$bin" < answers.txt > console.txt)
  else
    t0=$(date +%s.%N)
    (cd "$work" && "$bin" < answers.txt > console.txt)
    t1=$(date +%s.%N)
    echo "gen1500.rwl rcs det2 $det2, bootstrap: $(echo "$t1 - $t0" | bc) s wall"
  fi
  grep -q "pith offset values read:  1500" "$work/console.txt" || echo "det2 $det2: the offsets were not read"
  grep "   all     rcs" "$work/gen1500.rwl_out" || echo "det2 $det2: no regional curve line"
done
