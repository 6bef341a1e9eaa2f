#!/usr/bin/env bash
# Builds the start-up benchmark (in build/ unless a build folder is given)
# and runs it on a private X display. Optional second argument: rounds per
# pair (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTRIMORA_BUILD_TESTS=ON > /dev/null
fi
cmake --build "$build" --target startup_bench run_folder -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" > /dev/null
NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$build/bench/startup_bench" "$build/run" "$rounds"
