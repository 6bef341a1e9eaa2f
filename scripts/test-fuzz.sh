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

# One target: fuzz, then say how it went. Runs in fork mode so one fault
# does not end the time of the others' search: every crash is saved.
fuzz_one() {
  local target=$1
  local crashes="$root/$build/crashes/$target/"
  local work="$root/$build/corpus/$target"
  rm -rf "$crashes"
  mkdir -p "$crashes" "$work"
  "$root/$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -fork=1 -ignore_crashes=1 \
    -ignore_timeouts=1 -ignore_ooms=1 -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$crashes" "$work" "$root/tests/fuzz/corpus/$target" \
    > "$root/$build/fuzz-$target.log" 2>&1 || true
  local found
  found=$(find "$crashes" -type f | wc -l)
  if [ "$found" -eq 0 ]; then
    echo "fuzz $target: clean for $seconds s"
  else
    echo "fuzz $target: $found faulty inputs in $crashes (log: $build/fuzz-$target.log)"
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
cmake --build "$build" --target fuzz_all -j "$(nproc)" >> "$build/build.log" 2>&1 ||
  { grep -E 'error|Error' -A3 "$build/build.log" | head -60; echo "Build failed; see $build/build.log"; exit 1; }

. "$root/scripts/sanitizer-env.sh"
export root build seconds

targets=$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//')
# No target opens a window: they run without a display.
printf '%s\n' $targets | xargs -P "$jobs" -I{} "$root/scripts/test-fuzz.sh" --one {} | tee "$build/fuzz-summary.txt"
if grep -q 'faulty' "$build/fuzz-summary.txt"; then
  echo "FAILED: the fuzzers found faults" >&2
  exit 1
fi
echo "All fuzz targets ran clean for $seconds s each."
