#!/usr/bin/env bash
# The suite built with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/, run like ./test.sh (private Xvfb, ctest arguments passed
# on). Any report from the project's code fails the test that made it: the
# first error ends the program, and a leak fails it at exit. Only the
# toolkit's own leaks are suppressed (tests/sanitize/lsan-toolkit.supp).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-sanitize
echo "Building with sanitizers into $build/..."
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -g" -DSTRIMORA_BUILD_TESTS=ON -DSTRIMORA_SANITIZE=ON \
  > "$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" >> "$build/build.log" 2>&1 ||
  { grep -E 'error|Error' -A3 "$build/build.log" | head -60; echo "Build failed; see $build/build.log"; exit 1; }

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitize/lsan-toolkit.supp:print_suppressions=0"
# Mesa's software driver deadlocks at GTK start under ASan: no GL driver.
mkdir -p "$build/no-gl-drivers"
export LIBGL_DRIVERS_PATH="$root/$build/no-gl-drivers"
export NO_AT_BRIDGE=1
cd "$build"
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  ctest -j "$(nproc)" --output-on-failure --timeout 900 "$@"
