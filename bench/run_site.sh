#!/usr/bin/env bash
# Times a whole default run of korvel (wall time, peak memory) on a generated
# site of 1500 series of 600 years and on a real site with 217 series, then
# the same runs with the adaptive power transformation (option 3 set to 4).
# Usage: bash bench/run_site.sh [build-dir]   (not part of the tests)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build}")/korvel
data=$(realpath tests/data)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -f bench/gensite.awk > "$work/gen1500.rwl"
cp "$data/ausl050.rwl" "$work/"

run() {
  local name=$1 menu=${2:-} label=$1
  [ -n "$menu" ] && label="$name transform 4"
  (cd "$work" && printf '%s\n' "$name" > files.txt &&
   printf '\nfiles.txt\nbenchmark\n\n%s\n\n\n' "$menu" > answers.txt)
  if [ -x /usr/bin/time ]; then
    (cd "$work" && /usr/bin/time -f "$label: %e s wall, %M KB peak" "$bin" < answers.txt > /dev/null)
  else
    local t0 t1
    t0=$(date +%s.%N)
    (cd "$work" && "$bin" < answers.txt > /dev/null)
    t1=$(date +%s.%N)
    echo "$label: $(echo "$t1 - $t0" | bc) s wall"
  fi
}
run gen1500.rwl
run ausl050.rwl
# option 3, the adaptive power (4), no plots of it
run gen1500.rwl $'3\n4\n'
run ausl050.rwl $'3\n4\n'
