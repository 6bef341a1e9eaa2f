#!/usr/bin/env bash
# The suite built with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/, run like ./test.sh (scripts/run-ctest.sh, ctest
# arguments passed on). Any report from the project's code fails the test
# that made it: the first error ends the program, and a leak fails it at
# exit. Only the toolkit's own leaks are suppressed
# (tests/sanitize/lsan-toolkit.supp).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-sanitize
echo "Building with sanitizers into $build/..."
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -g" -DSTRIMORA_BUILD_TESTS=ON -DSTRIMORA_SANITIZE=ON \
  > "$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }
# Asked for the unit tests alone (as .ci/run does), only they are built.
target=all
if [ "$*" = "-L unit" ]; then target=unit_tests; fi
cmake --build "$build" --target "$target" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >> "$build/build.log" 2>&1 ||
  { grep -E 'error|Error' -A3 "$build/build.log" | head -60; echo "Build failed; see $build/build.log"; exit 1; }

. "$root/scripts/sanitizer-env.sh"
# Mesa's software driver deadlocks at GTK start under ASan: no GL driver.
mkdir -p "$build/no-gl-drivers"
export LIBGL_DRIVERS_PATH="$root/$build/no-gl-drivers"
exec ./scripts/run-ctest.sh "$build" 900 "$@"
