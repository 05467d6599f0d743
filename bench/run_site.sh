#!/usr/bin/env bash
# Times a whole default run of korvel (wall time, peak memory) on a generated
# site of 1500 series of 600 years and on a real site with 217 series;
# beside them a batch run of the autoregressive road with the robust cleaning
# method and the orders chosen per series by AICc (no detrending: det1 0),
# a batch run with the robust cleaning method, the endogenous outliers and
# the series saved in columns (armethod 3, standdyn 1, savefmt 5: the store
# is parked through text files twice), and the default runs with the
# spread/level power transformation (option 3 set to 4).
# First, when the benchmarks are built (-DKORVEL_BENCH=ON), bench_site times
# the default run on the generated site and on a generated site with
# staggered spans (bench/genstagger.awk, all series ending in one year, and
# with -v mixed=1 a quarter ending earlier) beside one plain Pearson pass over
# their pairs and prints the ratios, then the default run beside the run
# with bootstrap limits on the generated site and on ausl050.  BASE=binary
# times an earlier binary alongside (before and after, in one invocation);
# CORES=list pins every run (taskset -c list).
# The default curve of ausl050 goes negative for WLD50B: its run answers the
# curve dialogue (RETURN at the pause and the plot menus, "y", option 6, then
# "n" and RETURN after the refit).
# Usage: bash bench/run_site.sh [build-dir]   (not part of the tests)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build}")/korvel
data=$(realpath tests/data)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "${KEEP:-}" ] && trap - EXIT && echo "work: $work"

awk -f bench/gensite.awk > "$work/gen1500.rwl"
awk -f bench/genstagger.awk > "$work/stag1500.rwl"
awk -v mixed=1 -f bench/genstagger.awk > "$work/stagmix1500.rwl"
cp "$data/ausl050.rwl" "$work/"

# One run of the binary in the work folder on answers.txt: wall time and
# peak memory under the label.
timed() {
  local label=$1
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

run() {
  local name=$1 menu=${2:-} curves=${3:-} label=$1
  [ -n "$menu" ] && label="$name transform 4"
  (cd "$work" && printf '%s\n' "$name" > files.txt &&
   printf '\nfiles.txt\nbenchmark\n\n%s\n\n%s\n' "$menu" "$curves" > answers.txt)
  timed "$label"
}
# batch run from the command log of the default run, changed to det1 0,
# armethod 3 and serorder -1 (lines 5, 10 and 12 of the log)
run_ar() {
  local name=$1
  (cd "$work" && printf '%s\n' "$name" > files.txt &&
   sed -i -e '5s/^.\{18\}/0      0     0     /' -e '10s/^.\{18\}/3            0     /' \
       -e '12s/^.\{18\}/-1                 /' "${name}_log" &&
   printf '\nfiles.txt\nbenchmark\ny\n\n' > answers.txt)
  timed "$name (armethod 3, serorder -1)"
  grep -q "individual series autoregression analyses" "$work/${name}_out" || echo "$name: no autoregression in the report"
}

# batch run from the command log of the default run, changed to armethod 3,
# savefmt 5 and standdyn 1 (lines 10, 19 and 21 of the log); the default log
# is put back afterwards
run_dis() {
  local name=$1 label="$1 (armethod 3, standdyn 1, savefmt 5)"
  (cd "$work" && printf '%s\n' "$name" > files.txt && cp "${name}_log" "${name}_log.default" &&
   sed -i -e '10s/^.\{18\}/3            0     /' -e '19s/^.\{18\}/5                  /' \
       -e '21s/^.\{18\}/1            0     /' "${name}_log" &&
   printf '\nfiles.txt\nbenchmark\ny\n\n' > answers.txt)
  timed "$label"
  # (the column formats hold at most 1000 series: beyond that the files stay empty)
  [ -e "$work/${name}_auto_outs" ] && [ -e "$work/${name}_endo_outs" ] || echo "$name: no outlier files"
  (cd "$work" && mv "${name}_log.default" "${name}_log")
}

site=$(dirname "$bin")/bench/bench_site
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")
vs=()
[ -n "${BASE:-}" ] && vs=(--vs "$BASE")
if [ -x "$site" ]; then
  "${pin[@]}" "$site" "$bin" "$work/gen1500.rwl" 2
  "${pin[@]}" "$site" "$bin" "$work/stag1500.rwl" 2
  "${pin[@]}" "$site" "$bin" "$work/stagmix1500.rwl" 2
  "${pin[@]}" "$site" --boot "$bin" "$work/gen1500.rwl" 1 "${vs[@]}"
  # the curve dialogue of ausl050's default run (see below)
  "${pin[@]}" "$site" --boot "$bin" "$work/ausl050.rwl" 2 "${vs[@]}" --answers '\ny\n6\n\nn\n\n\n'
fi

run gen1500.rwl
run_dis gen1500.rwl
run_ar gen1500.rwl
run ausl050.rwl '' $'\n\ny\n6\n\nn\n\n'
run_dis ausl050.rwl
run_ar ausl050.rwl
# option 3, the spread/level power (4), no plots of it
run gen1500.rwl $'3\n4\n'
run ausl050.rwl $'3\n4\n'
