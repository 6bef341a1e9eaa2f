#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang into build-fuzz/ and
# fuzzes each for SECONDS, FUZZ_JOBS targets at a time (default 4). Every
# target starts from its kept inputs (tests/fuzz/corpus/<target>/); what it
# learns stays in build-fuzz/corpus/. An input that crashes, hangs or leaks
# is saved under build-fuzz/crashes/<target>/ and fails the run: keep it
# under tests/fuzz/corpus/<target>/ with the fix, so ctest replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-fuzz

# How many inputs a target's run executed, from libFuzzer's final
# statistics: "stat::number_of_executed_units: N" in a plain run, the last
# status line "#N: cov: ..." in fork mode. 0 when the log shows neither.
executed_units() {
  local log=$1 units
  units=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  [ -n "$units" ] || units=$(sed -n 's/^#\([0-9][0-9]*\): cov: .*/\1/p' "$log" | tail -n 1)
  echo "${units:-0}"
}

# One target: fuzz, then say how it went. Runs in fork mode so one fault
# does not end the time of the others' search: every crash is saved. A
# target that executed nothing (missing, or ending at its start) did not run.
fuzz_one() {
  local target=$1
  local crashes="$root/$build/crashes/$target/"
  local work="$root/$build/corpus/$target"
  local log="$root/$build/fuzz-$target.log"
  rm -rf "$crashes"
  mkdir -p "$crashes" "$work"
  "$root/$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -fork=1 -ignore_crashes=1 \
    -ignore_timeouts=1 -ignore_ooms=1 -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$crashes" "$work" "$root/tests/fuzz/corpus/$target" > "$log" 2>&1 || true
  local found units
  found=$(find "$crashes" -type f | wc -l)
  units=$(executed_units "$log")
  if [ "$found" -gt 0 ]; then
    echo "fuzz $target: FAILED: $found faulty inputs in $crashes (log: $build/fuzz-$target.log)"
  elif [ "$units" -eq 0 ]; then
    echo "fuzz $target: FAILED: did not run, no input executed (log: $build/fuzz-$target.log)"
  else
    echo "fuzz $target: clean for $seconds s ($units inputs executed)"
  fi
}
# Called back for one target from the parallel loop below.
if [ "${1:-}" = "--one" ]; then
  fuzz_one "$2"
  exit 0
fi

seconds=${1:-}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: ./test.sh --fuzz SECONDS" >&2
  exit 2
fi
jobs=${FUZZ_JOBS:-4}
echo "Building the fuzz targets into $build/..."
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTRIMORA_BUILD_TESTS=OFF \
  -DSTRIMORA_FUZZ=ON > "$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }
cmake --build "$build" --target fuzz_all -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >> "$build/build.log" 2>&1 ||
  { grep -E 'error|Error' -A3 "$build/build.log" | head -60; echo "Build failed; see $build/build.log"; exit 1; }

. "$root/scripts/sanitizer-env.sh"
export root build seconds

targets=$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//')
# No target opens a window: they run without a display.
printf '%s\n' $targets | xargs -P "$jobs" -I{} "$root/scripts/test-fuzz.sh" --one {} | tee "$build/fuzz-summary.txt"
failed=$(grep -c 'FAILED' "$build/fuzz-summary.txt" || true)
ran=$(grep -c '^fuzz ' "$build/fuzz-summary.txt" || true)
if [ "$failed" -gt 0 ] || [ "$ran" -ne "$(printf '%s\n' $targets | wc -l)" ]; then
  echo "FAILED: $failed of the fuzz targets found faults or did not run" >&2
  exit 1
fi
echo "All fuzz targets ran clean for $seconds s each."
