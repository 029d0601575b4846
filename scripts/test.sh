#!/usr/bin/env bash
# Sets everything up, builds both configurations and runs every test suite: natively and, for the
# Windows build, under Wine. Exits non-zero when anything fails.
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh || exit 1
scripts/build.sh native win64 || exit 1

passed=0
failed=0
status=0
run_suite() {
  local preset=$1
  local log="build/$preset/ctest-output.txt"
  echo "== test $preset"
  ctest --preset "$preset" -j 2 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local summary
  summary=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  if [[ $summary =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[1]))
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
  if [ "$rc" -ne 0 ] || [ -z "$summary" ]; then status=1; fi
}

run_suite native
run_suite win64

# The Wine tests leave a persistent wineserver behind; end it so nothing outlives the run.
WINEPREFIX="$PWD/build/win64/wineprefix" wineserver -k >/dev/null 2>&1 || true

echo
echo "all suites: $passed passed, $failed failed"
exit $status
