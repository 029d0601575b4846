#!/usr/bin/env bash
# Builds the release preset of this checkout and runs the input-path benchmark program
# (action_chain_bench) several times, then prints the minimum, median and maximum of every figure
# across the runs, with its goal judged on the median. One run's figures move with the load of
# the machine; the spread over runs shows how far.
#
# Usage: tools/bench/run-benchmarks.sh [RUNS] [-- ARGUMENTS FOR THE PROGRAM]
#   RUNS                 how many runs (default 3)
#   BENCH_JOBS=N         build jobs (default 2)
#   BENCH_LOG_DIR=DIR    keep each run's whole output there (run1.log, ...)
#
# Figures only: goals never fail this script; it fails only when the program cannot be built.

set -euo pipefail

runs=3
if [[ $# -gt 0 && $1 != -- ]]; then
  runs=$1
  shift
fi
if [[ $# -gt 0 && $1 == -- ]]; then shift; fi
case $runs in
  '' | *[!0-9]* | 0)
    echo "usage: $0 [RUNS] [-- ARGUMENTS]  (RUNS is a positive number)" >&2
    exit 2
    ;;
esac

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$source_dir"
cmake --preset native-release >/dev/null
cmake --build --preset native-release --target action_chain_bench -j "${BENCH_JOBS:-2}"
program="$source_dir/build/native-release/tools/bench/action_chain_bench"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
logs=${BENCH_LOG_DIR:-$work}
mkdir -p "$logs"
: >"$work/notes"
for ((run = 1; run <= runs; ++run)); do
  echo "run $run of $runs ..." >&2
  status=0
  "$program" "$@" >"$logs/run$run.log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then echo "run $run ended with status $status" >&2; fi
  # The table's rows, without its title, its header and its end marker.
  sed -n '/^== Summary/,/^== End of summary ==$/p' "$logs/run$run.log" | sed '1,2d;$d' \
    >"$work/figures$run"
  grep '^note: ' "$logs/run$run.log" >>"$work/notes" || true
done

echo
echo "== Figures over $runs runs: min / median / max (goal judged on the median) =="
awk '
  # Rows: key, value, goal, "met" | "not met" | "-", description.
  {
    key = $1
    if (!(key in seen)) { seen[key] = 1; order[++keys] = key; count[key] = 0 }
    goal[key] = $3
    first = ($4 == "not") ? 6 : 5
    text = ""
    for (i = first; i <= NF; ++i) text = text (i > first ? " " : "") $i
    description[key] = text
    if ($2 == "n/a") { missing[key]++; next }
    n = ++count[key]
    value[key, n] = $2 + 0
    split($2, parts, ".")
    places[key] = (2 in parts) ? length(parts[2]) : 0
  }
  function show(x, p) { return sprintf("%." p "f", x) }
  END {
    printf "%-28s %4s %14s %14s %14s %12s  %-8s %s\n", "figure", "runs", "min", "median", "max",
           "goal", "result", "description"
    for (k = 1; k <= keys; ++k) {
      key = order[k]
      n = count[key]
      if (n == 0) {
        printf "%-28s %4d %14s %14s %14s %12s  %-8s %s\n", key, 0, "n/a", "n/a", "n/a", goal[key],
               (goal[key] == "-" ? "-" : "not met"), description[key]
        continue
      }
      for (i = 1; i <= n; ++i) sorted[i] = value[key, i]
      for (i = 2; i <= n; ++i) {
        x = sorted[i]
        for (j = i - 1; j >= 1 && sorted[j] > x; --j) sorted[j + 1] = sorted[j]
        sorted[j + 1] = x
      }
      median = (n % 2) ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
      result = "-"
      if (goal[key] ~ /^<=/) result = (median <= substr(goal[key], 3) + 0) ? "met" : "not met"
      if (goal[key] ~ /^>=/) result = (median >= substr(goal[key], 3) + 0) ? "met" : "not met"
      p = places[key]
      printf "%-28s %4d %14s %14s %14s %12s  %-8s %s\n", key, n, show(sorted[1], p),
             show(median, p), show(sorted[n], p), goal[key], result, description[key]
    }
  }
' "$work"/figures*
if [[ -s "$work/notes" ]]; then sort -u "$work/notes"; fi
