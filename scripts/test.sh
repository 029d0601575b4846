#!/usr/bin/env bash
# Sets everything up, builds both configurations and runs every test suite: natively and, for the
# Windows build, under Wine. Exits non-zero when anything fails.
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh || exit 1
scripts/build.sh native win64 native-tsan fuzz || exit 1

passed=0
failed=0
status=0
run_suite() {
  local preset=$1
  shift
  local log="build/$preset/ctest-output.txt"
  echo "== test $preset"
  ctest --preset "$preset" -j 2 "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local summary
  summary=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  if [[ $summary =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[1]))
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
  if [ "$rc" -ne 0 ] || [ -z "$summary" ]; then status=1; fi
}

# Short fuzzing runs of every parser of outside input, each from its seed corpus; a crash or a
# broken invariant fails the run and leaves the input under build/fuzz/artifacts/.
run_fuzzer() {
  local name=$1 seeds=$2 seconds=$3
  local corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus" build/fuzz/artifacts
  echo "== fuzz $name (${seconds}s)"
  # Undefined behaviour ends the run at its first report, as a crash the fuzzer keeps.
  if UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
      "build/fuzz/tools/fuzz/$name" -max_total_time="$seconds" -rss_limit_mb=2048 \
      -artifact_prefix=build/fuzz/artifacts/ "$corpus" "$seeds" >"build/fuzz/$name.log" 2>&1; then
    tail -n 1 "build/fuzz/$name.log"
    passed=$((passed + 1))
  else
    tail -n 30 "build/fuzz/$name.log"
    failed=$((failed + 1))
    status=1
  fi
}

run_suite native
run_suite native-tsan
# A fresh wineserver, so the Windows suite starts Wine's helper processes away from ctest's pipe;
# wait until the old one has really gone before the first Windows program starts.
WINEPREFIX="$PWD/build/win64/wineprefix" wineserver -k >/dev/null 2>&1 || true
WINEPREFIX="$PWD/build/win64/wineprefix" wineserver -w >/dev/null 2>&1 || true
# A Windows test whose Wine process fails to start is run once more; a test that fails on its own
# merits fails both times.
run_suite win64 --repeat until-pass:2
run_fuzzer mapping_file_fuzzer tools/fuzz/corpus/mapping 20
run_fuzzer midi_input_fuzzer tools/fuzz/corpus/midi 20
run_fuzzer device_settings_fuzzer tools/fuzz/corpus/settings 10
run_fuzzer settings_file_fuzzer tools/fuzz/corpus/settings-file 10
run_fuzzer driver_input_fuzzer tools/fuzz/corpus/driver-input 15
run_fuzzer mapping_actions_fuzzer tools/fuzz/corpus/mapping-actions 20
run_fuzzer port_name_fuzzer tools/fuzz/corpus/port-names 10
run_fuzzer text_conversion_fuzzer tools/fuzz/corpus/text-conversion 10
run_fuzzer host_text_fuzzer tools/fuzz/corpus/host-text 15
run_fuzzer placement_file_fuzzer tools/fuzz/corpus/placement 5

# The Wine tests leave a persistent wineserver behind; end it so nothing outlives the run.
WINEPREFIX="$PWD/build/win64/wineprefix" wineserver -k >/dev/null 2>&1 || true

echo
echo "all suites: $passed passed, $failed failed"
exit $status
