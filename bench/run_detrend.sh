#!/usr/bin/env bash
# Times the detrending road (wall time, peak memory) in batch runs: the
# generated site of 1500 series of 600 years with det1 1, 7, -4 (det1par -50)
# and -67, and ausl050 with bootstrap limits.
# Usage: bash bench/run_detrend.sh [build-dir]   (not part of the tests)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build}")/korvel
data=$(realpath tests/data)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -f bench/gensite.awk > "$work/gen1500.rwl"
cp "$data/ausl050.rwl" "$work/"

# A default command log from an interactive run, then the options of a case
# put into its fields: detrending line (option, parameter) and mean line
# (method, bootstrap, spline years).
run() {
  local name=$1 det1=$2 par=$3 boot=$4
  (cd "$work" && rm -f "$name"_* crns.* && printf '%s\n' "$name" > files.txt &&
   printf '\nfiles.txt\nbenchmark\nn\n\n\n\n\n' | "$bin" > /dev/null 2>&1 || true)
  (cd "$work" && sed -i "5s/^.\{13\}/$(printf '%-7s%-6s' "$det1" "$par")/" "$name"_log &&
   sed -i "13s/^.\{13\}/$(printf '%-4s%-4s%-5s' 2 "$boot" 20)/" "$name"_log)
  local label="$name det1 $det1 det1par $par bootstrap $boot"
  if [ -x /usr/bin/time ]; then
    (cd "$work" && printf '\nfiles.txt\nbenchmark\ny\n\n' |
       /usr/bin/time -f "$label: %e s wall, %M KB peak" "$bin" > /dev/null)
  else
    local t0 t1
    t0=$(date +%s.%N)
    (cd "$work" && printf '\nfiles.txt\nbenchmark\ny\n\n' | "$bin" > /dev/null)
    t1=$(date +%s.%N)
    echo "$label: $(echo "$t1 - $t0" | bc) s wall"
  fi
}
run gen1500.rwl 1 0 0
run gen1500.rwl 7 0 0
run gen1500.rwl -4 -50 0
run gen1500.rwl -67 0 0
run ausl050.rwl 1 0 1
